// Hostile input against the readers' ceilings: each case runs in a child process that reports
// its peak memory growth and time, so a reader that allocates what the input declares, inflates
// without end or recurses without bound fails here instead of taking the machine down.
#include "core/Json.h"
#include "io/MediaSniff.h"
#include "io/NativePackage.h"
#include "io/OpenDocument.h"
#include "io/Xml.h"
#include "io/ZipReader.h"
#include "model/DocumentJson.h"
#include "testing/ByteWriter.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::io {
namespace {

using ByteList = std::vector<std::uint8_t>;
constexpr long kMiB = 1024 * 1024;
constexpr std::uint32_t mib(std::uint32_t n) { return n * 1024u * 1024u; }

using test::expectBounded;
using test::runInChild;

TEST(Ceilings, ChildMeasurementSeesWhatTheChildTouches) {
    // Without this the bounds below could pass on a measurement that sees nothing.
    const test::ChildRun run = runInChild([] {
        std::vector<char> block(static_cast<std::size_t>(100 * kMiB), 1);
        return block[12345] == 1;
    });
    ASSERT_TRUE(run.exited);
    EXPECT_TRUE(run.passed);
    EXPECT_GE(run.peakGrowthKiB, 90 * 1024);
}

// ---- ZIP archives built byte by byte, so that they can lie ----

struct ZipEntrySpec {
    ZipEntrySpec(std::string name, ByteList data, std::uint16_t method = 0,
                 std::optional<std::uint32_t> recordedCompressed = {},
                 std::optional<std::uint32_t> recordedUncompressed = {},
                 std::optional<std::uint32_t> recordedOffset = {})
        : name(std::move(name)), data(std::move(data)), method(method), recordedCompressed(recordedCompressed),
          recordedUncompressed(recordedUncompressed), recordedOffset(recordedOffset) {}

    std::string name;
    ByteList data;        // as stored in the archive (already deflated for method 8)
    std::uint16_t method; // 0 stored, 8 deflated
    // Sizes and offset written in the headers; by default the true ones.
    std::optional<std::uint32_t> recordedCompressed;
    std::optional<std::uint32_t> recordedUncompressed;
    std::optional<std::uint32_t> recordedOffset;
};

ByteList buildZip(const std::vector<ZipEntrySpec>& entries, std::optional<std::uint16_t> recordedCount = {}) {
    test::ByteWriter zip;
    std::vector<std::uint32_t> offsets;
    for (const ZipEntrySpec& e : entries) {
        offsets.push_back(static_cast<std::uint32_t>(zip.size()));
        zip.u32(0x04034b50);
        zip.u16(20);
        zip.u16(0);
        zip.u16(e.method);
        zip.u16(0);
        zip.u16(0x21);
        zip.u32(0); // the reader checks no CRC
        zip.u32(e.recordedCompressed.value_or(static_cast<std::uint32_t>(e.data.size())));
        zip.u32(e.recordedUncompressed.value_or(static_cast<std::uint32_t>(e.data.size())));
        zip.u16(static_cast<unsigned>(e.name.size()));
        zip.u16(0);
        zip.raw(e.name);
        zip.raw(e.data);
    }
    const auto directory = static_cast<std::uint32_t>(zip.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntrySpec& e = entries[i];
        zip.u32(0x02014b50);
        zip.u16(20);
        zip.u16(20);
        zip.u16(0);
        zip.u16(e.method);
        zip.u16(0);
        zip.u16(0x21);
        zip.u32(0);
        zip.u32(e.recordedCompressed.value_or(static_cast<std::uint32_t>(e.data.size())));
        zip.u32(e.recordedUncompressed.value_or(static_cast<std::uint32_t>(e.data.size())));
        zip.u16(static_cast<unsigned>(e.name.size()));
        zip.u16(0);
        zip.u16(0);
        zip.u16(0);
        zip.u16(0);
        zip.u32(0);
        zip.u32(e.recordedOffset.value_or(offsets[i]));
        zip.raw(e.name);
    }
    const auto directorySize = static_cast<std::uint32_t>(zip.size() - directory);
    const unsigned count = recordedCount.value_or(static_cast<std::uint16_t>(entries.size()));
    zip.u32(0x06054b50);
    zip.u16(0);
    zip.u16(0);
    zip.u16(count);
    zip.u16(count);
    zip.u32(directorySize);
    zip.u32(directory);
    zip.u16(0);
    return zip.bytes;
}

// Raw deflate data that inflates to `prefix` followed by `mebibytes` MiB of zeros. One MiB of
// zeros is compressed once after a full flush, which makes the block independent of what came
// before, so the block can simply be repeated: a 1 GiB bomb costs about 1 MiB and no time.
ByteList zeroBomb(int mebibytes, const ByteList& prefix = {}) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    auto compress = [&z](ByteList input) {
        ByteList out(input.size() + 1024);
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(input.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    ByteList bomb = prefix.empty() ? ByteList() : compress(prefix);
    const ByteList block = compress(ByteList(static_cast<std::size_t>(kMiB), 0));
    deflateEnd(&z);

    bomb.reserve(bomb.size() + block.size() * static_cast<std::size_t>(mebibytes) + 2);
    for (int i = 0; i < mebibytes; ++i) bomb.insert(bomb.end(), block.begin(), block.end());
    bomb.push_back(0x03); // a final, empty fixed-Huffman block
    bomb.push_back(0x00);
    return bomb;
}

ByteList deflated(std::string_view text) {
    ByteList out(compressBound(static_cast<uLong>(text.size())) + 64);
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Whether reading a bomb costs the same whatever it holds: a bomb of `mebibytes` and one eight
// times larger, within the goal's bounds and each costing at most about what the other does in
// time and memory. A reader that inflated the whole bomb before looking at the ceiling costs
// eight times as much for the larger one.
void expectCostFlatInBombSize(const char* what, int mebibytes, const std::function<bool(const ByteList& bomb)>& read) {
    test::expectGrowthWithin(what, [&](std::size_t size) {
        const ByteList bomb = zeroBomb(static_cast<int>(size));
        return test::costInChild([&] { return read(bomb); });
    }, static_cast<std::size_t>(mebibytes), 8, {3, 3});
}

TEST(Ceilings, ZipBombStopsAtTheCeiling) {
    // A 1 GiB bomb of about 1 MiB whose directory claims 100 bytes: each read gives up as soon
    // as the content passes the caller's ceiling, whatever the recorded size said.
    ASSERT_LT(buildZip({{"bomb.bin", zeroBomb(1024), 8, {}, 100u, {}}}).size(), static_cast<std::size_t>(2 * kMiB));
    // Read sixteen times: a single read of the smaller bomb is too quick to measure.
    expectCostFlatInBombSize("bomb read with a 1 MiB ceiling, sixteen times", 128, [](const ByteList& bomb) {
        const ByteList zip = buildZip({{"bomb.bin", bomb, 8, {}, 100u, {}}});
        for (int read = 0; read < 16; ++read) {
            const auto reader = ZipReader::open(zip);
            if (!reader || reader->entrySize("bomb.bin") != 100 || reader->readBytes("bomb.bin", kMiB)) return false;
        }
        return true;
    });
    expectCostFlatInBombSize("bomb read with the 64 MiB media ceiling", 128, [](const ByteList& bomb) {
        const auto reader = ZipReader::open(buildZip({{"bomb.bin", bomb, 8, {}, 100u, {}}}));
        return reader && !reader->readBytes("bomb.bin", 64 * kMiB);
    });
}

TEST(Ceilings, PackageWithABombForAnImageOpensWithTheMissingImageWarning) {
    const std::string json = R"({"version":1,"media":{"img1":{"file":"media/img1.png","mime":"image/png"}}})";
    expectCostFlatInBombSize("package with bombs under media/", 128, [&json](const ByteList& bomb) {
        const ByteList zip = buildZip({
            {"mimetype", test::toBytes("application/x-nolvar")},
            {"document.json", test::toBytes(json)},
            {"media/img1", bomb, 8, {}, 1000u, {}},
            {"media/extra.png", bomb, 8, {}, 1000u, {}},
        });
        auto opened = openDocumentBytes(zip, "bomba.nolvar");
        if (!opened.ok()) return false;
        const auto& loaded = opened.value();
        return loaded.warnings == std::vector<std::string>{"Imágenes ausentes en el documento: se muestran vacías"} &&
               loaded.document.media.size() == 1 && !loaded.document.media.begin()->second.bytes;
    });
}

ByteList pngHeader(std::uint32_t w, std::uint32_t h) {
    auto be32 = [](ByteList& b, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    ByteList ihdr = test::toBytes("IHDR");
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    ByteList out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    be32(out, 13);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    be32(out, static_cast<std::uint32_t>(crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()))));
    return out;
}

TEST(Ceilings, PackageThatReadsOneImageUnderManyNames) {
    // About 60 KiB holding one deflated 60 MiB picture, read under 30 listed keys and 10 more
    // directory entries that all point at the same data: without a budget for the whole
    // package this opens as 2.4 GiB of media (and a thousand names would make it 60 GiB). With it, the media read stay within the
    // document's own ceiling and the rest count as missing.
    const ByteList png = pngHeader(100, 50);
    const ByteList picture = zeroBomb(60, png);
    const auto pictureSize = static_cast<std::uint32_t>(png.size() + 60 * kMiB);
    std::string json = R"({"version":1,"media":{)";
    for (int i = 0; i < 30; ++i) json += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":{\"file\":\"media/p.png\"}");
    json += "}}";

    std::vector<ZipEntrySpec> entries = {{"mimetype", test::toBytes("application/x-nolvar")},
                                         {"document.json", test::toBytes(json)},
                                         {"media/p.png", picture, 8, {}, pictureSize, {}}};
    std::uint32_t pictureOffset = 0;
    for (std::size_t i = 0; i < 2; ++i)
        pictureOffset += static_cast<std::uint32_t>(30 + entries[i].name.size() + entries[i].data.size());
    for (int i = 0; i < 10; ++i)
        entries.push_back({"media/q" + std::to_string(i) + ".png", {}, 8, static_cast<std::uint32_t>(picture.size()),
                           pictureSize, pictureOffset});
    const ByteList zip = buildZip(entries);
    ASSERT_LT(zip.size(), static_cast<std::size_t>(kMiB));

    expectBounded("one picture under 40 names", [&] {
        auto opened = openDocumentBytes(zip, "muchas.nolvar");
        if (!opened.ok()) return false;
        const auto& loaded = opened.value();
        std::uint64_t held = 0;
        int filled = 0;
        for (const auto& [key, item] : loaded.document.media) {
            if (!item.bytes) continue;
            held += item.bytes->size();
            ++filled;
        }
        return loaded.warnings == std::vector<std::string>{"Imágenes ausentes en el documento: se muestran vacías"} &&
               filled >= 1 && held <= 512u * 1024 * 1024 && loaded.document.media.size() >= 30;
    });
}

TEST(Ceilings, ZipDirectoryThatLiesAboutSizes) {
    const ByteList small = test::toBytes("0123456789");
    const std::uint32_t huge = 0xFFFFFFFFu;
    struct Case {
        const char* what;
        ZipEntrySpec entry;
        std::uint64_t ceiling;
        std::optional<std::string> expected; // none: the read gives none
    };
    const Case cases[] = {
        // Sizes recorded far above the content: the buffer follows the content, not the record.
        {"stored, recorded 500 MiB", {"e", small, 0, {}, mib(500), {}}, 512 * kMiB, "0123456789"},
        {"deflated, recorded 500 MiB", {"e", deflated("0123456789"), 8, {}, mib(500), {}}, 512 * kMiB, "0123456789"},
        {"stored, recorded 4 GiB, ceiling 512 MiB", {"e", small, 0, {}, huge, {}}, 512 * kMiB, std::nullopt},
        {"stored, recorded 4 GiB, no ceiling", {"e", small, 0, huge, huge, {}}, UINT64_MAX, "0123456789"},
        // A compressed size past the end of the archive reads to its end and no further.
        {"stored, compressed size 4 GiB", {"e", small, 0, huge, 10u, {}}, 512 * kMiB, "0123456789"},
        // A local header outside the archive gives no content.
        {"offset past the end", {"e", small, 0, {}, {}, huge}, 512 * kMiB, ""},
        // A recorded size below the content: the ceiling still holds.
        {"recorded 2 bytes, ceiling 5", {"e", small, 0, {}, 2u, {}}, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        const ByteList zip = buildZip({c.entry});
        expectBounded(c.what, [&] {
            const auto reader = ZipReader::open(zip);
            if (!reader) return false;
            const auto bytes = reader->readBytes("e", c.ceiling);
            if (!c.expected) return !bytes.has_value();
            // A stored entry whose compressed size runs past the archive may pick up the
            // directory behind it, but never more than the archive holds.
            return bytes && bytes->size() <= zip.size() &&
                   std::string(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(bytes->size(), c.expected->size()))) == *c.expected;
        });
    }
}

TEST(Ceilings, ZipDirectoryThatClaimsMoreEntriesThanItHolds) {
    ByteList zip = buildZip({{"a", test::toBytes("x")}}, 65535);
    expectBounded("65535 entries claimed, one present", [&] {
        const auto reader = ZipReader::open(zip);
        return reader && reader->entryNames() == std::vector<std::string>{"a"};
    });
}

TEST(Ceilings, PackageWhoseDocumentJsonClaimsToBeTooLarge) {
    const ByteList zip = buildZip({
        {"mimetype", test::toBytes("application/x-nolvar")},
        {"document.json", test::toBytes(R"({"version":1})"), 0, {}, mib(600), {}},
    });
    // Too large, not missing.
    expectBounded("document.json recorded as 600 MiB", [&] {
        auto opened = openDocumentBytes(zip, "x.nolvar");
        return !opened.ok() && opened.error() == "El documento es demasiado grande para abrirlo";
    });
}

// ---- Deep nesting ----

TEST(Ceilings, DeeplyNestedJsonIsRefusedAtItsLimit) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"a million arrays", std::string(1000000, '['), "Invalid JSON at line 1, column 514: nesting too deep"},
        {"nested objects", [] {
             std::string s;
             for (int i = 0; i < 200000; ++i) s += "{\"a\":";
             return s;
         }(), "Invalid JSON at line 1, column 2566: nesting too deep"},
    };
    for (const Case& c : cases) {
        expectBounded(c.what, [&] {
            const auto parsed = core::Json::parse(c.text);
            return !parsed.ok() && parsed.error() == c.error;
        });
        expectBounded(c.what, [&] {
            const auto read = model::parseDocumentJson(c.text);
            // The parser's reason stays in the message.
            return !read.ok() &&
                   read.error() == "Documento inválido: el JSON no se pudo analizar (" + c.error + ")";
        });
    }
}

TEST(Ceilings, DeeplyNestedJsonDocumentFailsToOpen) {
    const std::string text = "{\"version\":1,\"x\":" + std::string(1000000, '[');
    expectBounded("web JSON document nested a million deep", [&] {
        auto opened = openDocumentBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "x.json");
        return !opened.ok() && opened.error() == "Documento inválido: el JSON no se pudo analizar "
                                                 "(Invalid JSON at line 1, column 530: nesting too deep)";
    });
}

TEST(Ceilings, DeeplyNestedOrCrowdedXmlIsRefused) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    std::string crowded = "<a";
    for (int i = 0; i < 100000; ++i) crowded += " x" + std::to_string(i) + "=\"1\"";
    crowded += "/>";
    std::string unclosed;
    for (int i = 0; i < 1000000; ++i) unclosed += "<b>";
    struct Case {
        const char* what;
        const std::string* text;
    };
    for (const Case& c : {Case{"200000 nested elements", &deep}, Case{"100000 attributes", &crowded},
                          Case{"a million unclosed elements", &unclosed}}) {
        expectBounded(c.what, [&] { return !parseXml(*c.text, kXmlMaxDepth).has_value(); });
    }
}

TEST(Ceilings, ProcessingInstructionBeforeTextInsideAnElement) {
    // The parser once looped for ever on these, adding empty text nodes until memory ran out;
    // the first is the fuzzer's find, cut down.
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> rootText; // none: no tree
    };
    const Case cases[] = {
        {"found by the fuzzer", "<w:doc>r<w:t>Hola &amp; &lt;a<?xml version=\"0.0\"?>\x1a<t></w:r></t>", std::nullopt},
        {"well-formed", "<a><?pi x?>text<?pi?> more</a>", "text more"},
        {"in an SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><?pi?>x</svg>", "x"},
    };
    for (const Case& c : cases) {
        expectBounded(c.what, [&] {
            const auto parsed = parseXml(c.text, kXmlMaxDepth);
            if (!c.rootText) return !parsed.has_value();
            return parsed && parsed->root->text() == *c.rootText;
        });
    }
    expectBounded("SVG sniffing", [&] { return sniffImage(std::span(reinterpret_cast<const std::uint8_t*>(cases[2].text.data()), cases[2].text.size())).has_value(); });
}

// ---- Entity expansion ----

std::string entityBomb() {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        text += " <!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) text += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        text += "\">\n";
    }
    return text + "]>\n<lolz>&lol9;</lolz>";
}

TEST(Ceilings, XmlEntityBombIsRefused) {
    const std::string bomb = entityBomb();
    std::string utf16 = "\xFF\xFE";
    for (char c : bomb) utf16 += std::string{c, '\0'};
    std::string lowerCase = bomb;
    for (std::size_t at; (at = lowerCase.find("DOCTYPE")) != std::string::npos;) lowerCase.replace(at, 7, "doctype");
    for (const std::string* text : std::vector<const std::string*>{&bomb, &utf16, &lowerCase}) {
        EXPECT_TRUE(containsDoctypeOrEntity(*text));
        // The parser refuses the declarations itself too, so a caller that forgot the check
        // still cannot be made to expand a billion entities.
        expectBounded("entity bomb", [&] { return !parseXml(*text, kXmlMaxDepth).has_value(); });
    }
}

// ---- Declared image sizes ----

TEST(Ceilings, HugeDeclaredImageSizesAreNotImages) {
    const auto png = pngHeader;
    auto bmp = [](std::int32_t w, std::int32_t h) {
        test::ByteWriter out;
        out.raw("BM").u32(54);
        out.u32(0);
        out.u32(54);
        out.u32(40);
        out.u32(static_cast<std::uint32_t>(w));
        out.u32(static_cast<std::uint32_t>(h));
        out.u16(1);
        out.u16(24);
        for (int i = 0; i < 6; ++i) out.u32(0);
        return out.bytes;
    };
    auto gif = [](unsigned w, unsigned h) {
        ByteList out = test::toBytes("GIF89a");
        out.insert(out.end(), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                               static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0, 0, 0, 0, 0, 0});
        return out;
    };
    ASSERT_TRUE(sniffImage(png(100, 50)));
    ASSERT_TRUE(sniffImage(bmp(100, 50)));
    ASSERT_TRUE(sniffImage(gif(100, 50)));
    const std::pair<const char*, ByteList> cases[] = {
        {"PNG 65535 x 65535", png(65535, 65535)},
        {"PNG 2^31 - 1 wide", png(0x7FFFFFFF, 1)},
        {"PNG 4294967295 x 4294967295", png(0xFFFFFFFF, 0xFFFFFFFF)},
        {"BMP 40000 x 40000", bmp(40000, 40000)},
        {"BMP of the most negative height", bmp(1, INT32_MIN)},
        {"GIF 65535 x 65535", gif(65535, 65535)},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(sniffImage(bytes)) << what;
        // Unlisted images in a package are taken only when the sniffer accepts them.
        const ByteList zip = buildZip({{"document.json", test::toBytes(R"({"version":1})")}, {"media/huge.img", bytes}});
        expectBounded(what, [&] {
            auto opened = openDocumentBytes(zip, "x.nolvar");
            return opened.ok() && opened.value().document.media.empty();
        });
    }
}

TEST(Ceilings, MetafileScanIsBoundedByTheData) {
    // An EMF header whose records claim sizes past the data, and one of a million tiny records:
    // the walk stops at the data's end and at its record limit.
    test::ByteWriter emf;
    emf.u32(1);
    emf.u32(88);
    for (int i = 0; i < 8; ++i) emf.u32(0);
    emf.raw(" EMF");
    emf.fill(88 - emf.size());
    test::ByteWriter lying = emf;
    lying.u32(2);
    lying.u32(0xFFFFFFF0u);
    test::ByteWriter many = emf;
    for (int i = 0; i < 1000000; ++i) {
        many.u32(2);
        many.u32(8);
    }
    expectBounded("EMF records larger than the data", [&] {
        const auto scan = scanMetafile(lying);
        return scan && scan->records == 1;
    });
    expectBounded("a million EMF records", [&] {
        const auto scan = scanMetafile(many);
        return scan && scan->records == 200001;
    });
}

} // namespace
} // namespace nolvar::io
