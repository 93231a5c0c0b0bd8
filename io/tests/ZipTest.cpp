#include "io/ZipReader.h"
#include "io/ZipWriter.h"
#include "testing/ByteWriter.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

// Records the largest single allocation while a test asks for it, to show that a size recorded
// in an archive is not allocated before the content backs it.
namespace {
std::atomic<bool> gTrackAllocations{false};
std::atomic<std::size_t> gLargestAllocation{0};
} // namespace

// GCC sees the replaced operator delete call free() on what operator new returned and warns,
// though both sides of the pair are ours and match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
void* trackedAllocation(std::size_t size) noexcept {
    if (gTrackAllocations.load(std::memory_order_relaxed)) {
        std::size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
        while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {}
    }
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

// Every form whose memory may reach the replaced deletes is replaced with them: the standard
// library frees a nothrow allocation (a sort's scratch buffer) through the sized delete.
void* operator new(std::size_t size) {
    if (void* p = trackedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return trackedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace nolvar::io {
namespace {

using ByteList = std::vector<std::uint8_t>;


std::uint32_t get32(const ByteList& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t get16(const ByteList& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
void put32(ByteList& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(ByteList& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Offset of the n-th central directory header.
std::size_t centralHeader(const ByteList& zip, int n = 0) {
    for (std::size_t i = 0; i + 4 <= zip.size(); ++i)
        if (get32(zip, i) == 0x02014b50 && n-- == 0) return i;
    ADD_FAILURE() << "no central directory header";
    return 0;
}

struct LocalEntry {
    std::uint16_t method;
    std::vector<std::uint8_t> data;
};
LocalEntry localEntry(const ByteList& zip, std::size_t offset) {
    EXPECT_EQ(get32(zip, offset), 0x04034b50u);
    const std::size_t start = offset + 30 + get16(zip, offset + 26) + get16(zip, offset + 28);
    const std::uint32_t size = get32(zip, offset + 18);
    return {get16(zip, offset + 8), ByteList(zip.begin() + start, zip.begin() + start + size)};
}

ByteList archive(const std::vector<std::pair<std::string, std::string>>& entries, int level = 6) {
    ZipWriter writer;
    for (const auto& [name, content] : entries) writer.addText(name, content, level);
    auto bytes = writer.finish();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(ByteList{});
}

std::string repeated(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

TEST(ZipReaderOpen, NeedsAnEndRecordWithinReach) {
    EXPECT_EQ(ZipReader::open(ByteList(21, 0)), nullptr);
    EXPECT_EQ(ZipReader::open(ByteList(4096, 'x')), nullptr);

    const ByteList empty = archive({});
    ASSERT_EQ(empty.size(), 22u);
    auto reader = ZipReader::open(empty);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->entryNames().empty());
    EXPECT_FALSE(reader->contains("document.json"));
    EXPECT_FALSE(reader->contains(""));
    EXPECT_EQ(reader->entrySize("x"), std::nullopt);
    EXPECT_EQ(reader->readBytes("x", 100), std::nullopt);

    // A maximal comment still leaves the record within reach; one byte more does not.
    ByteList commented = archive({{"a.txt", "hola"}});
    const std::size_t record = commented.size() - 22;
    put16(commented, record + 20, 65535);
    commented.resize(commented.size() + 65535, 'c');
    reader = ZipReader::open(commented);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->readText("a.txt", 100), "hola");
    commented.push_back('c');
    EXPECT_EQ(ZipReader::open(commented), nullptr);
}

TEST(ZipReaderOpen, KeepsItsOwnCopyOfTheBytes) {
    ByteList bytes = archive({{"a.txt", "contenido"}});
    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(reader->readText("a.txt", 100), "contenido");
}

// A view reads the caller's bytes in place: it answers as a reader over a copy does, and
// refuses what `open` refuses.
TEST(ZipReaderOpen, AViewReadsTheCallersBytes) {
    EXPECT_EQ(ZipReader::view(ByteList(21, 0)), nullptr);
    EXPECT_EQ(ZipReader::view(ByteList(4096, 'x')), nullptr);
    const ByteList bytes = archive({{"a.txt", "contenido"}, {"b/c.xml", repeated(5000)}});
    const auto view = ZipReader::view(bytes);
    const auto copy = ZipReader::open(bytes);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(view->entryNames(), copy->entryNames());
    for (const std::string& name : {"a.txt", "B/C.XML", "missing"}) {
        EXPECT_EQ(view->readText(name, 100000), copy->readText(name, 100000)) << name;
        EXPECT_EQ(view->entrySize(name), copy->entrySize(name)) << name;
    }
}

TEST(ZipReaderLookup, ExactNameFirstThenIgnoringCase) {
    const ByteList bytes = archive({{"Document.JSON", "doc"}, {"a.xml", "lower"}, {"A.xml", "upper"}});
    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->entryNames(), (std::vector<std::string>{"Document.JSON", "a.xml", "A.xml"}));

    struct Case { const char* name; std::optional<std::string> text; };
    for (const Case& c : std::vector<Case>{{"document.json", "doc"},
                                           {"A.xml", "upper"},
                                           {"a.xml", "lower"},
                                           {"a.XML", "lower"}, // the first one in the directory
                                           {"A.XML", "lower"},
                                           {"b.xml", std::nullopt}}) {
        EXPECT_EQ(reader->contains(c.name), c.text.has_value()) << c.name;
        EXPECT_EQ(reader->readText(c.name, 100), c.text) << c.name;
    }
    EXPECT_EQ(reader->entrySize("DOCUMENT.json"), 3);
}

TEST(ZipReaderLookup, Utf8NamesRoundTrip) {
    const std::string name = "media/im\xC3\xA1gen \xE2\x82\xAC.png";
    const ByteList bytes = archive({{name, "x"}});
    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->entryNames(), std::vector<std::string>{name});
    EXPECT_EQ(reader->readText(name, 10), "x");
}

TEST(ZipReaderCeiling, RecordedAndActualSizesBothCount) {
    const std::string hundred = repeated(100);
    for (int level : {0, 6}) {
        SCOPED_TRACE(level);
        const ByteList bytes = archive({{"e", hundred}}, level);
        auto reader = ZipReader::open(bytes);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->entrySize("e"), 100);
        EXPECT_EQ(reader->readText("e", 99), std::nullopt);
        EXPECT_EQ(reader->readText("e", 100), hundred);
        EXPECT_EQ(reader->readBytes("e", 0), std::nullopt);
    }
    const ByteList empty = archive({{"empty", ""}});
    EXPECT_EQ(ZipReader::open(empty)->readBytes("empty", 0), ByteList{});
}

TEST(ZipReaderCeiling, EntryThatInflatesPastItsRecordedSize) {
    const std::string content = repeated(50000);
    for (int level : {0, 9}) {
        SCOPED_TRACE(level);
        ByteList bytes = archive({{"big", content}}, level);
        put32(bytes, centralHeader(bytes) + 24, 10); // the directory claims 10 bytes
        auto reader = ZipReader::open(bytes);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->entrySize("big"), 10);
        // The actual content is read, whatever the directory says, until the ceiling.
        EXPECT_EQ(reader->readText("big", 49999), std::nullopt);
        EXPECT_EQ(reader->readText("big", 50000), content);
    }
}

TEST(ZipReaderCeiling, ARecordedSizeIsNotAllocatedBeforeTheContentBacksIt) {
    ByteList bytes = archive({{"small", "tiny"}}, 9);
    put32(bytes, centralHeader(bytes) + 24, 400u << 20); // claims 400 MiB
    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);

    gLargestAllocation = 0;
    gTrackAllocations = true;
    auto read = reader->readText("small", 512u << 20);
    gTrackAllocations = false;
    EXPECT_EQ(read, "tiny");
    EXPECT_LT(gLargestAllocation.load(), std::size_t(4) << 20);
}

TEST(ZipReaderCeiling, ZipBombStopsAtTheCeiling) {
    // 64 MiB of zeros deflate to about 64 KiB; the read must give up at the ceiling.
    const std::string zeros(64u << 20, '\0');
    const ByteList bytes = archive({{"bomb", zeros}}, 9);
    ASSERT_LT(bytes.size(), 1u << 20);
    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->readBytes("bomb", (64u << 20) - 1), std::nullopt);
    auto all = reader->readBytes("bomb", 64u << 20);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 64u << 20);
}

TEST(ZipReaderDamage, LyingDirectoryFieldsNeverReadOutOfBounds) {
    const std::string content = repeated(3000);
    const ByteList good = archive({{"one", content}, {"two", "dos"}}, 6);
    const std::size_t cd = centralHeader(good);

    struct Patch { const char* what; std::size_t offset; int width; std::uint32_t value; };
    const std::vector<Patch> patches = {
        {"local header offset past the end", 42, 4, 0xFFFFFFF0u},
        {"local header offset into the directory", 42, 4, static_cast<std::uint32_t>(cd)},
        {"compressed size huge", 20, 4, 0xFFFFFFFFu},
        {"compressed size zero", 20, 4, 0},
        {"name length past the directory", 28, 2, 0xFFFF},
        {"extra length past the directory", 30, 2, 0xFFFF},
        {"comment length past the directory", 32, 2, 0xFFFF},
        {"uncompressed size huge", 24, 4, 0xFFFFFFFFu},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        ByteList bytes = good;
        if (p.width == 4) put32(bytes, cd + p.offset, p.value);
        else put16(bytes, cd + p.offset, static_cast<std::uint16_t>(p.value));
        auto reader = ZipReader::open(bytes);
        ASSERT_NE(reader, nullptr);
        for (const std::string& name : reader->entryNames()) {
            auto read = reader->readBytes(name, 1u << 20);
            if (read) {
                EXPECT_LE(read->size(), 1u << 20);
            }
        }
        (void)reader->readBytes("one", 1u << 20);
    }

    // End-record fields: directory offset past the end, absurd entry count, truncated directory.
    const std::size_t end = good.size() - 22;
    for (auto [offset, width, value] : std::vector<std::tuple<std::size_t, int, std::uint32_t>>{
             {16, 4, 0xFFFFFFF0u}, {16, 4, static_cast<std::uint32_t>(end - 10)}, {10, 2, 0xFFFF}, {8, 2, 0xFFFF}}) {
        ByteList bytes = good;
        if (width == 4) put32(bytes, end + offset, value);
        else put16(bytes, end + offset, static_cast<std::uint16_t>(value));
        auto reader = ZipReader::open(bytes);
        ASSERT_NE(reader, nullptr);
        for (const std::string& name : reader->entryNames()) (void)reader->readBytes(name, 1u << 20);
    }

    // A cut archive keeps its end record only if the cut is before the directory.
    for (std::size_t cut : {good.size() / 2, good.size() - 23}) {
        ByteList bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        if (auto reader = ZipReader::open(bytes))
            for (const std::string& name : reader->entryNames()) (void)reader->readBytes(name, 1u << 20);
    }
}

TEST(ZipReaderDamage, BrokenDeflateStreamEndsTheReadEarly) {
    const std::string content = repeated(200000);
    ByteList bytes = archive({{"doc", content}}, 6);
    LocalEntry entry = localEntry(bytes, 0);
    ASSERT_EQ(entry.method, 8);
    const std::size_t dataStart = 30 + get16(bytes, 26) + get16(bytes, 28);
    // Garbage in the second half of the compressed data.
    for (std::size_t i = dataStart + entry.data.size() / 2; i < dataStart + entry.data.size(); ++i)
        bytes[i] = 0xFF;
    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);
    auto read = reader->readText("doc", 1u << 20);
    ASSERT_TRUE(read.has_value());
    EXPECT_LT(read->size(), content.size());
    EXPECT_EQ(content.compare(0, std::min<std::size_t>(read->size(), 1000), *read, 0,
                              std::min<std::size_t>(read->size(), 1000)),
              0);
}

TEST(ZipWriterLevels, ClampedToStoreOrDeflateNine) {
    const std::string text = repeated(20000) + std::string(20000, ' ') + repeated(5000);
    ZipWriter writer;
    writer.addBytes("stored", test::toBytes(text), -3);
    writer.addText("twelve", text, 12);
    writer.addText("nine", text, 9);
    writer.addText("one", text, 1);
    writer.addText("zero", text, 0);
    auto bytes = writer.finish();
    ASSERT_TRUE(bytes.has_value());

    auto entryAt = [&](int n) { return localEntry(*bytes, get32(*bytes, centralHeader(*bytes, n) + 42)); };
    const LocalEntry stored = entryAt(0), twelve = entryAt(1), nine = entryAt(2), one = entryAt(3), zero = entryAt(4);
    EXPECT_EQ(stored.method, 0);
    EXPECT_EQ(test::toText(stored.data), text);
    EXPECT_EQ(zero.method, 0);
    EXPECT_EQ(twelve.method, 8);
    EXPECT_EQ(twelve.data, nine.data);
    EXPECT_EQ(one.method, 8);
    EXPECT_NE(one.data, nine.data);

    auto reader = ZipReader::open(*bytes);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->entryNames(), (std::vector<std::string>{"stored", "twelve", "nine", "one", "zero"}));
    for (const std::string& name : reader->entryNames()) EXPECT_EQ(reader->readText(name, 1u << 20), text) << name;
}

// An entry handed over in pieces is the entry of their concatenation, byte for byte, whether it
// is added where it stands or compressed ahead of the entries before it and placed later (the
// entries are stamped with the time, which is set equal before comparing).
TEST(ZipWriterPieces, SameArchiveAsTheWholeText) {
    const std::string text = repeated(40000) + std::string(3000, ' ') + repeated(9000);
    const auto producer = [&text](const ZipWriter::PieceSink& sink) {
        for (std::size_t at = 0; at < text.size(); at += 7777) sink(std::string_view(text).substr(at, 7777));
        sink("");
    };
    for (const bool ahead : {false, true}) {
        for (const int level : {0, 6, 9}) {
            SCOPED_TRACE(std::to_string(level) + (ahead ? " compressed ahead" : " in place"));
            ZipWriter whole, pieces;
            whole.addText("mimetype", "x", 0);
            whole.addText("document.json", text, level);
            if (ahead) {
                // Compressed before the entry that precedes it, with the same deflate stream.
                ZipWriter::HeldEntry held = pieces.compressAhead("document.json", level, producer);
                pieces.addText("mimetype", "x", 0);
                pieces.place(std::move(held));
            } else {
                pieces.addText("mimetype", "x", 0);
                pieces.addPieces("document.json", level, producer);
            }
            whole.addText("tail", "fin", level);
            pieces.addText("tail", "fin", level);
            auto a = whole.finish(), b = pieces.finish();
            ASSERT_TRUE(a && b);
            ASSERT_EQ(a->size(), b->size());
            for (int n = 0; n < 3; ++n) {
                const std::size_t central = centralHeader(*b, n);
                const std::size_t local = get32(*b, central + 42);
                for (std::size_t i = 0; i < 4; ++i) {
                    (*b)[central + 12 + i] = (*a)[central + 12 + i];
                    (*b)[local + 10 + i] = (*a)[local + 10 + i];
                }
            }
            EXPECT_TRUE(*a == *b);
            EXPECT_EQ(ZipReader::open(*b)->readText("document.json", 1u << 22), text);
        }
    }
}

// A file as a writer makes it: each write and rewrite recorded as it comes.
class RecordedOutput final : public ByteOutput {
public:
    void write(std::string_view bytes) override {
        writes.push_back(bytes);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    void rewrite(std::uint64_t offset, std::string_view bytes) override {
        ASSERT_LE(offset + bytes.size(), file.size());
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    std::vector<std::string_view> writes; // views of the writer's bytes, valid while they were written
    ByteList file;
};

// An archive written to an output never exists whole in the writer: a stored entry goes out in
// one write from the caller's own bytes, deflated ones a slice at a time, and nothing the
// writer allocates comes near the archive's size. The file is the archive the writer keeps in
// memory, byte for byte (their stamps set equal).
TEST(ZipWriterOutput, EntriesGoToTheOutputAsTheyAreMade) {
    const std::string text = repeated(3u << 20);
    ByteList picture(6u << 20);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    const auto producer = [&text](const ZipWriter::PieceSink& sink) {
        for (std::size_t at = 0; at < text.size(); at += 300000) sink(std::string_view(text).substr(at, 300000));
    };
    const auto addEntries = [&](ZipWriter& writer) {
        writer.addText("mimetype", "application/x-nolvar", 0);
        writer.addPieces("document.json", 6, producer);
        writer.addBytes("media/photo.jpg", picture, 0);
        writer.addText("notes.txt", text, 1);
    };

    RecordedOutput out;
    out.file.reserve(16u << 20);
    out.writes.reserve(1000);
    gLargestAllocation = 0;
    gTrackAllocations = true;
    {
        ZipWriter writer(out);
        addEntries(writer);
        EXPECT_TRUE(writer.end());
    }
    gTrackAllocations = false;
    EXPECT_LT(gLargestAllocation.load(), std::size_t(3) << 20);
    const auto pictureWrite = std::find_if(out.writes.begin(), out.writes.end(), [&](std::string_view w) {
        return static_cast<const void*>(w.data()) == static_cast<const void*>(picture.data());
    });
    ASSERT_NE(pictureWrite, out.writes.end());
    EXPECT_EQ(pictureWrite->size(), picture.size());
    for (const std::string_view write : out.writes) {
        if (write.data() != pictureWrite->data()) {
            EXPECT_LT(write.size(), std::size_t(3) << 19);
        }
    }

    ZipWriter kept;
    addEntries(kept);
    auto whole = kept.finish();
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(out.file.size(), whole->size());
    for (int n = 0; n < 4; ++n) {
        const std::size_t central = centralHeader(out.file, n);
        const std::size_t local = get32(out.file, central + 42);
        for (std::size_t i = 0; i < 4; ++i) {
            out.file[central + 12 + i] = (*whole)[central + 12 + i];
            out.file[local + 10 + i] = (*whole)[local + 10 + i];
        }
    }
    EXPECT_TRUE(out.file == *whole);
    auto reader = ZipReader::open(out.file);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->entryNames(),
              (std::vector<std::string>{"mimetype", "document.json", "media/photo.jpg", "notes.txt"}));
    EXPECT_EQ(reader->readText("document.json", 4u << 20), text);
    EXPECT_EQ(reader->readBytes("media/photo.jpg", 8u << 20), picture);
    EXPECT_EQ(reader->readText("notes.txt", 4u << 20), text);
}

TEST(ZipWriterLimits, RefusesWhatTheFormatCannotDescribe) {
    // Names and entry counts are 16-bit fields; the builder would truncate them silently.
    {
        ZipWriter writer;
        writer.addText(std::string(65535, 'n'), "x", 0);
        auto bytes = writer.finish();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(ZipReader::open(*bytes)->readText(std::string(65535, 'n'), 1), "x");
    }
    {
        ZipWriter writer;
        writer.addText("ok", "x", 0);
        writer.addText(std::string(65536, 'n'), "x", 0);
        EXPECT_FALSE(writer.finish().has_value());
    }
    for (int count : {65535, 65536}) {
        ZipWriter writer;
        for (int i = 0; i < count; ++i) writer.addText(std::to_string(i), "", 0);
        auto bytes = writer.finish();
        EXPECT_EQ(bytes.has_value(), count == 65535) << count;
        if (bytes) {
            EXPECT_EQ(ZipReader::open(*bytes)->entryNames().size(), 65535u);
        }
    }
}

// ---- Checks by independent readers ----

// An archive written to a scratch folder for a reader to look at.
struct TempFile {
    test::ScratchFolder folder;
    std::filesystem::path path = folder / "archive.zip";
    explicit TempFile(const ByteList& bytes) { test::writeFile(path, bytes); }
};


ByteList mixedArchive() {
    ZipWriter writer;
    writer.addText("mimetype", "application/x-nolvar", 0);
    writer.addText("document.json", "{\"version\":1,\"body\":[" + repeated(30000) + "]}", 6);
    ByteList picture(5000);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 31 + 7);
    writer.addBytes("media/ab\xC3\xB1o.png", picture, 0);
    writer.addText("word/document.xml", "<w:document/>", 9);
    writer.addText("empty.txt", "", 6);
    return writer.finish().value_or(ByteList{});
}

TEST(ZipWriterInterop, UnzipTestsTheArchive) {
    if (!test::haveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
    TempFile file(mixedArchive());
    std::string out;
    EXPECT_EQ(test::shellStatus("unzip -t '" + file.path.string() + "'", &out), 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    EXPECT_NE(out.find("testing: media/ab"), std::string::npos) << out; // display depends on locale
}

TEST(ZipWriterInterop, PythonZipfileTestsTheArchive) {
    if (!test::haveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    const char* script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "print('bad' if bad else 'ok', [(i.filename, i.compress_type) for i in z.infolist()])\n";
    for (const ByteList& bytes : {mixedArchive(), archive({})}) {
        TempFile file(bytes);
        std::string out;
        EXPECT_EQ(test::shellStatus("python3 -c \"" + std::string(script) + "\" '" + file.path.string() + "'", &out), 0) << out;
        EXPECT_EQ(out.rfind("ok", 0), 0u) << out;
        if (bytes.size() > 22) {
            EXPECT_NE(out.find("('mimetype', 0)"), std::string::npos) << out;
            EXPECT_NE(out.find("('document.json', 8)"), std::string::npos) << out;
            EXPECT_NE(out.find("('media/ab\xC3\xB1o.png', 0)"), std::string::npos) << out;
        }
    }
}

TEST(ZipReaderInterop, ReadsArchivesMadeByPython) {
    if (!test::haveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    const test::ScratchFolder dir;
    const auto path = dir / "made.zip";
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('stored.txt', 'uno', compress_type=zipfile.ZIP_STORED)\n"
        "    z.writestr('deflated.txt', 'dos ' * 1000, compress_type=zipfile.ZIP_DEFLATED)\n"
        "    z.comment = b'a comment'\n";
    std::string out;
    ASSERT_EQ(test::shellStatus("python3 -c \"" + script + "\" '" + path.string() + "'", &out), 0) << out;
    const ByteList bytes = test::readBytes(path);

    auto reader = ZipReader::open(bytes);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->readText("stored.txt", 100), "uno");
    std::string dos;
    for (int i = 0; i < 1000; ++i) dos += "dos ";
    EXPECT_EQ(reader->readText("deflated.txt", 4000), dos);
    EXPECT_EQ(reader->readText("deflated.txt", 3999), std::nullopt);
}

} // namespace
} // namespace nolvar::io
