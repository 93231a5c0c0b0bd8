// What a damaged or lying entry yields is part of what a user sees (a picture cut short, a part
// that fails to parse), so the reader must give, byte for byte, what reading the entry through
// JUCE's ZIP, inflate and buffering streams gives, intact entries and damaged ones alike.
#include "io/ZipReader.h"
#include "io/ZipWriter.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace nolvar::io {
namespace {

using ByteList = std::vector<std::uint8_t>;

std::uint32_t get32(const ByteList& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t get16(const ByteList& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
void put32(ByteList& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(ByteList& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::size_t centralHeader(const ByteList& zip) {
    for (std::size_t i = 0; i + 4 <= zip.size(); ++i)
        if (get32(zip, i) == 0x02014b50) return i;
    ADD_FAILURE() << "no central directory header";
    return 0;
}

// Text that deflates to something between all-literal and all-match.
std::string mixedText(std::size_t n) {
    std::string s;
    s.reserve(n);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        s += (state >> 28) < 4 ? static_cast<char>('A' + (state >> 16) % 26) : static_cast<char>('a' + (i * 7 + i / 13) % 26);
    }
    return s;
}

ByteList archiveOf(const std::string& content, int level) {
    ZipWriter writer;
    writer.addText("entry", content, level);
    writer.addText("next", "after", level);
    return writer.finish().value_or(ByteList{});
}

// The entry read through JUCE's stream layers, 16 KiB at a time, with the same ceilings.
std::optional<ByteList> readThroughStreams(const ByteList& bytes, const std::string& name, std::uint64_t ceiling) {
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    juce::ZipFile zip(in);
    const int index = zip.getIndexOfFileName(juce::String::fromUTF8(name.c_str()));
    const auto* entry = zip.getEntry(index);
    if (entry == nullptr) return std::nullopt;
    if (entry->uncompressedSize < 0 || static_cast<std::uint64_t>(entry->uncompressedSize) > ceiling)
        return std::nullopt;
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    if (stream == nullptr) return std::nullopt;
    ByteList out;
    std::uint8_t chunk[16384];
    for (;;) {
        const int got = stream->read(chunk, static_cast<int>(sizeof chunk));
        if (got <= 0) break;
        if (out.size() + static_cast<std::uint64_t>(got) > ceiling) return std::nullopt;
        out.insert(out.end(), chunk, chunk + got);
    }
    return out;
}

struct Damage {
    const char* what;
    // Changes the archive; `cd` is the entry's directory record, `data` its compressed bytes.
    void (*apply)(ByteList& zip, std::size_t cd, std::size_t data, std::size_t dataSize);
};

const Damage kDamages[] = {
    {"intact", [](ByteList&, std::size_t, std::size_t, std::size_t) {}},
    {"garbage from a tenth on",
     [](ByteList& z, std::size_t, std::size_t d, std::size_t n) {
         for (std::size_t i = d + n / 10; i < d + n; ++i) z[i] = 0xFF;
     }},
    {"garbage from the middle on",
     [](ByteList& z, std::size_t, std::size_t d, std::size_t n) {
         for (std::size_t i = d + n / 2; i < d + n; ++i) z[i] = 0xFF;
     }},
    {"scattered flipped bytes",
     [](ByteList& z, std::size_t, std::size_t d, std::size_t n) {
         for (std::size_t i = d + n / 3; i < d + n; i += 97) z[i] ^= 0x5A;
     }},
    {"one flipped byte near the end",
     [](ByteList& z, std::size_t, std::size_t d, std::size_t n) { z[d + n - n / 20 - 1] ^= 0x21; }},
    {"compressed size cut to a third",
     [](ByteList& z, std::size_t cd, std::size_t, std::size_t n) { put32(z, cd + 20, static_cast<std::uint32_t>(n / 3)); }},
    {"compressed size past the archive",
     [](ByteList& z, std::size_t cd, std::size_t, std::size_t) { put32(z, cd + 20, 0xFFFFFFF0u); }},
    {"recorded size 10", [](ByteList& z, std::size_t cd, std::size_t, std::size_t) { put32(z, cd + 24, 10); }},
    {"recorded size 1000 with garbage",
     [](ByteList& z, std::size_t cd, std::size_t d, std::size_t n) {
         put32(z, cd + 24, 1000);
         for (std::size_t i = d + n / 2; i < d + n; ++i) z[i] = 0xFF;
     }},
    {"recorded size 40000 with a cut stream",
     [](ByteList& z, std::size_t cd, std::size_t, std::size_t n) {
         put32(z, cd + 24, 40000);
         put32(z, cd + 20, static_cast<std::uint32_t>(n / 2));
     }},
    {"local header signature broken", [](ByteList& z, std::size_t, std::size_t, std::size_t) { z[0] = 'Q'; }},
    {"local header offset into the data",
     [](ByteList& z, std::size_t cd, std::size_t d, std::size_t) { put32(z, cd + 42, static_cast<std::uint32_t>(d)); }},
    {"local name length past the archive",
     [](ByteList& z, std::size_t, std::size_t, std::size_t) { put16(z, 26, 0xFFFF); }},
    {"unknown method marked in the directory", [](ByteList& z, std::size_t cd, std::size_t, std::size_t) { put16(z, cd + 10, 12); }},
    {"stored entry read as deflated", [](ByteList& z, std::size_t cd, std::size_t, std::size_t) { put16(z, cd + 10, 8); }},
    {"deflated entry read as stored", [](ByteList& z, std::size_t cd, std::size_t, std::size_t) { put16(z, cd + 10, 0); }},
};

TEST(ZipReaderDamage, YieldsWhatTheStreamLayersYield) {
    for (std::size_t size : {std::size_t(0), std::size_t(31), std::size_t(33), std::size_t(32768), std::size_t(32769),
                             std::size_t(250000)}) {
        const std::string content = mixedText(size);
        for (int level : {0, 1, 9}) {
            const ByteList good = archiveOf(content, level);
            ASSERT_FALSE(good.empty());
            const std::size_t cd = centralHeader(good);
            const std::size_t data = 30 + get16(good, 26) + get16(good, 28);
            const std::size_t dataSize = get32(good, cd + 20);
            for (const Damage& damage : kDamages) {
                if (dataSize == 0 && std::string_view(damage.what) != "intact") continue;
                SCOPED_TRACE(std::string(damage.what) + ", " + std::to_string(size) + " bytes, level " +
                             std::to_string(level));
                ByteList bytes = good;
                damage.apply(bytes, cd, data, dataSize);
                auto reader = ZipReader::open(bytes);
                ASSERT_NE(reader, nullptr);
                for (std::uint64_t ceiling : {std::uint64_t(1) << 20, std::uint64_t(size / 2)}) {
                    for (const char* name : {"entry", "next"}) {
                        const auto expected = readThroughStreams(bytes, name, ceiling);
                        const auto got = reader->readBytes(name, ceiling);
                        ASSERT_EQ(got.has_value(), expected.has_value()) << name << " ceiling " << ceiling;
                        if (got) {
                            EXPECT_TRUE(*got == *expected)
                                << name << ": " << got->size() << " bytes against " << expected->size();
                        }
                        // The text form is read by its own path, into a string.
                        const auto text = reader->readText(name, ceiling);
                        ASSERT_EQ(text.has_value(), expected.has_value()) << name << " ceiling " << ceiling;
                        if (text) {
                            EXPECT_TRUE(*text == std::string(expected->begin(), expected->end())) << name;
                        }
                    }
                }
            }
        }
    }
}

// The directory as the stream layers list it: names, order and recorded sizes, also when the end
// record or the directory lies.
TEST(ZipReaderDamage, ListsTheEntriesTheStreamLayersList) {
    ZipWriter writer;
    writer.addText("a.xml", mixedText(5000), 6);
    writer.addText("media/im\xC3\xA1gen.png", mixedText(300), 0);
    writer.addText("bad\xFFname", "x", 6);
    const ByteList good = writer.finish().value_or(ByteList{});
    ASSERT_FALSE(good.empty());
    const std::size_t end = good.size() - 22;
    const std::size_t cd = centralHeader(good);

    struct Patch { const char* what; std::size_t at; int width; std::uint32_t value; };
    const Patch patches[] = {
        {"intact", 0, 0, 0},
        {"entry count larger", end + 10, 2, 9},
        {"entry count smaller", end + 10, 2, 1},
        {"directory offset four bytes late", end + 16, 4, static_cast<std::uint32_t>(cd + 4)},
        {"directory offset past the end", end + 16, 4, 0xFFFFFFF0u},
        {"directory offset zero", end + 16, 4, 0},
        {"first name length past the directory", cd + 28, 2, 0xFFFF},
        {"first extra length skips the next record", cd + 30, 2, 60},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        ByteList bytes = good;
        if (p.width == 4) put32(bytes, p.at, p.value);
        if (p.width == 2) put16(bytes, p.at, static_cast<std::uint16_t>(p.value));
        auto reader = ZipReader::open(bytes);
        ASSERT_NE(reader, nullptr);

        juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
        juce::ZipFile zip(in);
        std::vector<std::string> names;
        for (int i = 0; i < zip.getNumEntries(); ++i) names.push_back(zip.getEntry(i)->filename.toStdString());
        ASSERT_EQ(reader->entryNames(), names);
        for (int i = 0; i < zip.getNumEntries(); ++i)
            EXPECT_EQ(reader->entrySize(names[static_cast<std::size_t>(i)]), zip.getEntry(i)->uncompressedSize)
                << names[static_cast<std::size_t>(i)];
    }
}

} // namespace
} // namespace nolvar::io
