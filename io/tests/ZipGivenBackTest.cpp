// An entry taken from a whole file its owner gives up piece by piece: the pages of its data go
// back to the system, and nothing reads the zeros they leave. Bytes nobody offered are never
// touched.
#include "io/ZipReader.h"
#include "io/ZipWriter.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nolvar::io {
namespace {

using ByteList = std::vector<std::uint8_t>;

// Large enough to cover whole pages of any size the system may use.
const std::string kPicture(300000, 'p');

ByteList album() {
    ZipWriter writer;
    writer.addText("media/Foto.jpg", kPicture, 0);
    writer.addText("media/texto.txt", std::string(200000, 't'), 6);
    writer.addText("document.json", "{}", 6);
    auto bytes = writer.finish();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(ByteList{});
}

std::vector<std::uint8_t> asBytes(const std::string& text) { return {text.begin(), text.end()}; }

// Whether some byte of the picture's data in the archive now reads as zero.
bool pictureZeroed(const ByteList& archive) {
    const auto at = std::search(archive.begin(), archive.end(), kPicture.begin(), kPicture.begin() + 64);
    if (at == archive.end()) return true;
    return std::find(at, at + static_cast<std::ptrdiff_t>(kPicture.size()), 0) != at + static_cast<std::ptrdiff_t>(kPicture.size());
}

TEST(ZipReaderGivenBack, BytesNotOfferedAreReadAsOftenAsAsked) {
    ByteList bytes = album();
    const ByteList before = bytes;
    ByteList other = bytes;
    // A givable file elsewhere changes nothing for a view over other bytes.
    const GivableFile givable(other);
    const auto view = ZipReader::view(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(view->takeBytes("media/Foto.jpg", 1u << 20), asBytes(kPicture)) << i;
        EXPECT_EQ(view->takeBytes("media/texto.txt", 1u << 20), asBytes(std::string(200000, 't'))) << i;
    }
    EXPECT_EQ(bytes, before);
}

TEST(ZipReaderGivenBack, ATakenEntryIsGivenBackAndNeverReadAgain) {
    ByteList bytes = album();
    const GivableFile givable(bytes);
    const auto view = ZipReader::view(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->storedName("MEDIA/FOTO.JPG"), "media/Foto.jpg");
    EXPECT_EQ(view->storedName("media/nada.jpg"), std::nullopt);

    EXPECT_EQ(view->takeBytes("media/Foto.jpg", 1u << 20), asBytes(kPicture));
    EXPECT_TRUE(pictureZeroed(bytes));
    // Every way back to the entry has none rather than zeros, through this view or a later one.
    const auto later = ZipReader::view(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(later, nullptr);
    for (const ZipReader* reader : {view.get(), later.get()}) {
        EXPECT_EQ(reader->takeBytes("media/Foto.jpg", 1u << 20), std::nullopt);
        EXPECT_EQ(reader->readBytes("MEDIA/FOTO.JPG", 1u << 20), std::nullopt);
        EXPECT_EQ(reader->readText("media/Foto.jpg", 1u << 20), std::nullopt);
        EXPECT_TRUE(reader->contains("media/Foto.jpg"));
        EXPECT_EQ(reader->readText("document.json", 100), "{}");
    }
    // A deflated entry goes the same way once inflated; a refused read gives nothing back.
    EXPECT_EQ(view->takeBytes("media/texto.txt", 1000), std::nullopt);
    EXPECT_EQ(view->takeBytes("media/texto.txt", 1u << 20), asBytes(std::string(200000, 't')));
    EXPECT_EQ(view->readBytes("media/texto.txt", 1u << 20), std::nullopt);
}

// A caller that decides only once it has read an entry gives it back itself; an entry whose data
// is the same stored stream goes with it, and says so.
TEST(ZipReaderGivenBack, AnEntryReadFirstGoesBackOnlyWhenGivenAndTakesItsSharersAlong) {
    ZipWriter writer;
    writer.addText("media/Foto.jpg", kPicture, 0);
    writer.addText("media/Copia.jpg", std::string(kPicture.size(), 'c'), 0);
    writer.addText("document.json", "{}", 6);
    ByteList bytes = test::sharingData(writer.finish().value_or(ByteList{}), "media/Copia.jpg", "media/Foto.jpg");
    const GivableFile givable(bytes);
    const auto view = ZipReader::view(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(view, nullptr);

    for (const char* name : {"media/Foto.jpg", "media/Copia.jpg"}) {
        EXPECT_EQ(view->readBytes(name, 1u << 20), asBytes(kPicture)) << name;
        EXPECT_FALSE(view->givenBack(name)) << name;
    }
    EXPECT_FALSE(pictureZeroed(bytes));
    view->giveBack("media/Foto.jpg");
    EXPECT_TRUE(pictureZeroed(bytes));
    for (const char* name : {"media/Foto.jpg", "media/COPIA.JPG"}) {
        EXPECT_TRUE(view->givenBack(name)) << name;
        EXPECT_EQ(view->readBytes(name, 1u << 20), std::nullopt) << name;
    }
    view->giveBack("media/Copia.jpg"); // already refused: nothing more goes
    EXPECT_FALSE(view->givenBack("document.json"));
    EXPECT_FALSE(view->givenBack("media/nada.jpg"));
    EXPECT_EQ(view->readText("document.json", 100), "{}");
}

// A reader over its own copy never gives back what it copied from.
TEST(ZipReaderGivenBack, AReaderOverACopyKeepsEveryEntry) {
    ByteList bytes = album();
    const ByteList before = bytes;
    const GivableFile givable(bytes);
    const auto copy = ZipReader::open(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->takeBytes("media/Foto.jpg", 1u << 20), asBytes(kPicture));
    EXPECT_EQ(copy->takeBytes("media/Foto.jpg", 1u << 20), asBytes(kPicture));
    EXPECT_EQ(bytes, before);
}

} // namespace
} // namespace nolvar::io
