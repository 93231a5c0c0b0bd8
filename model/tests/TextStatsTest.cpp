/*
 * Checks how words, characters and paragraphs are counted, first for single paragraphs, then for
 * the choice of blocks in a document. Each helper builds one layer: a run, a paragraph of runs,
 * and a document whose statistics are computed. Characters are UTF-16 units. The last test covers
 * isSpaceUnit, the test for white space, on its own.
 */
#include <gtest/gtest.h>

#include "model/Build.h"
#include "model/TextStats.h"

using namespace nolvar::model;
using nolvar::core::Json;

namespace {

// Makes kinds such as Image, Math and Field directly, with text where the case needs it to show
// whether that text counts.
Inline run(InlineKind kind, std::u16string text = {}) {
    Inline r;
    r.kind = kind;
    r.text = std::move(text);
    return r;
}

Block paragraph(std::vector<Inline> runs) {
    Block b = makeParagraph("b", "sec1", "Normal");
    b.runs = std::move(runs);
    return b;
}

TextStats statsOf(std::vector<Block> blocks, bool headers = false) {
    Document doc;
    doc.blocks = std::move(blocks);
    return computeTextStats(doc, headers);
}

} // namespace

TEST(TextStats, ParagraphCountsTable) {
    // No-break spaces are a class of their own: they count only in withSpaces, like a space, yet
    // do not end a word, so "uno", U+00A0, "dos" is one word with 6 and 7. Tab and break runs end
    // a word and add one to withSpaces. An image does neither, so the word runs on across it.
    struct Case {
        const char* what;
        std::vector<Inline> runs;
        int words, noSpaces, withSpaces;
    } cases[] = {
        {"empty", {}, 0, 0, 0},
        {"two words", {makeText(u"uno dos", Json())}, 2, 6, 7},
        {"no-break space joins", {makeText(u"uno\u00A0dos", Json())}, 1, 6, 7},
        {"narrow no-break space joins", {makeText(u"uno\u202Fdos", Json())}, 1, 6, 7},
        {"zero width no-break space joins", {makeText(u"uno\uFEFFdos", Json())}, 1, 6, 7},
        {"only no-break spaces", {makeText(u"\u00A0\u00A0", Json())}, 0, 0, 2},
        {"tab run separates", {makeText(u"uno", Json()), makeTab(), makeText(u"dos", Json())}, 2, 6, 7},
        {"break run separates", {makeText(u"uno", Json()), makeBreak("line"), makeText(u"dos", Json())}, 2, 6, 7},
        {"image joins", {makeText(u"uno", Json()), run(InlineKind::Image), makeText(u"dos", Json())}, 1, 6, 6},
        {"math and unknown add nothing", {run(InlineKind::Math, u"x y"), run(InlineKind::Unknown, u"z")}, 0, 0, 0},
        {"field result counts", {run(InlineKind::Field, u"12 de mayo")}, 3, 8, 10},
        {"punctuation is part of a word", {makeText(u" \u00BFqu\u00E9?  \u2014 ", Json())}, 2, 6, 10},
        {"other white space", {makeText(u"a\u3000b\u2028c\u205Fd\u1680e\u200Af\u000Bg", Json())}, 7, 7, 13},
        {"U+0085 and U+180E are letters here", {makeText(u"a\u0085b\u180Ec", Json())}, 1, 5, 5},
        {"zero width space U+200B is not a space", {makeText(u"a\u200Bb", Json())}, 1, 3, 3},
        {"outside the BMP counts two", {makeText(u"\U0001F600 x", Json())}, 2, 3, 4},
    };
    for (const Case& c : cases) {
        const TextStats s = statsOf({paragraph(c.runs)});
        EXPECT_EQ(s.paragraphs, 1) << c.what;
        EXPECT_EQ(s.words, c.words) << c.what;
        EXPECT_EQ(s.charactersNoSpaces, c.noSpaces) << c.what;
        EXPECT_EQ(s.charactersWithSpaces, c.withSpaces) << c.what;
        // Pages and lines stay 0 in these counts.
        EXPECT_EQ(s.pages, 0);
        EXPECT_EQ(s.lines, 0);
    }
}

TEST(TextStats, WhichBlocksCount) {
    Block header = paragraph({makeText(u"Cabecera de p\u00E1gina", Json())});
    // An empty reference is enough: its presence marks the block, not its contents. The same goes
    // for fn and cell below.
    header.hf = HeaderFooterRef{};
    Block note = paragraph({makeText(u"nota", Json())});
    note.fn = NoteRef{};
    Block table;
    table.kind = BlockKind::Table;
    // The table and the diagram carry text of their own to prove that it is left out; the words of
    // a table count through its cell paragraphs.
    table.runs = {makeText(u"ignored words", Json())};
    Block cellA = paragraph({makeText(u"uno", Json())});
    cellA.cell = CellRef{};
    Block cellB = paragraph({makeText(u"dos", Json())});
    cellB.cell = CellRef{};
    Block diagram;
    diagram.kind = BlockKind::SmartArt;
    diagram.runs = {makeText(u"x", Json())};

    const std::vector<Block> blocks = {header, note, table, cellA, cellB, diagram, paragraph({})};
    const TextStats body = statsOf(blocks);
    EXPECT_EQ(body.paragraphs, 4); // note, two cells, the empty paragraph
    EXPECT_EQ(body.words, 3);
    // "nota", "uno" and "dos" give 4 + 3 + 3.
    EXPECT_EQ(body.charactersWithSpaces, 10);

    // The header adds one paragraph and three words, with 18 characters of which two are spaces.
    const TextStats all = statsOf(blocks, true);
    EXPECT_EQ(all.paragraphs, 5);
    EXPECT_EQ(all.words, 6);
    EXPECT_EQ(all.charactersWithSpaces, 10 + 18);
    EXPECT_EQ(all.charactersNoSpaces, 10 + 16);
}

TEST(TextStats, BlankDocumentAndWordsNeverSpanParagraphs) {
    const TextStats blank = computeTextStats(Document::createBlank("x.docx"), false);
    EXPECT_EQ(blank.paragraphs, 1);
    EXPECT_EQ(blank.words, 0);
    EXPECT_EQ(blank.charactersNoSpaces + blank.charactersWithSpaces, 0);

    // No space separates "ab" from "cd", so only the paragraph boundary makes them two words.
    const TextStats split = statsOf({paragraph({makeText(u"ab", Json())}), paragraph({makeText(u"cd", Json())})});
    EXPECT_EQ(split.words, 2);
}

TEST(TextStats, SpaceUnits) {
    for (char16_t u : {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', u'\u1680', u'\u2000', u'\u200A', u'\u2028',
                       u'\u2029', u'\u205F', u'\u3000'}) {
        EXPECT_TRUE(isSpaceUnit(u)) << static_cast<int>(u);
    }
    for (char16_t u : {u'\u0008', u'\u000E', u'\u00A0', u'\u202F', u'\uFEFF', u'\u0085', u'\u180E', u'\u200B',
                       char16_t(0xD800), u'a'}) {
        EXPECT_FALSE(isSpaceUnit(u)) << static_cast<int>(u);
    }
}
