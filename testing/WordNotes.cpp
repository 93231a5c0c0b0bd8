#include "testing/WordNotes.h"

#include "testing/ZipBuilder.h"

#include <initializer_list>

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

struct Part {
    const char* name;
    std::string text;
};

std::string package(const std::string& body, std::initializer_list<Part> parts) {
    ZipBuilder zip;
    zip.text("[Content_Types].xml",
             std::string(kDeclaration) +
                 R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                 R"(<Override PartName="/word/document.xml" ContentType="application/)"
                 R"(vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
    zip.text("word/document.xml",
             std::string(kDeclaration) + "<w:document" + kWordNamespace + "<w:body>" + body + "</w:body></w:document>", 1);
    for (const Part& part : parts) zip.text(part.name, part.text, 1);
    return zip.finishText();
}

std::string package(const std::string& body) { return package(body, {}); }

std::string commentRange(int id, const std::string& text) {
    const std::string number = std::to_string(id);
    return R"(<w:commentRangeStart w:id=")" + number + R"("/><w:r><w:t>)" + text + R"(</w:t></w:r><w:commentRangeEnd w:id=")" +
           number + R"("/>)";
}

std::string comment(int id, const std::string& text) {
    return R"(<w:comment w:id=")" + std::to_string(id) + R"(" w:author="Ana" w:date="2024-01-01T00:00:00Z"><w:p><w:r><w:t>)" +
           text + "</w:t></w:r></w:p></w:comment>";
}

std::string footnoteReference(int id) {
    return R"(<w:r><w:footnoteReference w:id=")" + std::to_string(id) + R"("/></w:r>)";
}

std::string footnote(int id, const std::string& text) {
    return R"(<w:footnote w:id=")" + std::to_string(id) + R"("><w:p><w:r><w:t>)" + text + "</w:t></w:r></w:p></w:footnote>";
}

std::string partOf(const char* root, const std::string& content) {
    return std::string(kDeclaration) + "<w:" + root + kWordNamespace + content + "</w:" + root + ">";
}

// `paragraphs` short paragraphs, the content of a header or footer part.
std::string headerFooterParagraphs(int paragraphs) {
    std::string content;
    for (int i = 0; i < paragraphs; ++i)
        content += "<w:p><w:r><w:t>" + wordsOf(12) + " " + std::to_string(i) + "</w:t></w:r></w:p>";
    return content;
}

// The relationship of the main part to its header or footer part, and the section that names it.
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string headerFooterRelationships(const char* kind) {
    return std::string(kDeclaration) + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           R"(<Relationship Id="rIdPart" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" + kind +
           R"(" Target=")" + kind + R"(1.xml"/></Relationships>)";
}

std::string sectionNaming(const char* kind) {
    return std::string(R"(<w:sectPr xmlns:r=")") + kRelationshipsNamespace + R"("><w:)" + kind +
           R"(Reference w:type="default" r:id="rIdPart"/><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)";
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
    return package(body, {{"word/comments.xml", part + "</w:comments>"}});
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
    return package(body, {{"word/footnotes.xml", part + "</w:footnotes>"}});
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

std::string wordLinksDocument(int paragraphs) {
    std::string body;
    std::string relationships = std::string(kDeclaration) +
                                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (int i = 0; i < paragraphs; ++i) {
        const std::string id = std::to_string(i);
        body += R"(<w:p xmlns:r=")" + std::string(kRelationshipsNamespace) + R"("><w:hyperlink r:id="rL)" + id +
                R"("><w:r><w:t>enlace )" + id + "</w:t></w:r></w:hyperlink></w:p>";
        relationships += R"(<Relationship Id="rL)" + id +
                         R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" )"
                         R"(Target="https://example.org/)" + id + R"(" TargetMode="External"/>)";
    }
    return package(body, {{"word/_rels/document.xml.rels", relationships + "</Relationships>"}});
}

std::string wordHeaderFooterDocument(int paragraphs, HeaderOrFooter which) {
    const char* kind = which == HeaderOrFooter::Header ? "header" : "footer";
    const std::string partName = std::string("word/") + kind + "1.xml";
    return package("<w:p><w:r><w:t>texto</w:t></w:r></w:p>" + sectionNaming(kind),
                   {{"word/_rels/document.xml.rels", headerFooterRelationships(kind)},
                    {partName.c_str(), partOf(which == HeaderOrFooter::Header ? "hdr" : "ftr", headerFooterParagraphs(paragraphs))}});
}

std::string wordMixedDocument(int items) {
    const std::string text = wordsOf(120);
    std::string body;
    std::string notes;
    std::string comments;
    for (int i = 1; i <= items; ++i) {
        body += "<w:p>" + commentRange(i, "p") + footnoteReference(i) + "</w:p>";
        notes += footnote(i, text);
        comments += comment(i, text);
    }
    body += R"(<w:tbl><w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/></w:tblGrid>)";
    for (int r = 0; r < items; ++r)
        body += R"(<w:tr><w:tc><w:p><w:r><w:t>fila )" + std::to_string(r) +
                R"(</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>)" + wordsOf(30) + "</w:t></w:r></w:p></w:tc></w:tr>";
    body += "</w:tbl><w:p/>" + sectionNaming("header");
    return package(body, {{"word/_rels/document.xml.rels", headerFooterRelationships("header")},
                          {"word/header1.xml", partOf("hdr", headerFooterParagraphs(items))},
                          {"word/footnotes.xml", partOf("footnotes", notes)},
                          {"word/comments.xml", partOf("comments", comments)}});
}

} // namespace nolvar::test
