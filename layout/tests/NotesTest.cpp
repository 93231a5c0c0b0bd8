/*
 * Follows notes from document blocks to pages. layoutNotes gathers the note blocks into
 * engine.notes and maps their ids to positions in noteIndex; collectNoteRefs then finds the notes
 * that a laid line cites. placeNotes fills a page's footnotes from the furniture at the same
 * index, and placeEndnotes adds the endnotes to the last page. Notes must be laid out first, since
 * the later steps refer to them by position.
 */
#include "layout/Notes.h"

#include <gtest/gtest.h>

#include "layout/ParagraphLayout.h"
#include "layout/tests/EngineFixture.h"
#include "testing/PageDump.h"

using namespace nolvar::layout;
using nolvar::model::Block;
using nolvar::test::EngineFixture;
using nolvar::test::fieldRun;
using nolvar::test::text12;

namespace {

// blockId names the paragraph and noteId the note it belongs to, so blocks that share a noteId
// become paragraphs of one note.
Block& note(EngineFixture& f, const std::string& blockId, const std::string& noteId, const std::string& kind,
            std::u16string text)
{
    Block& b = f.paragraph(blockId, {text12(std::move(text))});
    b.fn = nolvar::model::NoteRef{};
    b.fn->id = noteId;
    b.fn->kind = kind;
    return b;
}

} // namespace

TEST(NoteRefId, Table)
{
    struct Case {
        std::string code;
        std::string id;
    };
    // The keyword must open the code in capitals with white space after it. The id ends at the
    // next white space, which keeps switches such as \h out of it; the remaining cases give an
    // empty id.
    const Case cases[] = {
        {"NOTEREF fn1", "fn1"}, {"NOTEREF\tfn1 \\h", "fn1"}, {"NOTEREF  fn2\n", "fn2"}, {"NOTEREFfn1", ""},
        {" NOTEREF x", ""},     {"noteref x", ""},           {"NOTEREF   ", ""},        {"NOTEREF", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(noteRefId(c.code), c.id) << c.code;
}

TEST(Notes, LayoutAndReferences)
{
    EngineFixture f;
    // Hyphenation is on for the body, so the check that a note's lines have no hyphen does not
    // pass merely because the section forbids them.
    f.doc.sections.front().hyphenation = true;
    // The references cover the cases collectNoteRefs must tell apart: notes cited out of order,
    // one cited twice, an endnote, an unknown id and a note that is marked as placed further down.
    Block& body = f.paragraph("b", {fieldRun("NOTEREF fn2", u"2"), text12(u" "), fieldRun("NOTEREF fn1", u"1"),
                                    fieldRun("NOTEREF fn1", u"1"), fieldRun("NOTEREF en1", u"i"),
                                    fieldRun("NOTEREF nothing", u"?"), fieldRun("NOTEREF fn3", u"3")});
    note(f, "n1", "fn1", "footnote", u"one");
    note(f, "n2", "fn2", "footnote", u"two");
    note(f, "n3", "en1", "endnote", u"end");
    note(f, "n4", "fn3", "Endnote", u"three"); // not exactly "endnote": a footnote
    note(f, "n5", "", "footnote", u"no id");   // ignored
    // A long word in a note is cut, never hyphenated, at the first section's content width.
    note(f, "n6", "fn4", "footnote", std::u16string(100, u'a') + u"palabra");

    auto engine = f.engine();
    engine.layoutNotes();
    // Six note blocks give five notes, as the one without an id is skipped. Positions count the
    // kept notes, so the long one is at 4.
    ASSERT_EQ(engine.notes.size(), 5u);
    EXPECT_EQ(engine.noteIndex.at("fn1"), 0u);
    EXPECT_EQ(engine.noteIndex.at("en1"), 2u);
    EXPECT_TRUE(engine.notes[2].isEndnote);
    EXPECT_FALSE(engine.notes[3].isEndnote);
    // The last word has 107 letters of 8 px, 856 px in all, so it has to break; a 76th letter on
    // the first line would reach 608 px.
    for (const auto& line : engine.notes[4].paragraphs[0].lines) EXPECT_FALSE(line.hyphen);
    EXPECT_DOUBLE_EQ(engine.notes[4].paragraphs[0].lines[0].fragments[0].width, 600); // 75 letters in 601.73 px

    engine.notes[3].placed = true;
    // Lay the body out and collect: fn2 then fn1, once each; no endnote, no placed note.
    auto laid = layoutParagraph(body, 600, f.measurer, *engine.resolver, false);
    ASSERT_EQ(laid.lines.size(), 1u);
    // The result holds positions in engine.notes in the order of citation: fn2 is 1 and fn1 is 0.
    EXPECT_EQ(engine.collectNoteRefs(body, laid.lines[0]), (std::vector<std::size_t>{1, 0}));

    // noteIndex still holds the ids here, so positions that no longer lead to a note must not come
    // back.
    engine.notes.clear();
    EXPECT_TRUE(engine.collectNoteRefs(body, laid.lines[0]).empty());
}

// Every paragraph of a note is kept, in order: the note is as tall as all of them.
TEST(Notes, SeveralParagraphsAreAllShown)
{
    EngineFixture f;
    f.paragraph("b", {text12(u"body"), fieldRun("NOTEREF fn1", u"1")});
    note(f, "n1", "fn1", "footnote", u"first");
    note(f, "n2", "fn1", "footnote", u"second");
    auto engine = f.engine();
    engine.layoutNotes();
    ASSERT_EQ(engine.notes.size(), 1u);
    // Two lines of 16 px, one for each paragraph.
    EXPECT_DOUBLE_EQ(engine.notes[0].height, 32);

    Page page;
    page.bodyTop = 96;
    page.bodyBottom = 1000;
    // The band starts at 1000 - 32 = 968, and the second paragraph follows one line lower, at 984.
    page.footnotesHeight = 32;
    engine.pages.push_back(page);
    PageFurniture furniture;
    furniture.noteIndices = {0};
    engine.furniture.push_back(furniture);
    engine.placeNotes();
    ASSERT_TRUE(engine.pages[0].footnotes);
    EXPECT_EQ(nolvar::test::dumpPage(engine.pages[0]),
              "page 0  0x0 body=96..1000 columns=1\n"
              "footnotes top=968\n"
              "  block n1\n"
              "line 0-5 y=968 h=16 base=12 end\n  text run=0 0-5 x=0 w=40 \"first\"\n"
              "  block n2\n"
              "line 0-6 y=984 h=16 base=12 end\n  text run=0 0-6 x=0 w=48 \"second\"\n");
    EXPECT_FALSE(engine.pages[0].endnotes);
}

TEST(Notes, EndnotesGoOnTheLastPage)
{
    EngineFixture f;
    note(f, "e1", "en1", "endnote", u"aa");
    note(f, "f1", "fn1", "footnote", u"bb");
    note(f, "e2", "en2", "endnote", u"cc");
    auto engine = f.engine();
    engine.layoutNotes();
    for (int i = 0; i < 2; ++i) {
        Page page;
        page.bodyTop = 96;
        page.bodyBottom = 1000;
        page.footnotes = PageArea{}; // stale: no notes now
        engine.pages.push_back(page);
        // Pages and furniture are matched by index, so each page gets an entry even when it cites
        // nothing.
        engine.furniture.emplace_back();
    }
    PageBlock body;
    body.blockId = "b";
    LayoutLine bodyLine;
    bodyLine.y = 300;
    bodyLine.height = 20;
    body.lines.push_back(bodyLine);
    engine.pages[1].body.push_back(body);
    engine.placeNotes();
    engine.placeEndnotes();
    // No furniture entry lists fn1, so the page ends up without footnotes and the stale area is
    // gone.
    EXPECT_FALSE(engine.pages[0].footnotes);
    EXPECT_FALSE(engine.pages[0].endnotes);
    ASSERT_TRUE(engine.pages[1].endnotes);
    const auto& area = *engine.pages[1].endnotes;
    // Endnotes start right below the last body line, at 300 + 20; the second follows after one
    // line of 16 px.
    EXPECT_EQ(area.top, 320);
    ASSERT_EQ(area.blocks.size(), 2u);
    EXPECT_EQ(area.blocks[0].blockId, "e1");
    EXPECT_EQ(area.blocks[1].blockId, "e2");
    EXPECT_EQ(area.blocks[1].lines.at(0).y, 336);
}
