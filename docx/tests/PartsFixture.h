// Word packages with headers, notes, comments and pictures, built in memory and imported whole.
#pragma once

#include "DocxFixture.h"

#include "model/DocumentJson.h"
#include "testing/ByteWriter.h"

#include <zlib.h>

#include <set>
#include <string>
#include <vector>

namespace nolvar::docx::test {

// Each piece starts with a space so that the whole can follow an element name directly. A test
// that uses a further prefix needs it declared here.
inline constexpr const char* kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
    R"( xmlns:asvg="http://schemas.microsoft.com/office/drawing/2016/SVG/main")"
    R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:w10="urn:schemas-microsoft-com:office:word")"
    R"( xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")"
    R"( xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml")";

// A part whose root element `root` binds every prefix the tests use.
inline std::string partXml(const std::string& root, const std::string& content) {
    // root is written into both the opening and the closing tag, so it must be a bare element name
    // without attributes. content goes in unescaped.
    return "<" + root + kNamespaces + ">" + content + "</" + root + ">";
}

inline std::string bodyXml(const std::string& body) { return partXml("w:document", "<w:body>" + body + "</w:body>"); }

// type is only the last segment of the relationship URI, such as "header" or "image". An empty
// mode leaves TargetMode out, which by the packaging standard means a target inside the package.
inline std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                                const std::string& mode = "") {
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           type + "\" Target=\"" + target + "\"" + (mode.empty() ? "" : " TargetMode=\"" + mode + "\"") + "/>";
}

// The text is not escaped, so a caller has to write & and < as entities.
inline std::string paragraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// The first 33 bytes of a PNG (signature and a valid IHDR chunk), then `extra` zero bytes.
inline nolvar::test::Bytes pngBytes(std::uint32_t width, std::uint32_t height, std::size_t extra = 0) {
    nolvar::test::Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian: a width of 258 is written as 0, 0, 1, 2.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    // Together with the 8 bytes of width and height these fill the 13 that the chunk length above
    // declares.
    for (std::uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
    // A chunk's checksum covers its type and data but not its length. Skipping 8 bytes of
    // signature and 4 of length gives 12, and 4 of type plus 13 of data gives 17.
    const uLong crc = crc32(0, b.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(crc >> shift));
    b.resize(b.size() + extra, 0);
    return b;
}

// The outcome of one import in plain values. After a failure error is set, doc is null and
// warnings is empty, so a test should look at error before it reads doc.
struct Imported {
    Json doc;
    std::vector<std::string> warnings;
    std::string error;

    // The whole text has to match; a part of a warning is not enough.
    bool hasWarning(const std::string& text) const {
        for (const std::string& w : warnings)
            if (w == text) return true;
        return false;
    }
    // Blocks carrying the member (e.g. "hf", "fn"), in body order.
    std::vector<Json> blocksWith(const char* member) const {
        std::vector<Json> out;
        for (const Json& block : doc["body"].arrayRef())
            if (block.find(member)) out.push_back(block);
        return out;
    }
    // Every block id is given once.
    bool idsUnique() const {
        // insert tells through second whether the id was new, so the walk ends at the first
        // repeat.
        std::set<std::string> seen;
        for (const Json& block : doc["body"].arrayRef())
            if (!seen.insert(block["id"].asString()).second) return false;
        return true;
    }
};

// The document is turned into JSON, so tests check the saved form and not the model's own types.
// value() is reached only once ok() has held.
inline Imported importPackage(const std::string& package) {
    core::Result<io::LoadedDocument> result = importDocx(package, "p.docx");
    if (!result.ok()) return {Json(), {}, result.error()};
    return {model::documentToJson(result.value().document), result.value().warnings, ""};
}

// The text of a block's text runs joined.
inline std::string textOf(const Json& block) {
    // Runs of another kind add nothing, not even a space, so the words on either side of one are
    // joined directly.
    std::string text;
    for (const Json& run : block["runs"].arrayRef())
        if (run["t"].asString() == "text") text += run["text"].asString();
    return text;
}

} // namespace nolvar::docx::test
