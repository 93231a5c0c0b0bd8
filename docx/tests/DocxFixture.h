// Word packages built in memory for the import tests.
#pragma once

#include "core/Json.h"
#include "docx/DocxImporter.h"
#include "docx/WordDefaults.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nolvar::docx::test {

using core::Json;
using Parts = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kContentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";

// A document part whose root binds the prefixes the tests use.
inline std::string documentXml(const std::string& body, const std::string& beforeBody = "") {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
           R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
           R"(xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math" )"
           R"(xmlns:x="urn:example:other">)" +
           beforeBody + "<w:body>" + body + "</w:body></w:document>";
}

inline std::string relationshipsXml(const std::string& entries) {
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + entries +
           "</Relationships>";
}

inline std::string packageOf(const std::string& document, Parts extra = {}) {
    Parts parts = {{"[Content_Types].xml", kContentTypes}, {"word/document.xml", document}};
    for (auto& part : extra) parts.push_back(std::move(part));
    return nolvar::test::zipOf(parts);
}

// Block ids of the body and of every nested block list, each seen once.
inline bool blockIdsUnique(const Json& doc) {
    std::set<std::string> seen;
    bool unique = true;
    const auto visit = [&](const Json& list) {
        for (const Json& block : list.arrayRef()) {
            const Json* id = block.find("id");
            if (id && id->isString() && !seen.insert(id->stringRef()).second) unique = false;
        }
    };
    visit(doc["body"]);
    for (const Json& note : doc["footnotes"].arrayRef()) visit(note["blocks"]);
    return unique;
}

// A package whose body is `body` followed by empty section properties.
inline std::string packageWithBody(const std::string& body) { return packageOf(documentXml(body + "<w:sectPr/>")); }

// ASCII text as UTF-16LE with its byte-order mark.
inline std::string utf16le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// An importer over a package, with word/document.xml parsed, its relationships, theme, styles
// and settings read, as the driver leaves it just before the body walk.
struct ReadBody {
    std::unique_ptr<io::ZipReader> zip;
    std::unique_ptr<DocxImporter> importer;
    std::vector<Json> blocks;

    explicit ReadBody(const std::string& body, Parts extra = {}, const std::string& beforeBody = "") {
        zip = io::ZipReader::open(packageOf(documentXml(body, beforeBody), std::move(extra)));
        importer = std::make_unique<DocxImporter>(zip.get(), "t.docx");
        const io::XmlNode* root = importer->readPartXml("word/document.xml");
        EXPECT_NE(root, nullptr);
        importer->rels = importer->readRelationships("word/document.xml");
        importer->theme = defaultThemeJson();
        importer->readTheme();
        importer->styles = importer->readStyles(importer->readPartXml("word/styles.xml"));
        importer->readSettings();
        importer->readComments();
        if (root) blocks = importer->readBody(*root);
    }

    const std::vector<std::string>& warnings() const { return importer->warnings.texts; }
    Json runs(std::size_t block = 0) const { return blocks.at(block)["runs"]; }
};

inline std::string stylesXml(const std::string& styles) {
    return R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" + styles +
           "</w:styles>";
}

} // namespace nolvar::docx::test
