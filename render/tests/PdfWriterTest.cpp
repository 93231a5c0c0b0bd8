#include <gtest/gtest.h>

#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "render/PdfWriter.h"

namespace nolvar::render {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string inflate(std::string_view data, std::size_t size)
{
    std::string out(size, '\0');
    uLongf length = size;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                         data.size()),
              Z_OK);
    out.resize(length);
    return out;
}

TEST(PdfWriter, FramesStreams)
{
    const std::string d32(32, 'a');
    const std::string d33(33, 'a');
    const std::string jpeg(100, 'j');
    struct Case {
        const char* name;
        bool compress;
        std::string data;
        std::string dictionary;
        std::string filter;
        std::string expected; // empty: compressed, checked below
    };
    const Case cases[] = {
        {"five bytes", true, "hello", "", "", "<< /Length 5 >>\nstream\nhello\nendstream"},
        {"32 bytes stay plain", true, d32, "", "", "<< /Length 32 >>\nstream\n" + d32 + "\nendstream"},
        {"33 bytes compressed", true, d33, "", "", ""},
        {"compression off", false, d33, "", "", "<< /Length 33 >>\nstream\n" + d33 + "\nendstream"},
        {"empty", true, "", "", "", "<< /Length 0 >>\nstream\n\nendstream"},
        {"given filter kept", true, jpeg, "/Width 1", "/DCTDecode",
         "<< /Length 100 /Filter /DCTDecode /Width 1 >>\nstream\n" + jpeg + "\nendstream"},
        {"entries after length", false, "abc", "/Type /X", "", "<< /Length 3 /Type /X >>\nstream\nabc\nendstream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfWriter writer(c.compress);
        const int number = writer.addStream(c.dictionary, c.data, c.filter);
        EXPECT_EQ(number, 1);
        const std::string& body = writer.body(number);
        if (!c.expected.empty()) {
            EXPECT_EQ(body, c.expected);
            continue;
        }
        const std::string packed = flateCompress(c.data);
        EXPECT_EQ(body, "<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed
                            + "\nendstream");
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78); // zlib header
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA); // level 9
        EXPECT_EQ(inflate(packed, c.data.size()), c.data);
    }
}

// One writer compresses all its streams with one kept deflate stream: each stream is still
// what compressing it alone gives, whatever the streams before it and their levels.
TEST(PdfWriter, EveryStreamIsCompressedAsIfAlone)
{
    const std::string page = "BT /F1 12 Tf 72 720 Td (Hola mundo) Tj ET\n";
    std::string long_;
    for (int i = 0; i < 3000; ++i) long_ += page + std::to_string(i);
    const std::pair<std::string, int> streams[] = {{long_, 9}, {page + page, 9}, {long_, 6}, {page + "q Q", 9}};
    PdfWriter writer(true);
    for (const auto& [data, level] : streams) {
        const int number = writer.addStream("", data, "", level);
        const std::string packed = flateCompress(data, level);
        EXPECT_EQ(writer.body(number), "<< /Length " + std::to_string(packed.size()) +
                                            " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream");
        EXPECT_EQ(inflate(packed, data.size()), data);
    }
}

// A stream given in pieces (a picture's rows) is the object the joined data would make, on
// both sides of the 32-byte threshold, compressed or not, and streams given one after another
// or between ordinary ones do not leak into each other.
TEST(PdfWriter, StreamGivenInPiecesIsTheJoinedStream)
{
    std::string noise(200000, '\0');
    std::uint32_t seed = 7;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::string inputs[] = {"", "abcde", std::string(32, 'a'), std::string(33, 'a'), noise,
                                  std::string(100000, 'x') + noise.substr(0, 5000)};
    for (const bool compress : {true, false}) {
        PdfWriter pieces(compress), whole(compress);
        for (const std::string& data : inputs) {
            for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{24000}}) {
                SCOPED_TRACE(testing::Message() << "compress " << compress << " size " << data.size() << " piece " << piece);
                if (piece == 1 && data.size() > 1000) continue;
                whole.addStream("/Type /XObject", "plain stream between", "");
                pieces.addStream("/Type /XObject", "plain stream between", "");
                const int expected = whole.addStream("/Width 3", data, "");
                pieces.beginStream();
                for (std::size_t at = 0; at < data.size(); at += piece)
                    pieces.appendStream(std::string_view(data).substr(at, piece));
                const int number = pieces.finishStream("/Width 3");
                ASSERT_EQ(number, expected);
                EXPECT_TRUE(pieces.body(number) == whole.body(expected));
            }
        }
    }
}

// The cross-reference table and the trailer, read back from the bytes as a viewer does.
TEST(PdfWriter, SerialisesTableThatPointsAtItsObjects)
{
    PdfWriter writer(true);
    const int catalog = writer.newObject();
    const int info = writer.addObject("<< /Producer (x) >>");
    writer.addStream("", std::string(50, 'z'), "");
    const int unset = writer.newObject();
    writer.setObject(catalog, "<< /Type /Catalog >>");
    const std::string file = text(writer.serialize(catalog, info));

    EXPECT_EQ(file.substr(0, 15), "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    EXPECT_NE(file.find(std::to_string(unset) + " 0 obj\nnull\nendobj\n"), std::string::npos);

    const std::size_t xref = file.find("xref\n");
    ASSERT_NE(xref, std::string::npos);
    const std::string head = "xref\n0 5\n0000000000 65535 f \n";
    EXPECT_EQ(file.substr(xref, head.size()), head);
    for (int n = 1; n <= 4; ++n) {
        const std::string entry = file.substr(xref + head.size() + 20 * (n - 1), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n \n");
        const std::size_t offset = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(file.substr(offset, std::to_string(n).size() + 7), std::to_string(n) + " 0 obj\n");
    }
    const std::size_t trailer = file.find("trailer\n");
    EXPECT_EQ(trailer, xref + head.size() + 4 * 20);

    const std::size_t startxref = file.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    EXPECT_EQ(file.substr(startxref + 10), std::to_string(xref) + "\n%%EOF\n");

    // The identifier, computed again here over the bytes before the trailer.
    std::uint64_t a = 0x14650FB0739D0383ULL, b = 0x100000001B3ULL;
    for (std::size_t i = 0; i < trailer; ++i) {
        const auto byte = static_cast<unsigned char>(file[i]);
        a = (a ^ byte) * 0x100000001B3ULL;
        b = (b ^ byte) * 0x14650FB0739D0383ULL + 7;
    }
    char id[40];
    std::snprintf(id, sizeof id, "%016" PRIX64 "%016" PRIX64, a, b);
    EXPECT_EQ(file.substr(trailer, startxref - trailer),
              std::string("trailer\n<< /Size 5 /Root 1 0 R /Info 2 0 R /ID [<") + id + "> <" + id + ">] >>\n");

    EXPECT_EQ(text(writer.serialize(catalog, info)), file);
}

TEST(PdfWriter, EmptyTableIsStillAFile)
{
    const std::string file = text(PdfWriter(true).serialize(0, 0));
    EXPECT_NE(file.find("xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 1 "), std::string::npos);
}

} // namespace
} // namespace nolvar::render
