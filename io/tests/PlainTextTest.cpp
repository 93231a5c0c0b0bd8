#include "io/PlainText.h"
#include "model/RecordBytes.h"

#include "core/Unicode.h"
#include "model/Build.h"

#include <gtest/gtest.h>

namespace nolvar::io {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PlainTextDecode, ChoosesUtf16Utf8OrWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"UTF-16LE with BOM", std::string("\xFF\xFE" "A\0\xE9\0", 6), u"A\u00E9"},
        {"UTF-16BE with BOM", std::string("\xFE\xFF\0A\x20\xAC", 6), u"A\u20AC"},
        {"odd trailing byte ignored", std::string("\xFF\xFE" "a\0b\0c", 7), u"ab"},
        {"lone surrogate passes", std::string("\xFF\xFE\x00\xD8", 4), std::u16string(1, char16_t(0xD800))},
        {"UTF-16 BOM only", "\xFF\xFE", u""},
        {"UTF-8", "ca\xC3\xB1" "a", u"ca\u00F1a"},
        {"UTF-8 BOM is dropped", "\xEF\xBB\xBFhola", u"hola"},
        {"empty", "", u""},
        {"Windows-1252 quotes", "\x93H\x94", u"\u201CH\u201D"},
        {"Latin-1 letters", "caf\xE9", u"caf\u00E9"},
        {"unassigned Windows-1252 bytes", "\x81\x8D\x8F\x90\x9D\x80", u"\u0081\u008D\u008F\u0090\u009D\u20AC"},
        {"BOM then invalid UTF-8", "\xEF\xBB\xBF\xE9", u"\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = decodeText(bytesOf(c.bytes));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
}

TEST(PlainTextDecode, NulByteWithinTheProbeMeansNotText) {
    struct Case {
        const char* name;
        std::string prefix;
        std::size_t nulOffset; // within the text after any UTF-8 BOM
        bool isText;
    };
    const Case cases[] = {
        {"UTF-16LE without BOM", "", 1, false},
        {"last probed byte", "", 8191, false},
        {"first byte past the probe", "", 8192, true},
        {"offset counted after a UTF-8 BOM", "\xEF\xBB\xBF", 8191, false},
        {"past the probe after a UTF-8 BOM", "\xEF\xBB\xBF", 8192, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body(9000, 'a');
        body[c.nulOffset] = '\0';
        EXPECT_EQ(decodeText(bytesOf(c.prefix + body)).has_value(), c.isText);
    }
}

// One line per paragraph: "id:" then its runs, text as is, tab as <tab>, a break as <type>.
std::string describe(const model::Document& document) {
    std::string out;
    for (const model::Block& block : document.blocks) {
        out += block.id + ":";
        for (const model::Inline& run : block.runs) {
            if (run.kind == model::InlineKind::Text) out += "[" + core::utf16ToUtf8(run.text) + "]";
            else if (run.kind == model::InlineKind::Tab) out += "<tab>";
            else if (run.kind == model::InlineKind::Break) out += "<" + run.breakType + ">";
        }
        out += "\n";
    }
    return out;
}

TEST(PlainTextImport, SplitsParagraphsAndRuns) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"empty text", u"", "b1:\n"},
        {"one line break at the end", u"a\n", "b1:[a]\n"},
        {"two line breaks at the end", u"a\n\n", "b1:[a]\nb2:\n"},
        {"CR LF, lone CR and lone LF", u"a\r\nb\rc\nd", "b1:[a]\nb2:[b]\nb3:[c]\nb4:[d]\n"},
        {"LF then CR ends two", u"a\n\rb", "b1:[a]\nb2:\nb3:[b]\n"},
        {"tab splits runs", u"a\tb", "b1:[a]<tab>[b]\n"},
        {"form feed is a page break", u"a\fb\nc", "b1:[a]<page>[b]\nb2:[c]\n"},
        {"control characters dropped", std::u16string(u"\0a\vb\x1B\x7F\uFEFFc", 8), "b1:[abc]\n"},
        {"NEL and line separator stay", u"a\u0085b\u2028", "b1:[a\u0085b\u2028]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const model::Document document = importPlainText(c.text);
        EXPECT_EQ(describe(document), c.expected);
        EXPECT_EQ(document.name, "Documento1.docx");
        ASSERT_EQ(document.sections.size(), 1u);
        for (const model::Block& block : document.blocks) {
            EXPECT_EQ(block.sec, document.sections[0].id);
            EXPECT_EQ(block.style, std::optional<std::string>("Normal"));
            for (const model::Inline& run : block.runs) EXPECT_TRUE(run.charProps.isNull());
        }
    }
}

// A body with every kind of block that the export writes or skips.
model::Document exportFixture() {
    model::Document document;
    auto paragraph = [](std::string id, std::vector<model::Inline> runs) {
        model::Block block = model::makeParagraph(std::move(id), "sec1", "Normal");
        block.runs = std::move(runs);
        return block;
    };
    auto text = [](std::u16string t) { return model::makeText(std::move(t), core::Json()); };

    model::Inline deleted = text(u"borrado");
    deleted.charProps = core::Json::object({{"del", true}});
    model::Inline field;
    field.kind = model::InlineKind::Field;
    field.t = "field";
    field.text = u"7";
    model::Inline image;
    image.kind = model::InlineKind::Image;
    image.t = "image";
    image.rid = "img1";
    document.blocks.push_back(paragraph(
        "b1", {text(u"Hola"), model::makeTab(), deleted, text(u"mundo"), model::makeBreak("page"),
               text(u"p."), field, image, model::makeBreak("line"), text(u"fin")}));

    model::Block header = paragraph("h1", {text(u"Cabecera")});
    header.hf = model::HeaderFooterRef{};
    document.blocks.push_back(header);

    model::Block table;
    table.kind = model::BlockKind::Table;
    table.t = "table";
    table.id = "t1";
    model::TableRow first, second;
    first.cells.resize(3);
    second.cells.resize(3);
    second.cells[1].merged = true;                 // spanned horizontally
    second.cells[2].merged = true;                 // continues a vertical merge
    second.cells[2].vMerge = std::string("continue");
    table.table.rows = {first, second};
    document.blocks.push_back(table);
    auto cellParagraph = [&](std::string id, int row, int col, std::vector<model::Inline> runs) {
        model::Block block = paragraph(std::move(id), std::move(runs));
        block.cell = model::CellRef{"t1", row, col, core::Json()};
        return block;
    };
    document.blocks.push_back(cellParagraph("c1", 0, 0, {text(u"a")}));
    document.blocks.push_back(cellParagraph("c2", 0, 1, {text(u"b"), model::makeTab(), text(u"c")}));
    document.blocks.push_back(cellParagraph("c3", 0, 1, {text(u"d"), model::makeBreak("line"), text(u"e")}));
    document.blocks.push_back(cellParagraph("c4", 1, 0, {text(u"f")}));
    model::Block otherTable = cellParagraph("c5", 1, 2, {text(u"otra tabla")});
    otherTable.cell->tableId = "t9";
    document.blocks.push_back(otherTable);

    model::Block diagram;
    diagram.kind = model::BlockKind::SmartArt;
    diagram.t = "smartart";
    diagram.id = "d1";
    auto parsed = core::Json::parse(R"({"items": [
        {"text": "Uno", "children": [{"text": " Dos ", "children": [{"text": "Tres"}]}]},
        {"text": "   ", "children": [{"text": "Hijo"}]},
        5,
        {"text": 12}
    ]})");
    diagram.extras = parsed.take();
    document.blocks.push_back(diagram);

    model::Block note1 = paragraph("n1", {text(u"Nota uno")});
    note1.fn = model::NoteRef{"1", "footnote", 1, core::Json()};
    model::Block note2 = paragraph("n2", {text(u"Nota dos")});
    note2.fn = model::NoteRef{"2", "endnote", 1, core::Json()};
    document.blocks.push_back(note1);
    document.blocks.push_back(paragraph("b2", {}));
    document.blocks.push_back(note2);
    return document;
}

// The budget an open checks is counted before the import; it must be what the command then
// charges for the document the import makes, or a text would be built whole and refused after.
TEST(PlainTextImport, RecordCountMatchesWhatTheImportMakes) {
    const std::u16string longLine(40, u'x');
    const std::u16string texts[] = {
        u"", u"hola", u"\t\t\t", u"\n\n\r\n\r", u"a\tb\fc\x01\n\nd\t", u"\x01\x02\t\uFEFF",
        u"uno\r\ndos\rtres\n", u"\f", u"x\x7Fy\tz", u"ocho car\nsiete c\n",
        longLine + u"\t" + longLine + u"\f\t" + longLine + u"\n\n" + longLine,
        u"p\u00E1rrafo con acentos y m\u00E1s de siete\r\n\U0001F600\U0001F600\U0001F600\U0001F600",
    };
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(core::utf16ToUtf8(text));
        EXPECT_EQ(plainTextRecordBytes(text), model::documentRecordBytes(importPlainText(text)));
    }
}

// UTF-8 files are imported without a UTF-16 copy of the whole text; the document and the
// counted budget must be those of the UTF-16 import of the same bytes.
TEST(PlainTextImport, Utf8ImportEqualsTheDecodedImport) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"ASCII lines", "uno\ndos\r\ntres\rcuatro\n"},
        {"two and three byte letters", "ca\xC3\xB1" "a \xE2\x82\xAC\n\xC3\xA1rbol"},
        {"four byte letters make surrogate pairs", "a\xF0\x9F\x98\x80" "b\t\xF4\x8F\xBF\xBF"},
        {"leading BOM dropped", "\xEF\xBB\xBFhola\nmundo"},
        {"BOM inside a line dropped, the line kept whole", "ab\xEF\xBB\xBF" "cd\n\xEF\xBB\xBF"},
        {"other EF letters stay", "\xEF\x80\x80\xEF\xBB\xBE\xEF\xBF\xBF"},
        {"controls split a stretch but not the run", "a\x01" "b\x1B" "c\x7F" "d\te\x02"},
        {"control then line end", "a\x01\nb"},
        {"NEL and line separator stay", "a\xC2\x85" "b\xE2\x80\xA8"},
        {"tabs, form feeds and blank lines", "\t\t\f\n\n\r\n\r"},
        {"only a BOM", "\xEF\xBB\xBF\xEF\xBB\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto utf8 = utf8TextOf(bytesOf(c.bytes));
        ASSERT_TRUE(utf8.has_value());
        const auto decoded = decodeText(bytesOf(c.bytes));
        ASSERT_TRUE(decoded.has_value());
        const model::Document direct = importPlainTextUtf8(*utf8);
        const model::Document viaUtf16 = importPlainText(*decoded);
        EXPECT_EQ(describe(direct), describe(viaUtf16));
        EXPECT_TRUE(direct.blocks == viaUtf16.blocks);
        EXPECT_EQ(plainTextRecordBytesUtf8(*utf8), plainTextRecordBytes(*decoded));
    }
}

TEST(PlainTextDecode, Utf8TextOnlyForWhatDecodesAsUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"plain UTF-8", "ca\xC3\xB1" "a", "ca\xC3\xB1" "a"},
        {"BOM left out", "\xEF\xBB\xBFhola", "hola"},
        {"empty", "", ""},
        {"UTF-16 BOM", std::string("\xFF\xFE" "a\0", 4), std::nullopt},
        {"NUL in the probe", std::string("a\0b", 3), std::nullopt},
        {"Windows-1252", "caf\xE9", std::nullopt},
        {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
        {"overlong", "\xC0\xAF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto utf8 = utf8TextOf(bytesOf(c.bytes));
        ASSERT_EQ(utf8.has_value(), c.text.has_value());
        if (utf8) {
            EXPECT_EQ(std::string(*utf8), *c.text);
        }
    }
}

TEST(PlainTextExport, FlattensBodyTablesDiagramsAndNotes) {
    const std::u16string expected =
        u"Hola\tmundo\fp.7\nfin\n"
        u"a\tb c d e\t\n"
        u"f\t\n"
        u"Uno\n\tDos\n\t\tTres\n\tHijo\n12\n"
        u"\n"
        u"\n"
        u"Nota uno\n"
        u"Nota dos\n";
    EXPECT_EQ(exportPlainText(exportFixture()), expected);
}

TEST(PlainTextExport, SmallDocuments) {
    model::Document empty;
    empty.blocks.push_back(model::makeParagraph("b1", "sec1", "Normal"));
    EXPECT_EQ(exportPlainText(empty), u"\n");

    model::Document nothing;
    EXPECT_EQ(exportPlainText(nothing), u"");

    // Import and export agree on ordinary text.
    const std::u16string text = u"Uno\tdos\n\nTres\fcuatro\n";
    EXPECT_EQ(exportPlainText(importPlainText(text)), text);
}

TEST(PlainTextExport, OnlyBreakRunsEndLines) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string line;
    };
    const Case cases[] = {
        {"line feed", u"uno\ndos", u"uno dos"},
        {"carriage return", u"uno\rdos", u"uno dos"},
        {"CR LF is one space", u"uno\r\ndos", u"uno dos"},
        {"LF CR are two", u"uno\n\rdos", u"uno  dos"},
        {"at both ends", u"\nuno\r", u" uno "},
        {"other controls stay", u"a\tb\fc", u"a\tb\fc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Block paragraph = model::makeParagraph("b1", "sec1", "Normal");
        paragraph.runs.push_back(model::makeText(c.text, core::Json()));
        paragraph.runs.push_back(model::makeBreak("line"));
        paragraph.runs.push_back(model::makeText(c.text, core::Json()));
        EXPECT_EQ(paragraphPlainText(paragraph), c.line + u"\n" + c.line);
        model::Document document;
        document.blocks.push_back(paragraph);
        EXPECT_EQ(exportPlainText(document), c.line + u"\n" + c.line + u"\n");
    }
}

TEST(PlainTextExport, DiagramNestingStopsBelowDepth65) {
    // 70 levels, each with text "x": lines for depths 0..64 only.
    core::Json items = core::Json::array();
    for (int level = 0; level < 70; ++level) {
        core::Json item = core::Json::object({{"text", "x"}});
        item.set("children", std::move(items));
        items = core::Json::array();
        items.push(std::move(item));
    }
    std::u16string out;
    smartArtPlainText(items, 0, out);
    std::size_t lines = 0;
    for (char16_t unit : out) lines += unit == u'\n';
    EXPECT_EQ(lines, 65u);
}

} // namespace
} // namespace nolvar::io
