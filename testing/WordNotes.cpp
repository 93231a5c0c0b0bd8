#include "testing/WordNotes.h"

#include "testing/ZipBuilder.h"

namespace nolvar::test {
namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr const char* kWordNamespace = R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)";

// Ordinary words up to `characters` letters and spaces.
std::string wordsOf(std::size_t characters) {
    static const char* const words[] = {"la", "nota", "explica", "con", "detalle", "cada", "una", "de",
                                        "las", "fuentes", "citadas", "en", "el", "texto", "principal"};
    std::string text;
    for (std::size_t w = 0; text.size() < characters; ++w) text += std::string(w ? " " : "") + words[w % 15];
    text.resize(characters);
    return text;
}

std::string package(const std::string& body, const char* partName = nullptr, const std::string& part = {}) {
    ZipBuilder zip;
    zip.text("[Content_Types].xml",
             std::string(kDeclaration) +
                 R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                 R"(<Override PartName="/word/document.xml" ContentType="application/)"
                 R"(vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
    zip.text("word/document.xml",
             std::string(kDeclaration) + "<w:document" + kWordNamespace + "<w:body>" + body + "</w:body></w:document>", 1);
    if (partName) zip.text(partName, part, 1);
    return zip.finishText();
}

} // namespace

std::string wordCommentsDocument(int comments, std::size_t characters) {
    const std::string text = wordsOf(characters);
    std::string body;
    std::string part = std::string(kDeclaration) + "<w:comments" + kWordNamespace;
    for (int i = 0; i < comments; ++i) {
        const std::string id = std::to_string(i);
        body += R"(<w:p><w:commentRangeStart w:id=")" + id + R"("/><w:r><w:t>p</w:t></w:r><w:commentRangeEnd w:id=")" +
                id + R"("/></w:p>)";
        part += R"(<w:comment w:id=")" + id + R"(" w:author="Ana" w:date="2024-01-01T00:00:00Z"><w:p><w:r><w:t>)" + text +
                "</w:t></w:r></w:p></w:comment>";
    }
    return package(body, "word/comments.xml", part + "</w:comments>");
}

std::string wordFootnotesDocument(int notes, std::size_t characters) {
    const std::string text = wordsOf(characters);
    std::string body;
    std::string part = std::string(kDeclaration) + "<w:footnotes" + kWordNamespace;
    for (int i = 1; i <= notes; ++i) {
        const std::string id = std::to_string(i);
        body += R"(<w:p><w:r><w:t>p</w:t></w:r><w:r><w:footnoteReference w:id=")" + id + R"("/></w:r></w:p>)";
        part += R"(<w:footnote w:id=")" + id + R"("><w:p><w:r><w:t>)" + text + "</w:t></w:r></w:p></w:footnote>";
    }
    return package(body, "word/footnotes.xml", part + "</w:footnotes>");
}

std::string wordTableDocument(int rows) {
    static const char* const run =
        R"(<w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/>%s<w:sz w:val="18"/></w:rPr><w:t xml:space="preserve">)";
    auto runOf = [](const char* look, const std::string& text) {
        std::string out(run);
        out.replace(out.find("%s"), 2, look);
        return out + text + "</w:t></w:r>";
    };
    std::string body = R"(<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/></w:tblPr><w:tblGrid>)";
    for (int c = 0; c < 4; ++c) body += R"(<w:gridCol w:w="1800"/>)";
    body += "</w:tblGrid>";
    for (int r = 0; r < rows; ++r) {
        body += R"(<w:tr><w:trPr><w:trHeight w:val="300"/></w:trPr>)";
        for (int c = 0; c < 4; ++c) {
            body += R"(<w:tc><w:tcPr><w:tcW w:w="1800" w:type="dxa"/><w:shd w:val="clear" w:color="auto" w:fill=")";
            body += (r + c) % 2 ? "FFFFFF" : "D9E2F3";
            body += R"("/><w:tcBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/>)"
                    R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/></w:tcBorders>)"
                    R"(<w:vAlign w:val="center"/></w:tcPr><w:p><w:pPr><w:spacing w:before="0" w:after="0"/>)"
                    R"(<w:jc w:val="center"/></w:pPr>)";
            body += runOf(R"(<w:b/><w:color w:val="1F3864"/>)", "R" + std::to_string(r));
            body += runOf(R"(<w:i/><w:color w:val="C00000"/>)", " c" + std::to_string(c) + " ");
            if (c == 0) body += runOf(R"(<w:u w:val="single"/>)", "x");
            body += "</w:p></w:tc>";
        }
        body += "</w:tr>";
    }
    return package(body + "</w:tbl><w:p/>");
}

} // namespace nolvar::test
