// The benchmarks' book: deterministic Spanish Markdown that pandoc turns into a Word document,
// so every run and every machine measures the same bytes. Chapters and sections, paragraphs of
// 40 to 70 words with emphasis, footnotes, bulleted and numbered lists (nested when asked),
// 30-row tables and generated pictures; one word is planted in the body (paragraphs, list items and table cells,
// never notes, headings or captions) for outputs to be checked by counting it.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "bench/BenchRun.h"
#include "bench/PngPicture.h"
#include "testing/Scratch.h"

namespace nolvar::bench {

inline constexpr const char* kPlanted = "Zanahoria";

// Where the book's parts fall, counted in body paragraphs: part X comes after paragraph p when
// p % xEvery == xAt. Pictures stop after `pictures`.
struct BookShape {
    int words = 190000;
    int notesEvery = 9, notesAt = 4;
    int listsEvery = 13, listsAt = 6;
    int tablesEvery = 120, tablesAt = 60;
    int pictures = 0, picturesEvery = 120, picturesAt = 30;
    // Levels of each list: every item below the top level holds two items of the next level,
    // numbered under bullets and bulleted under numbers.
    int listDepth = 1;
};

// The shape that bench_pdf and bench_layout lay out: about 500 A4 pages, about 1,100 footnotes,
// 13 tables and 25 pictures.
inline BookShape richBook() {
    BookShape shape;
    shape.words = 210000;
    shape.notesEvery = 3;
    shape.notesAt = 1;
    shape.tablesEvery = 260;
    shape.tablesAt = 130;
    shape.pictures = 25;
    return shape;
}

// The table- and list-heavy book of bench_docx: a table every 10 paragraphs, a list of three
// levels every 4, a footnote every 3 paragraphs; about 120,000 words.
inline BookShape tableAndListBook() {
    BookShape shape;
    shape.words = 120000;
    shape.notesEvery = 3;
    shape.notesAt = 2;
    shape.listsEvery = 4;
    shape.listsAt = 1;
    shape.listDepth = 3;
    shape.tablesEvery = 10;
    shape.tablesAt = 5;
    return shape;
}

struct BookText {
    std::string markdown;
    int planted = 0; // in the body
    int notes = 0, tables = 0, pictures = 0;
};

// The picture files the Markdown names, fig1.png ... figN.png.
inline std::string pictureName(int n) { return "fig" + std::to_string(n) + ".png"; }

inline BookText bookMarkdown(const BookShape& shape) {
    static const char* words[] = {"el", "la", "de", "que", "y", "en", "un", "una", "los", "por", "con", "para",
                                  "más", "pero", "también", "años", "desde", "según", "corazón", "canción", "mañana",
                                  "pequeño", "árbol", "jardín", "ciudad", "montaña", "río", "música", "teléfono",
                                  "biblioteca", "universidad", "información", "educación", "pingüino", "búsqueda",
                                  "fácil", "después", "además", "historia", "gobierno", "economía", "sociedad"};
    constexpr unsigned kWordCount = sizeof words / sizeof words[0];
    std::uint32_t state = 20261212;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    BookText book;
    auto sentence = [&](int n, bool plant, int& count) {
        std::string s;
        for (int w = 0; w < n; ++w) {
            const bool planted = plant && next() % 150 == 0;
            std::string word = planted ? kPlanted : words[next() % kWordCount];
            book.planted += planted;
            if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            const unsigned style = next() % 40;
            if (style == 0) word = "**" + word + "**";
            else if (style == 1) word = "*" + word + "*";
            s += word;
            s += w + 1 == n ? "." : " ";
        }
        count += n;
        return s;
    };
    std::string& md = book.markdown;
    std::string notes;
    int count = 0, paragraph = 0;
    // Four spaces per level put an item inside the item above it, under numbers and bullets alike.
    const auto list = [&](const auto& self, int level, bool ordered, int items) -> void {
        const std::string indent(4 * static_cast<std::size_t>(level), ' ');
        for (int i = 0; i < items; ++i) {
            md += indent + (ordered ? std::to_string(i + 1) + ". " : std::string("- ")) + sentence(8, true, count) + "\n";
            if (level + 1 < shape.listDepth) self(self, level + 1, !ordered, 2);
        }
    };
    while (count < shape.words) {
        if (paragraph % 60 == 0) md += "# Capítulo " + std::to_string(paragraph / 60 + 1) + "\n\n";
        else if (paragraph % 20 == 0) md += "## Sección " + std::to_string(paragraph / 20 + 1) + "\n\n";
        md += sentence(40 + static_cast<int>(next() % 31), true, count);
        if (paragraph % shape.notesEvery == shape.notesAt) {
            const std::string label = "n" + std::to_string(++book.notes);
            md += "[^" + label + "]";
            notes += "[^" + label + "]: " + sentence(12, false, count) + "\n\n";
        }
        md += "\n\n";
        if (paragraph % shape.listsEvery == shape.listsAt) {
            list(list, 0, paragraph % 2 == 0, 5);
            md += "\n";
        }
        if (paragraph % shape.tablesEvery == shape.tablesAt) {
            ++book.tables;
            md += "| Año | Ciudad | Valor | Nota |\n|---|---|---|---|\n";
            for (int r = 0; r < 30; ++r)
                md += "| " + std::to_string(1990 + r) + " | " + words[next() % kWordCount] + " | " +
                      std::to_string(next() % 10000) + " | " + sentence(3, true, count) + " |\n";
            md += "\n";
        }
        if (book.pictures < shape.pictures && paragraph % shape.picturesEvery == shape.picturesAt) {
            ++book.pictures;
            md += "![Figura " + std::to_string(book.pictures) + ": vista de la ciudad](" + pictureName(book.pictures) +
                  "){width=12cm}\n\n";
        }
        ++paragraph;
    }
    md += notes;
    return book;
}

// Turns pandoc's default reference document into one whose pages are A4 with 2.54 cm margins and
// a header that numbers them ("Página N", right-aligned, through a PAGE field): pandoc copies the
// reference's section properties and header into the document it writes, so both programs read
// the page from the file itself. Run: python3 reference.py <default.docx> <out.docx>
inline const char* const kMakeReference = R"py(
import sys, zipfile
W = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
header = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr %s><w:p><w:pPr><w:jc w:val="right"/></w:pPr>'
          '<w:r><w:t xml:space="preserve">Página </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>'
          '<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>'
          '<w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p></w:hdr>') % W
section = ('<w:sectPr><w:headerReference w:type="default" r:id="rIdPageHeader"/>'
           '<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" '
           'w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>')
relation = ('<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" '
            'Id="rIdPageHeader" Target="header1.xml" /></Relationships>')
override = ('<Override PartName="/word/header1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml" /></Types>')
edits = {'word/document.xml': [('<w:sectPr />', section)],
         'word/_rels/document.xml.rels': [('</Relationships>', relation)],
         '[Content_Types].xml': [('</Types>', override)]}
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as out:
    for item in source.infolist():
        data = source.read(item.filename)
        for old, new in edits.get(item.filename, []):
            text = data.decode('utf-8')
            if old not in text:
                sys.exit('reference.py: no %s in %s' % (old, item.filename))
            data = text.replace(old, new).encode('utf-8')
        out.writestr(item.filename, data)
    out.writestr('word/header1.xml', header)
)py";

// Writes `name`.docx into `dir` (beside its Markdown, pictures and reference document), made by
// pandoc from the book of `shape` on A4 pages with 2.54 cm margins and numbered headers. The book's
// text, or nothing (with a line printed) when a step fails.
inline std::optional<BookText> writeBookDocx(const std::filesystem::path& dir, const BookShape& shape,
                                             const std::string& name = "book") {
    BookText book = bookMarkdown(shape);
    nolvar::test::writeFile(dir / (name + ".md"), book.markdown);
    for (int p = 1; p <= book.pictures; ++p) {
        const auto png = pngPicture(static_cast<std::uint32_t>(p), 480, 320);
        nolvar::test::writeFile(dir / pictureName(p), std::span<const std::uint8_t>(png));
    }
    nolvar::test::writeFile(dir / "reference.py", kMakeReference);
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const auto step = [&](const char* what, const std::vector<std::string>& argv) {
        const Outcome o = runProgram(argv, dir);
        if (o.code != 0) std::printf("cannot %s (exit code %d): %s\n", what, o.code, o.err.c_str());
        return o.code == 0;
    };
    if (!step("get pandoc's reference document",
              {"sh", "-c", "pandoc --print-default-data-file reference.docx > default-reference.docx"}) ||
        !step("set the reference document's page", {python, "reference.py", "default-reference.docx", "reference.docx"}) ||
        !step("make the book with pandoc",
              {"pandoc", name + ".md", "--reference-doc", "reference.docx", "-o", name + ".docx"}))
        return std::nullopt;
    return book;
}

// The rich book of the PDF and layout benchmarks, written into `dir` as book.docx and described
// on one line; nothing when a step fails.
inline std::optional<BookText> writeRichBookAndSay(const std::filesystem::path& dir) {
    std::optional<BookText> book = writeBookDocx(dir, richBook());
    if (!book) return std::nullopt;
    std::printf("\nthe book: %.1f MB .docx made by pandoc from %.1f MB of Markdown; %d footnotes, %d tables, "
                "%d pictures, a header \"Página N\"; A4, margins 2.54 cm, set in the .docx\n",
                static_cast<double>(std::filesystem::file_size(dir / "book.docx")) / 1e6, book->markdown.size() / 1e6,
                book->notes, book->tables, book->pictures);
    return book;
}

} // namespace nolvar::bench
