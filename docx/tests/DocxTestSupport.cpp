/*
 * Turns "document.json" text into writers, records and whole .docx packages, and reads packages
 * back for the tests to inspect. The text is parsed first and handed to a DocxWriter together with
 * either a shared blank document or one the test supplies; the finished bytes can then be opened
 * as a zip or passed to an external checker script. Failures differ by direction: making a package
 * throws, while reading one gives empty results.
 */
#include "docx/tests/DocxTestSupport.h"

#include <zlib.h>

#include "io/ZipReader.h"
#include "model/Document.h"
#include "model/DocumentJson.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx::testing {

namespace {

// Being static, the document outlives any writer that writerFor hands back, whether or not the
// writer keeps a reference to it.
const model::Document& blankDocument() {
    static const model::Document document;
    return document;
}

} // namespace

// The search for `close` starts after `open`, so a quote that ends `open` is not taken for the
// closing one.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const auto start = text.find(open);
    if (start == std::string::npos) return "<missing>";
    const auto end = text.find(close, start + open.size());
    if (end == std::string::npos) return "<missing>";
    return text.substr(start, end + close.size() - start);
}

// Counts without overlap: "aa" occurs twice in "aaaa". `needle` must not be empty, or the search
// would not advance.
std::size_t countOf(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

std::unique_ptr<DocxWriter> writerFor(std::string_view jsonText) {
    return std::make_unique<DocxWriter>(blankDocument(), ::nolvar::test::J(jsonText));
}

model::Inline runOf(std::string_view jsonText) { return model::inlineFromJson(::nolvar::test::J(jsonText)); }

model::Block blockOf(std::string_view jsonText) { return model::blockFromJson(::nolvar::test::J(jsonText)); }

Bytes packageFor(std::string_view jsonText) {
    DocxWriter writer(blankDocument(), ::nolvar::test::J(jsonText));
    auto bytes = writer.writePackage();
    // Throwing carries the writer's own message into the failing test instead of letting it go on
    // with empty bytes.
    if (!bytes.ok()) throw std::runtime_error(bytes.error());
    return bytes.take();
}

Bytes packageWith(const model::Document& document, std::string_view jsonText) {
    DocxWriter writer(document, ::nolvar::test::J(jsonText));
    auto bytes = writer.writePackage();
    if (!bytes.ok()) throw std::runtime_error(bytes.error());
    return bytes.take();
}

Bytes pngOf(std::uint8_t shade) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, const Bytes& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(size >> shift));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        // A PNG chunk's checksum covers its type and data but not its length, so those two are
        // joined first; length and checksum are both written high byte first.
        const auto crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}); // 1x1, 8-bit grey
    // One scanline: filter type 0, then the single grey sample.
    const Bytes row = {0, shade};
    Bytes packed(compressBound(static_cast<uLong>(row.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // compress replaces packedSize with the real length, and the buffer is cut to it so that no
    // padding enters the chunk.
    compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size()));
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

std::vector<std::string> entryNames(const Bytes& package) {
    auto zip = io::ZipReader::open(std::span<const std::uint8_t>(package));
    return zip ? zip->entryNames() : std::vector<std::string>{};
}

std::string entryText(const Bytes& package, std::string_view name) {
    auto zip = io::ZipReader::open(std::span<const std::uint8_t>(package));
    if (!zip) return {};
    // An entry that cannot be read gives the same empty text as an empty one.
    return zip->readText(name, 1u << 30).value_or("");
}

std::string checkPackageFile(const std::string& path) {
    std::string output;
    const int status = test::shellStatus(std::string("/usr/bin/python3 ") + NOLVAR_SOURCE_DIR +
                                             "/docx/tests/tools/check_docx_package.py " + test::shellQuote(path),
                                         &output);
    // Callers take empty output as a pass, so a silent failure must be given a text.
    if (status != 0 && output.empty()) output = "the package checker failed to run";
    return output;
}

std::string checkPackage(const Bytes& package) {
    test::ScratchFolder folder;
    test::writeFile(folder / "checked.docx", std::span<const std::uint8_t>(package));
    return checkPackageFile(folder.file("checked.docx"));
}

} // namespace nolvar::docx::testing
