// Pagination and the engine's phases, worked out by hand on the FakeMeasurer. The test page is
// 800 x 1000 px with 100 px margins: the body runs from y 100 to 900 and is 600 px wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/EngineImpl.h"
#include "layout/tests/EngineFixture.h"
#include "model/Tables.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"
#include "testing/PageDump.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::test::dumpNumber;
using nolvar::test::EngineFixture;
using nolvar::test::fieldRun;
using nolvar::test::text12;

namespace {

struct PageFixture : EngineFixture {
    PageFixture()
    {
        auto& page = doc.sections.front().page;
        page.w = 12000;
        page.h = 15000;
        page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 1500;
    }

    // A one-line paragraph of an exact height in px (15 twips a px).
    Block& line(const std::string& id, int px, std::string sec = "")
    {
        Block& b = paragraph(id, {text12(u"a")});
        b.para = Json::object({{"line", px * 15}, {"lineRule", "exact"}, {"before", 0}, {"after", 0}});
        if (!sec.empty()) b.sec = std::move(sec);
        return b;
    }

    nolvar::model::Section& addSection(const std::string& id)
    {
        nolvar::model::Section s = doc.sections.front();
        s.id = id;
        doc.sections.push_back(s);
        return doc.sections.back();
    }

    // A table of rows of exact heights in px; each cell of a row in `withText` holds "a".
    Block& table(const std::string& id, std::vector<int> rowPx, std::vector<int> withText = {})
    {
        Block t;
        t.kind = nolvar::model::BlockKind::Table;
        t.t = "table";
        t.id = id;
        t.sec = doc.sections.front().id;
        t.table.cols = {3000};
        t.table.props = Json::emptyObject();
        for (const int px : rowPx) {
            nolvar::model::TableRow row;
            row.height = px * 15;
            row.cells.resize(1);
            t.table.rows.push_back(row);
        }
        doc.blocks.push_back(std::move(t));
        Block& placed = doc.blocks.back();
        for (const int r : withText) {
            nolvar::model::CellRef ref;
            ref.tableId = id;
            ref.row = r;
            Block p = nolvar::model::makeCellParagraph(id + "r" + std::to_string(r), placed.sec, ref);
            p.para = nolvar::test::singleSpaced();
            p.runs.push_back(text12(u"a"));
            doc.blocks.push_back(std::move(p));
        }
        return doc.blocks[doc.blocks.size() - 1 - withText.size()];
    }

    Block& note(const std::string& blockId, const std::string& noteId, const std::string& kind, int px)
    {
        Block& b = line(blockId, px);
        b.fn = nolvar::model::NoteRef{};
        b.fn->id = noteId;
        b.fn->kind = kind;
        return b;
    }
};

// One line per page: its blocks as "id@y" per line (":c" with the column when not 0), rows as
// "row i@y" ("*" when repeated), diagrams, and the footnote and endnote bands.
std::string flow(const std::vector<Page>& pages)
{
    std::string out;
    for (const auto& page : pages) {
        out += std::to_string(page.pageNumber) + ":";
        for (const auto& block : page.body) {
            if (block.repeated) continue;
            for (const auto& line : block.lines) {
                out += " " + block.blockId + "@" + dumpNumber(line.y);
                if (line.column) out += ":c" + std::to_string(line.column);
            }
        }
        for (const auto& row : page.tables) {
            bool repeated = false;
            for (const auto& block : page.body)
                for (const auto& line : block.lines)
                    if (block.repeated && line.y >= row.y && line.y < row.y + row.height) repeated = true;
            out += " row" + std::to_string(row.row) + (repeated ? "*" : "") + "@" + dumpNumber(row.y);
        }
        for (const auto& diagram : page.diagrams) out += " " + diagram.blockId + "@" + dumpNumber(diagram.y);
        if (page.footnotes) {
            out += " | fn@" + dumpNumber(page.footnotes->top);
            for (const auto& block : page.footnotes->blocks) out += " " + block.blockId;
        }
        if (page.endnotes) {
            out += " | en@" + dumpNumber(page.endnotes->top);
            for (const auto& block : page.endnotes->blocks)
                for (const auto& line : block.lines) out += " " + block.blockId + "@" + dumpNumber(line.y);
        }
        out += "\n";
    }
    return out;
}

std::string laidOut(PageFixture& f)
{
    LayoutEngine engine(f.doc, f.measurer);
    engine.layout();
    return flow(engine.pages());
}

} // namespace

TEST(Engine, PublicInterface)
{
    PageFixture f;
    for (int i = 0; i < 9; ++i) f.line("p" + std::to_string(i), 100);
    LayoutEngine engine(f.doc, f.measurer);
    EXPECT_TRUE(engine.pages().empty());
    EXPECT_EQ(engine.pageCount(), 0);
    engine.layout();
    EXPECT_EQ(engine.pageCount(), 2);
    EXPECT_EQ(engine.lineCount(), 9);
    std::string first;
    for (const auto& page : engine.pages()) first += nolvar::test::dumpPage(page);
    const int calls = f.measurer.calls();
    engine.layout();
    std::string second;
    for (const auto& page : engine.pages()) second += nolvar::test::dumpPage(page);
    EXPECT_EQ(first, second);
    EXPECT_EQ(f.measurer.calls(), calls); // the second layout measures nothing again
}

// Laying out once lets the pages take the measured lines instead of copying them: the pages
// must be the same, on the paths that place measured lines, lines laid again at another
// column's width, repeated ids, rows (header rows placed again on each page the table runs
// over among them) and footnotes; and the engine lays out correctly after.
TEST(Engine, LayingOutOnceGivesTheSamePages)
{
    PageFixture f;
    auto& columns = f.doc.sections.front().page.columns;
    columns.count = 2;
    columns.spacing = 0;
    columns.widths = {1500, 6000};
    std::u16string text;
    for (int i = 0; i < 30; ++i) text += u"abcdefghij ";
    for (int i = 0; i < 6; ++i) {
        f.line("lead" + std::to_string(i), 300 + 70 * i);
        f.paragraph(i % 2 ? "same" : "p" + std::to_string(i), {text12(text)});
    }
    f.note("n", "fn1", "footnote", 40);
    f.table("t", {30, 30, 30}, {0, 2});
    const auto dump = [](const LayoutEngine& engine) {
        std::string out;
        for (const auto& page : engine.pages()) out += nolvar::test::dumpPage(page);
        return out;
    };
    LayoutEngine copying(f.doc, f.measurer);
    copying.layout();
    LayoutEngine once(f.doc, f.measurer);
    once.layoutOnce();
    ASSERT_GT(once.pageCount(), 2);
    EXPECT_EQ(dump(once), dump(copying));
    EXPECT_EQ(once.lineCount(), copying.lineCount());

    const int calls = f.measurer.calls();
    once.layout();
    EXPECT_EQ(dump(once), dump(copying));
    EXPECT_GT(f.measurer.calls(), calls); // nothing measured was kept: all of it is measured again

    // A table over pages of one width: its rows placed as measured, the header row again on
    // every page.
    PageFixture one;
    Block& headed = one.table("h", std::vector<int>(60, 40), {0, 1, 30, 59});
    headed.table.props.set("repeatHeader", true);
    LayoutEngine copyingTable(one.doc, one.measurer);
    copyingTable.layout();
    LayoutEngine onceTable(one.doc, one.measurer);
    onceTable.layoutOnce();
    ASSERT_GT(onceTable.pageCount(), 2);
    EXPECT_EQ(dump(onceTable), dump(copyingTable));
}

TEST(Engine, FlowLeavesOutCellParagraphsNoteBodiesAndFurniture)
{
    PageFixture f;
    nolvar::model::CellRef ref;
    ref.tableId = "gone";
    Block cell = nolvar::model::makeCellParagraph("c", f.doc.sections.front().id, ref);
    cell.runs.push_back(text12(u"a"));
    f.doc.blocks.push_back(cell);
    f.note("n", "fn1", "footnote", 20);
    Block& header = f.line("h", 20);
    header.hf = nolvar::model::HeaderFooterRef{};
    header.hf->kind = "header";
    LayoutEngine engine(f.doc, f.measurer);
    engine.layout();
    EXPECT_EQ(flow(engine.pages()), "1:\n");
    EXPECT_EQ(engine.lineCount(), 0);
}

TEST(Pagination, LinesFitWithinTolerance)
{
    struct Case {
        std::vector<int> lines;
        std::string pages;
    };
    const std::vector<Case> cases = {
        // 800 px of body take exactly 8 lines of 100; the ninth opens a page.
        {{100, 100, 100, 100, 100, 100, 100, 100, 100},
         "1: p0@100 p1@200 p2@300 p3@400 p4@500 p5@600 p6@700 p7@800\n2: p8@100\n"},
        // The first line of a page stays however tall it is.
        {{1200, 10}, "1: p0@100\n2: p1@100\n"},
    };
    for (const auto& c : cases) {
        PageFixture f;
        for (std::size_t i = 0; i < c.lines.size(); ++i) f.line("p" + std::to_string(i), c.lines[i]);
        EXPECT_EQ(laidOut(f), c.pages);
    }
}

TEST(Pagination, SpacingContextualAndBreaks)
{
    struct Case {
        int before;           // of the second paragraph, twips
        bool firstContextual; // the first's after is dropped between paragraphs of one style
        bool secondContextual;
        bool sameStyle;
        std::string pages;
    };
    const std::vector<Case> cases = {
        {240, false, false, true, "1: a@100 b@156\n"}, // 20 + 20 after + 16 before
        {240, true, true, true, "1: a@100 b@120\n"},
        {240, false, true, true, "1: a@100 b@140\n"},
        {240, true, false, true, "1: a@100 b@136\n"},
        {240, true, true, false, "1: a@100 b@156\n"},
        {-240, false, false, true, "1: a@100 b@140\n"}, // negative spacing counts 0
    };
    for (const auto& c : cases) {
        PageFixture f;
        Block& a = f.line("a", 20);
        a.para.set("before", 240);
        a.para.set("after", 300);
        a.para.set("contextualSpacing", c.firstContextual);
        Block& b = f.line("b", 20);
        b.para.set("before", c.before);
        b.para.set("contextualSpacing", c.secondContextual);
        if (!c.sameStyle) b.style = "Heading1";
        EXPECT_EQ(laidOut(f), c.pages) << c.before << c.firstContextual << c.secondContextual << c.sameStyle;
    }

    PageFixture f;
    f.line("a", 20).para.set("pageBreakBefore", true); // first on its page: no page before it
    f.line("b", 20).para.set("pageBreakBefore", true);
    EXPECT_EQ(laidOut(f), "1: a@100\n2: b@100\n");
}

TEST(Pagination, ColumnsAndSections)
{
    {
        PageFixture f;
        f.doc.sections.front().page.columns.count = 2;
        f.doc.sections.front().page.columns.spacing = 0;
        for (int i = 0; i < 5; ++i) f.line("p" + std::to_string(i), 300);
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(flow(engine.pages()), "1: p0@100 p1@400 p2@100:c1 p3@400:c1\n2: p4@100\n");
        EXPECT_NEAR(engine.pages()[0].body[2].lines[0].fragments[0].x, 300, 0.01);
        EXPECT_DOUBLE_EQ(engine.pages()[1].columnTop, engine.pages()[1].bodyTop);
    }
    {
        // A continuous section switches to two columns below the text above; both columns
        // start there.
        PageFixture f;
        f.line("a", 200);
        auto& two = f.addSection("sec2");
        two.start = "continuous";
        two.page.columns.count = 2;
        for (int i = 0; i < 4; ++i) f.line("q" + std::to_string(i), 250, "sec2");
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(flow(engine.pages()), "1: a@100 q0@300 q1@550 q2@300:c1 q3@550:c1\n");
        EXPECT_DOUBLE_EQ(engine.pages()[0].columnTop, 300) << "the rule between the columns starts there";
    }
    {
        // A ruled stretch of two columns between single-column text: its columns start below
        // the spacing after the text above, and its rule, from there to the end of its text,
        // stays on the page when the next continuous section takes the page's columns back.
        PageFixture f;
        f.line("a", 200).para.set("after", 300); // 20 px
        auto& two = f.addSection("sec2");
        two.start = "continuous";
        two.page.columns.count = 2;
        two.page.columns.sep = true;
        f.line("q0", 300, "sec2");
        f.line("q1", 300, "sec2");
        f.line("q2", 200, "sec2");
        f.addSection("sec3").start = "continuous";
        f.line("z", 50, "sec3");
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(flow(engine.pages()), "1: a@100 q0@320 q1@320:c1 q2@620:c1 z@820\n");
        const Page& page = engine.pages()[0];
        EXPECT_EQ(page.columnCount, 1);
        ASSERT_EQ(page.earlierColumnRules.size(), 1u);
        EXPECT_NEAR(page.earlierColumnRules[0].x, 300, 0.01) << "the middle of the gap";
        EXPECT_DOUBLE_EQ(page.earlierColumnRules[0].top, 320);
        EXPECT_DOUBLE_EQ(page.earlierColumnRules[0].bottom, 820);
    }
    {
        // On an empty page a continuous section opens a page of its own; any other start opens
        // one always.
        PageFixture f;
        f.addSection("sec2").start = "continuous";
        f.addSection("sec3");
        f.line("a", 20, "sec2");
        f.line("b", 20, "sec3");
        EXPECT_EQ(laidOut(f), "1: a@100\n2: b@100\n");
    }
    {
        // A continuous section on paper of another size starts a page of its own, so its lines
        // are not laid across the edge of the page above; on the same paper it stays.
        for (const bool turned : {true, false}) {
            PageFixture f;
            f.line("a", 20);
            auto& wide = f.addSection("sec2");
            wide.start = "continuous";
            if (turned) std::swap(wide.page.w, wide.page.h);
            f.line("b", 20, "sec2");
            EXPECT_EQ(laidOut(f), turned ? "1: a@100\n2: b@100\n" : "1: a@100 b@120\n") << turned;
        }
    }
}

TEST(Pagination, RowsWithoutParagraphsStillFillThePage)
{
    PageFixture f;
    f.table("t1", {700});
    f.table("t2", {700});
    f.line("after", 20);
    EXPECT_EQ(laidOut(f), "1: row0@100\n2: after@800 row0@100\n");
}

TEST(Pagination, TableHeaderRowsRepeat)
{
    {
        PageFixture f;
        f.line("top", 700);
        Block& t = f.table("t", std::vector<int>(10, 50), {0, 1, 3});
        t.table.props.set("repeatHeader", true);
        t.table.rows[1].extras = Json::object({{"header", true}});
        ASSERT_EQ(t.table.headerRowCount(), 2);
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(flow(engine.pages()),
                  "1: top@100 tr0@807.2 tr1@857.2 row0@800 row1@850\n"
                  "2: tr3@257.2 row0*@100 row1*@150 row2@200 row3@250 row4@300 row5@350 row6@400 row7@450 "
                  "row8@500 row9@550\n");
        // Lines of the repeated header rows count as body lines.
        EXPECT_EQ(engine.lineCount(), 1 + 3 + 2);
    }
    {
        // Header rows taller than the body are not repeated; neither are those of a table of
        // header rows only.
        PageFixture f;
        Block& t = f.table("t", {810, 30});
        t.table.props.set("repeatHeader", true);
        Block& all = f.table("u", {500, 500});
        all.table.props.set("repeatHeader", true);
        all.table.rows[1].extras = Json::object({{"header", true}});
        EXPECT_EQ(laidOut(f), "1: row0@100\n2: row1@100 row0@130\n3: row1@100\n");
    }
    {
        PageFixture f;
        f.doc.sections.front().page.columns.count = 2;
        f.line("top", 760);
        Block& t = f.table("t", {40, 40, 40}, {0});
        t.table.props.set("repeatHeader", true);
        EXPECT_EQ(laidOut(f), "1: top@100 tr0@867.2 row0@860 row0*@100 row1@140 row2@180\n");
    }
}

TEST(Pagination, Footnotes)
{
    struct Case {
        int lead; // px of body above the citing line
        std::string pages;
    };
    // The citing line of 20 px needs 20 + 100 + 14 below it.
    const std::vector<Case> cases = {
        {666, "1: lead@100 cite@766 | fn@800 n\n"},
        {667, "1: lead@100\n2: cite@100 | fn@800 n\n"},
    };
    for (const auto& c : cases) {
        PageFixture f;
        f.line("lead", c.lead);
        f.paragraph("cite", {fieldRun("NOTEREF fn1", u"1")}).para =
            Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
        f.note("n", "fn1", "footnote", 100);
        EXPECT_EQ(laidOut(f), c.pages) << c.lead;
    }
    {
        // Once 100 px of notes are reserved, a further line must end by 900 - 114.
        PageFixture f;
        f.paragraph("cite", {fieldRun("NOTEREF fn1", u"1")}).para =
            Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
        f.line("fits", 666);
        f.line("next", 1);
        f.note("n", "fn1", "footnote", 100);
        EXPECT_EQ(laidOut(f), "1: cite@100 fits@120 | fn@800 n\n2: next@100\n");
    }
    {
        // A note taller than the room under its line starts 14 px below the page's last line.
        PageFixture f;
        f.paragraph("cite", {fieldRun("NOTEREF fn1", u"1")}).para =
            Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
        f.note("n", "fn1", "footnote", 900);
        EXPECT_EQ(laidOut(f), "1: cite@100 | fn@134 n\n");
    }
}

TEST(Pagination, FootnotesCitedFromCellsReserveRoom)
{
    PageFixture f;
    f.line("lead", 620);
    f.table("t", {40, 40}, {1});
    f.doc.blocks.back().runs = {fieldRun("NOTEREF fn1", u"1")};
    f.note("n", "fn1", "footnote", 100);
    // Row 1 at 760 would end at 800 and its note needs 114 more: it moves, and its note follows.
    EXPECT_EQ(laidOut(f), "1: lead@100 row0@720\n2: tr1@107.2 row1@100 | fn@800 n\n");
}

TEST(Pagination, EndnotesOpenPagesWhenTheyDoNotFit)
{
    PageFixture f;
    f.line("body", 700);
    f.note("e1", "en1", "endnote", 60);
    f.note("e2", "en2", "endnote", 60);
    f.note("e3", "en3", "endnote", 60);
    LayoutEngine engine(f.doc, f.measurer);
    engine.layout();
    EXPECT_EQ(flow(engine.pages()), "1: body@100 | en@800 e1@800\n2: | en@100 e2@100 e3@160\n");
    EXPECT_EQ(engine.lineCount(), 1);
}

TEST(Pagination, DiagramsFillThePage)
{
    // Ten-level pyramids are 512 px tall: the second does not fit under the first, although the
    // page holds no body block; the line after it follows it, with no spacing on a page of
    // diagrams only.
    PageFixture f;
    for (const char* id : {"d1", "d2"}) {
        Json items = Json::array();
        for (int i = 0; i < 10; ++i) items.push(Json::object({{"text", "n" + std::to_string(i)}}));
        Block d;
        d.kind = nolvar::model::BlockKind::SmartArt;
        d.t = "smartart";
        d.id = id;
        d.extras = Json::object({{"kind", "pyramid"}, {"items", std::move(items)}});
        f.doc.blocks.push_back(std::move(d));
    }
    f.line("after", 20);
    LayoutEngine engine(f.doc, f.measurer);
    engine.layout();
    EXPECT_EQ(flow(engine.pages()), "1: d1@100\n2: after@612 d2@100\n");
    EXPECT_NEAR(engine.pages()[0].diagrams[0].height, 512, 0.01);
}

TEST(Pagination, RepeatedAndMissingIdsPlaceEachBlockAsItself)
{
    struct Case {
        std::vector<std::pair<std::string, int>> lines; // id, height
        std::string pages;
    };
    const std::vector<Case> cases = {
        {{{"y", 100}, {"y", 30}}, "1: y@100 y@200\n"},
        {{{"", 50}, {"", 60}, {"", 70}}, "1: @100 @150 @210\n"},
        {{{"a", 10}, {"", 20}, {"a", 30}, {"b", 40}, {"", 50}, {"a", 60}}, "1: a@100 @110 a@130 b@160 @200 a@250\n"},
    };
    for (const auto& c : cases) {
        PageFixture f;
        for (const auto& [id, px] : c.lines) f.line(id, px);
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(flow(engine.pages()), c.pages);
        // A second layout reuses every entry, the repeated ones included.
        const int calls = f.measurer.calls();
        engine.layout();
        EXPECT_EQ(flow(engine.pages()), c.pages);
        EXPECT_EQ(f.measurer.calls(), calls);
    }

    // A long paragraph followed by a one-word paragraph of the same id keeps its lines.
    PageFixture f;
    std::u16string words;
    for (int i = 0; i < 200; ++i) words += u"palabra ";
    f.paragraph("y", {text12(words)});
    f.paragraph("y", {text12(u"y")});
    LayoutEngine engine(f.doc, f.measurer);
    engine.layout();
    ASSERT_EQ(engine.pages().size(), 1u);
    const auto& body = engine.pages()[0].body;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].lines.back().end, static_cast<int>(words.size()));
    EXPECT_EQ(body[1].lines.size(), 1u);
    EXPECT_EQ(body[1].lines[0].end, 1);
}

TEST(Pagination, PageBreakBeforeLooksAtRowsAndDiagramsToo)
{
    auto pyramid = [](PageFixture& f, const std::string& id) {
        Block d;
        d.kind = nolvar::model::BlockKind::SmartArt;
        d.t = "smartart";
        d.id = id;
        Json items = Json::array();
        items.push(Json::object({{"text", "n"}}));
        d.extras = Json::object({{"kind", "pyramid"}, {"items", std::move(items)}});
        f.doc.blocks.push_back(std::move(d));
    };
    struct Case {
        std::string before; // "diagram", "rows" or "line"
        std::string pages;
    };
    const std::vector<Case> cases = {
        {"diagram", "1: d@100\n2: b@100\n"},
        {"rows", "1: row0@100 row1@150\n2: b@100\n"},
        {"line", "1: a@100\n2: b@100\n"},
    };
    for (const auto& c : cases) {
        PageFixture f;
        if (c.before == "diagram") pyramid(f, "d");
        else if (c.before == "rows") f.table("t", {50, 50});
        else f.line("a", 20);
        f.line("b", 20).para.set("pageBreakBefore", true);
        EXPECT_EQ(laidOut(f), c.pages) << c.before;
    }
}

TEST(Pagination, UnequalColumnsLayEachLineAtItsColumnsWidth)
{
    // Columns of 100 and 400 px (the body is 600 wide, 0 spacing): ten-letter words of 80 px
    // and 4 px spaces take one word a line in the first column and four in the second.
    auto widthsOf = [](const std::vector<Page>& pages) {
        std::string out;
        for (const auto& page : pages)
            for (const auto& block : page.body)
                for (const auto& line : block.lines) {
                    int words = 0;
                    for (const auto& fragment : line.fragments)
                        for (std::size_t i = 0; i < fragment.text.size(); ++i)
                            if (fragment.text[i] != u' ' && (i == 0 || fragment.text[i - 1] == u' ')) ++words;
                    out += std::to_string(line.column) + ":" + std::to_string(words) + "@" +
                           dumpNumber(line.fragments.front().x) + " ";
                }
        return out;
    };
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += u"abcdefghij ";
    {
        PageFixture f;
        auto& columns = f.doc.sections.front().page.columns;
        columns.count = 2;
        columns.spacing = 0;
        columns.widths = {1500, 6000};
        f.line("lead", 750); // 50 px left in the first column: 3 lines there
        f.paragraph("p", {text12(text)});
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(widthsOf(engine.pages()), "0:1@0 0:1@0 0:1@0 0:1@0 1:4@100 1:4@100 1:1@100 ");
    }
    {
        // A paragraph that lands in the wide column is measured at its width from the start.
        PageFixture f;
        auto& columns = f.doc.sections.front().page.columns;
        columns.count = 2;
        columns.spacing = 0;
        columns.widths = {1500, 6000};
        f.line("lead", 800);
        f.line("second", 16);
        f.paragraph("p", {text12(text)});
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(widthsOf(engine.pages()), "0:1@0 1:1@100 1:4@100 1:4@100 1:4@100 ");
    }
}

TEST(Pagination, FootnotesLongerThanTheBandContinueOnTheNextPage)
{
    // A note of twelve 100 px paragraphs under a 20 px line: 766 px are left below it, so
    // seven lines stay and five go first in the next page's band, above that page's own note.
    PageFixture f;
    f.paragraph("cite", {fieldRun("NOTEREF fn1", u"1")}).para =
        Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
    f.line("after", 20);
    f.paragraph("cite2", {fieldRun("NOTEREF fn2", u"2")}).para =
        Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
    for (int i = 0; i < 12; ++i) f.note("n" + std::to_string(i), "fn1", "footnote", 100);
    f.note("m", "fn2", "footnote", 100);
    f.doc.blocks[1].para.set("pageBreakBefore", true);
    EXPECT_EQ(laidOut(f), "1: cite@100 | fn@200 n0 n1 n2 n3 n4 n5 n6\n"
                          "2: after@100 cite2@120 | fn@300 n7 n8 n9 n10 n11 m\n");

    // A note longer than two pages fills a page of its own, and the body's end gets pages for
    // what is left.
    PageFixture g;
    g.paragraph("cite", {fieldRun("NOTEREF fn1", u"1")}).para =
        Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
    for (int i = 0; i < 20; ++i) g.note("n" + std::to_string(i), "fn1", "footnote", 100);
    EXPECT_EQ(laidOut(g), "1: cite@100 | fn@200 n0 n1 n2 n3 n4 n5 n6\n"
                          "2: | fn@200 n7 n8 n9 n10 n11 n12 n13\n"
                          "3: | fn@300 n14 n15 n16 n17 n18 n19\n");
}

TEST(Pagination, RowsTallerThanThePageSplitAtLineBoundaries)
{
    // A header row of one line, a row whose cell holds lines of 16 px (two 80 px words a line
    // in a 200 px column) that do not fit the 800 px body of any page, and a row of one line.
    // The cell's lines start 7.2 px below the row's top; each part but the last fills its page,
    // the last is as tall as its own lines and the margins, and the next row follows it.
    struct Case {
        int words;
        std::string pages;
    };
    const std::vector<Case> cases = {
        {120, "1: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "2: row0@100+30.4 row1@130.4+222.4 13 lines from 137.6 row2@352.8+30.4\n"},
        {240, "1: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "2: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "3: row0@100+30.4 row1@130.4+430.4 26 lines from 137.6 row2@560.8+30.4\n"},
        {400, "1: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "2: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "3: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "4: row0@100+30.4 row1@130.4+769.6 47 lines from 137.6\n"
              "5: row0@100+30.4 row1@130.4+206.4 12 lines from 137.6 row2@336.8+30.4\n"},
    };
    for (const Case& c : cases) {
        PageFixture f;
        std::u16string words;
        for (int i = 0; i < c.words; ++i) words += u"abcdefghij ";
        Block& t = f.table("t", {0, 0, 0}, {0, 1, 2});
        t.table.props.set("repeatHeader", true);
        t.table.rows[0].extras = Json::object({{"header", true}});
        f.doc.blocks[f.doc.blocks.size() - 2].runs = {text12(words)};
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        std::string out;
        int lines = 0;
        for (const auto& page : engine.pages()) {
            out += std::to_string(page.pageNumber) + ":";
            for (const auto& row : page.tables) {
                out += " row" + std::to_string(row.row) + "@" + dumpNumber(row.y) + "+" + dumpNumber(row.height);
                if (row.row != 1) continue;
                for (const auto& block : page.body) {
                    if (block.blockId != "tr1") continue;
                    out += " " + std::to_string(block.lines.size()) + " lines from " + dumpNumber(block.lines.front().y);
                    for (const auto& line : block.lines) EXPECT_LE(line.y + line.height, page.bodyBottom + 0.01);
                    lines += static_cast<int>(block.lines.size());
                }
            }
            out += "\n";
        }
        EXPECT_EQ(lines, c.words / 2);
        EXPECT_EQ(out, c.pages) << c.words;
    }
}

TEST(Pagination, ACellOverThousandsOfPagesIsCutLineByLine)
{
    // Every cut used to copy all the lines still left: a cell of 100,000 lines over 2,041
    // pages took twenty seconds, twice as long for twice as many. Each page but the last holds
    // 49 of them, two words a line.
    nolvar::test::expectLinearGrowth("a cell over many pages", [](std::size_t lineCount) {
        PageFixture f;
        std::u16string words;
        for (std::size_t i = 0; i < 2 * lineCount; ++i) words += u"abcdefghij ";
        f.table("t", {0}, {0});
        f.doc.blocks.back().runs = {text12(words)};
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        const auto& pages = engine.pages();
        std::size_t lines = 0;
        bool full = true;
        for (std::size_t i = 0; i < pages.size(); ++i)
            for (const auto& block : pages[i].body) {
                lines += block.lines.size();
                if (i + 1 < pages.size() && block.lines.size() != 49) full = false;
            }
        return pages.size() == (lineCount + 48) / 49 && lines == lineCount && full;
    }, nolvar::test::underSanitizer() ? 3125 : 12500);
}

TEST(Pagination, ACellMergedDownOverHundredsOfPagesLeavesEachPageItsOwnLines)
{
    // 2,400 rows of 100 px, each with a one-line paragraph in its second column; the first
    // column is one cell merged over all of them, holding 15,000 one-line paragraphs. Every
    // page took all the cell's lines that were left and handed on those below its break: each
    // page kept room for all of them (200 MB here), and the rows beside them moved once per
    // paragraph handed on, so memory and time grew as pages times paragraphs. Measured here at
    // a quarter of that and at twice it, in the same proportion (1,875 paragraphs to 300 rows
    // a unit). A page holds 49 of the cell's lines beside its eight rows, so the cell has
    // lines left after the last row's page: more pages take them.
    const auto layOut = [](std::size_t units) {
        const int rows = static_cast<int>(300 * units);
        const int paragraphs = static_cast<int>(1875 * units);
        PageFixture f;
        Block& t = f.table("t", std::vector<int>(static_cast<std::size_t>(rows), 100));
        t.table.cols = {3000, 3000};
        for (std::size_t r = 0; r < t.table.rows.size(); ++r) {
            t.table.rows[r].cells.resize(2);
            t.table.rows[r].cells[0].vMerge = r == 0 ? "restart" : "continue";
        }
        const std::string sec = t.sec;
        for (int i = 0; i < paragraphs; ++i) {
            nolvar::model::CellRef ref;
            ref.tableId = "t";
            Block p = nolvar::model::makeCellParagraph("m" + std::to_string(i), sec, ref);
            p.para = nolvar::test::singleSpaced();
            p.runs = {text12(u"a")};
            f.doc.blocks.push_back(std::move(p));
        }
        for (int r = 0; r < rows; ++r) {
            nolvar::model::CellRef ref;
            ref.tableId = "t";
            ref.row = r;
            ref.col = 1;
            Block p = nolvar::model::makeCellParagraph("r" + std::to_string(r), sec, ref);
            p.para = nolvar::test::singleSpaced();
            p.runs = {text12(u"b")};
            f.doc.blocks.push_back(std::move(p));
        }
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        std::size_t merged = 0;
        std::size_t beside = 0;
        for (const auto& page : engine.pages())
            for (const auto& block : page.body) (block.blockId[0] == 'm' ? merged : beside) += block.lines.size();
        const std::size_t pages = (static_cast<std::size_t>(paragraphs) + 48) / 49;
        return engine.pages().size() == pages && merged == std::size_t(paragraphs) && beside == std::size_t(rows);
    };
    // A page takes the cell's lines from where the page before stopped, and a break hands the
    // rest on without placing them again: each line is placed once, so time grows as the lines
    // do, as memory does.
    nolvar::test::expectGrowthWithin(
        "paragraphs merged down over many pages",
        [&](std::size_t units) { return nolvar::test::costInChild([&] { return layOut(units); }); }, 2, 8,
        {nolvar::test::linearGrowthLimit(8), nolvar::test::linearGrowthLimit(8)});
}

TEST(Pagination, CellsMergedDownGoOnPastThePageBreak)
{
    // Twelve rows of 100 px in two 200 px columns; the first column is one cell merged over all
    // of them, holding 60 lines of 16 px (two 80 px words a line). Eight rows fit the 800 px
    // body, so the break comes after row 7 and the merged cell's lines below it go on beside
    // rows 8 to 11.
    struct Case {
        int rows;
        int words;
        std::string cells; // per page: each merged cell as "row@y span n"
        int linesOnFirstPage;
    };
    const std::vector<Case> cases = {
        {12, 120, "1: 0@100 span 12\n2: 8@100 span 4\n", 49},
        // No text in the merged cell: its box still goes on over the rows on the next page.
        {12, 0, "1: 0@100 span 12\n2: 8@100 span 4\n", 0},
        // Over three pages: the lines carried to the second page go on to the third.
        {20, 200, "1: 0@100 span 20\n2: 8@100 span 12\n3: 16@100 span 4\n", 49},
    };
    for (const Case& c : cases) {
        PageFixture f;
        Block& t = f.table("t", std::vector<int>(static_cast<std::size_t>(c.rows), 100));
        t.table.cols = {3000, 3000};
        for (std::size_t r = 0; r < t.table.rows.size(); ++r) {
            t.table.rows[r].cells.resize(2);
            t.table.rows[r].cells[0].vMerge = r == 0 ? "restart" : "continue";
        }
        std::u16string words;
        for (int i = 0; i < c.words; ++i) words += u"abcdefghij ";
        if (c.words > 0) {
            nolvar::model::CellRef ref;
            ref.tableId = "t";
            Block p = nolvar::model::makeCellParagraph("merged", t.sec, ref);
            p.para = nolvar::test::singleSpaced();
            p.runs = {text12(words)};
            f.doc.blocks.push_back(std::move(p));
        }
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        std::string cells;
        int lines = 0;
        std::vector<int> perPage;
        for (const auto& page : engine.pages()) {
            cells += std::to_string(page.pageNumber) + ":";
            for (const auto& row : page.tables)
                for (const auto& cell : row.cells)
                    if (cell.column == 0)
                        cells += " " + std::to_string(row.row) + "@" + dumpNumber(row.y) + " span " + std::to_string(cell.rowSpan);
            cells += "\n";
            int onPage = 0;
            for (const auto& block : page.body) {
                if (block.blockId != "merged") continue;
                for (const auto& line : block.lines) {
                    EXPECT_LE(line.y + line.height, page.bodyBottom + 0.01) << c.words;
                    EXPECT_GE(line.y, page.bodyTop) << c.words;
                }
                onPage += static_cast<int>(block.lines.size());
            }
            perPage.push_back(onPage);
            lines += onPage;
        }
        EXPECT_EQ(cells, c.cells) << c.words;
        EXPECT_EQ(lines, c.words / 2) << c.words;
        EXPECT_EQ(perPage.front(), c.linesOnFirstPage) << c.words;
    }
}

TEST(Pagination, AMergedCellTallerThanItsRowsIsCutOverPagesWithItsLastRow)
{
    // Rows of 100 px in two 200 px columns, each with one line in the second column; the first
    // column is one cell merged over all of them, holding one-line paragraphs of 16 px, far
    // more than its rows hold. The last row grows to take the rest, and it and the cell's lines
    // in it are cut over the pages of 800 px: none runs past a page's bottom or its table's,
    // none is lost or repeated.
    struct Case {
        int rows;
        bool header; // the first row repeats at the top of every page, beside nothing merged
        int paragraphs;
        std::size_t pages;
    };
    const std::vector<Case> cases = {
        {3, false, 150, 4},  // the cell starts on the page its last row is cut on
        {9, false, 150, 4},  // the last row is the first past the break
        {12, false, 150, 4}, // the last row comes after rows beside the cell on the next page
        {10, true, 150, 4},  // past the break, repeated header rows take room from the cell's lines
        // What the cell has left at the break fits a page, but not below the repeated header.
        {9, true, 90, 3},
        // Each break moves the cell's lines left down a little: its last row is as tall as they
        // reach, so they do not run on over what follows the table.
        {12, false, 100, 3},
        {12, false, 110, 3},
        {20, false, 140, 3},
        {10, true, 110, 3},
    };
    for (const Case& c : cases) {
        PageFixture f;
        Block& t = f.table("t", std::vector<int>(static_cast<std::size_t>(c.rows), 100));
        t.table.cols = {3000, 3000};
        const int first = c.header ? 1 : 0;
        if (c.header) {
            t.table.props.set("repeatHeader", true);
            t.table.rows[0].extras = Json::object({{"header", true}});
        }
        for (int r = 0; r < c.rows; ++r) {
            auto& row = t.table.rows[static_cast<std::size_t>(r)];
            row.cells.resize(2);
            if (r >= first) row.cells[0].vMerge = r == first ? "restart" : "continue";
        }
        const std::string sec = t.sec;
        auto cellParagraph = [&](const std::string& id, int row, int col, const std::u16string& text) {
            nolvar::model::CellRef ref;
            ref.tableId = "t";
            ref.row = row;
            ref.col = col;
            Block p = nolvar::model::makeCellParagraph(id, sec, ref);
            p.para = nolvar::test::singleSpaced();
            p.runs = {text12(text)};
            f.doc.blocks.push_back(std::move(p));
        };
        for (int i = 0; i < c.paragraphs; ++i) cellParagraph("m" + std::to_string(i), first, 0, u"a");
        for (int r = 0; r < c.rows; ++r) cellParagraph("r" + std::to_string(r), r, 1, u"b");
        f.line("after", 20);
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();

        std::vector<int> merged; // the merged cell's paragraphs in the order they are placed
        int beside = 0;
        for (const auto& page : engine.pages()) {
            double tableBottom = 0.0;
            for (const auto& row : page.tables) tableBottom = std::max(tableBottom, row.y + row.height);
            for (const auto& block : page.body)
                for (const auto& line : block.lines) {
                    if (block.blockId[0] == 'm') {
                        EXPECT_LE(line.y + line.height, tableBottom + 0.01) << c.rows;
                    }
                    EXPECT_LE(line.y + line.height, page.bodyBottom + 0.01) << c.rows << " " << block.blockId;
                    EXPECT_GE(line.y, page.bodyTop - 0.01) << c.rows << " " << block.blockId;
                    if (block.blockId[0] == 'm') merged.push_back(std::stoi(block.blockId.substr(1)));
                    if (block.blockId[0] == 'r' && !block.repeated) ++beside;
                }
            for (const auto& row : page.tables) EXPECT_LE(row.y + row.height, page.bodyBottom + 0.01) << c.rows;
        }
        std::vector<int> expected(static_cast<std::size_t>(c.paragraphs));
        for (int i = 0; i < c.paragraphs; ++i) expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(merged, expected) << c.rows;
        EXPECT_EQ(beside, c.rows) << c.rows;
        EXPECT_EQ(engine.pages().size(), c.pages) << c.rows;
    }
}

namespace {

// A table of `rows` rows of `rowPx` px (0: as tall as their lines) in `columns` columns of
// 200 px; with `merged`, the first column of rows `mergedFrom` on is one cell merged down to
// the last row. Each row's last column holds a 20 px line "b<row>"; the cell at (`at`, 0)
// holds `lines`, one paragraph "c<i>" a line of that many px.
void cellTable(PageFixture& f, int rows, int rowPx, int columns, bool merged, int mergedFrom, int at,
               const std::vector<int>& lines, int headers = 0)
{
    Block& t = f.table("t", std::vector<int>(static_cast<std::size_t>(rows), rowPx));
    t.table.cols.assign(static_cast<std::size_t>(columns), 3000);
    if (headers > 0) {
        t.table.props.set("repeatHeader", true);
        for (int r = 0; r < headers; ++r) t.table.rows[static_cast<std::size_t>(r)].extras = Json::object({{"header", true}});
    }
    for (int r = 0; r < rows; ++r) {
        auto& row = t.table.rows[static_cast<std::size_t>(r)];
        row.cells.resize(static_cast<std::size_t>(columns));
        if (merged && r >= mergedFrom) row.cells[0].vMerge = r == mergedFrom ? "restart" : "continue";
    }
    const std::string sec = t.sec;
    auto add = [&](const std::string& id, int row, int col, int px) {
        nolvar::model::CellRef ref;
        ref.tableId = "t";
        ref.row = row;
        ref.col = col;
        Block p = nolvar::model::makeCellParagraph(id, sec, ref);
        p.para = Json::object({{"line", px * 15}, {"lineRule", "exact"}, {"before", 0}, {"after", 0}});
        p.runs = {text12(u"a")};
        f.doc.blocks.push_back(std::move(p));
    };
    for (std::size_t i = 0; i < lines.size(); ++i) add("c" + std::to_string(i), at, 0, lines[i]);
    for (int r = 0; r < rows; ++r) add("b" + std::to_string(r), r, columns - 1, 20);
}

// Per page, the lines of blocks whose id starts with `prefix`, top to bottom, "!" after one
// that runs past the body's bottom; pages joined by " | ".
std::string linesByPage(const std::vector<Page>& pages, char prefix)
{
    std::string out;
    for (const auto& page : pages) {
        std::vector<std::pair<double, std::string>> found;
        for (const auto& block : page.body)
            if (!block.repeated && !block.blockId.empty() && block.blockId[0] == prefix)
                for (const auto& line : block.lines)
                    found.emplace_back(line.y, block.blockId + (line.y + line.height > page.bodyBottom + 0.01 ? "!" : ""));
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!out.empty()) out += " |";
        for (const auto& [y, id] : found) out += " " + id;
    }
    return out;
}

} // namespace

TEST(Pagination, ALineTallerThanThePageInACellStandsAloneOnItsPage)
{
    // A cell holds a line of 20 px, one of 1000 px, taller than the 800 px body, and eight of
    // 100 px. The tall line fits no page: it takes one of its own and runs past its bottom, as
    // the first line of a page does, and the lines after it go on over the pages after; they
    // all stayed on its page, past the bottom, where nothing showed them.
    struct Case {
        std::string shape;
        std::string cells; // linesByPage of the cell's lines
        int tall = 1000;
    };
    const std::vector<Case> cases = {
        {"row", " c0 | c1! | c2 c3 c4 c5 c6 c7 c8 | c9"},
        // 780 px fit a page's 792.8 px inside the cell's margins, but not below a repeated
        // header row of 34.4 px.
        {"header", " c0 | c1! | c2 c3 c4 c5 c6 c7 c8 | c9", 780},
        // Started below 600 px of body, the row is split there.
        {"lead", " c0 | c1! | c2 c3 c4 c5 c6 c7 c8 | c9"},
        // A cell merged over three short rows takes the rest into its last row.
        {"merged", " c0 | c1! | c2 c3 c4 c5 c6 c7 c8 | c9"},
        // Merged over forty rows of 50 px below 300 px of body: the tall line moves past the
        // first break with the lines after it; at the top of the next page it stays, and only
        // the lines after it go on past the next break.
        {"merged over pages", " c0 | c1! | c2 c3 c4 c5 c6 c7 | c8 c9"},
    };
    for (const Case& c : cases) {
        const std::vector<int> lines = {20, c.tall, 100, 100, 100, 100, 100, 100, 100, 100};
        PageFixture f;
        if (c.shape == "lead" || c.shape == "merged over pages") f.line("lead", c.shape == "lead" ? 600 : 300);
        if (c.shape == "merged over pages") cellTable(f, 40, 50, 2, true, 0, 0, lines);
        else if (c.shape == "merged") cellTable(f, 3, 0, 2, true, 0, 0, lines);
        else if (c.shape == "header") cellTable(f, 2, 0, 2, false, 0, 1, lines, 1);
        else cellTable(f, 1, 0, 2, false, 0, 0, lines);
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        EXPECT_EQ(linesByPage(engine.pages(), 'c'), c.cells) << c.shape;
        // Every line beside the cell is placed once, within its page.
        const std::string beside = linesByPage(engine.pages(), 'b');
        EXPECT_EQ(beside.find('!'), std::string::npos) << c.shape << beside;
        const std::string padded = beside + " ";
        for (const Block& block : f.doc.blocks) {
            if (block.kind != nolvar::model::BlockKind::Table) continue;
            for (std::size_t r = 0; r < block.table.rows.size(); ++r) {
                const std::string id = " b" + std::to_string(r) + " ";
                EXPECT_NE(padded.find(id), std::string::npos) << c.shape << id;
                EXPECT_EQ(padded.find(id), padded.rfind(id)) << c.shape << id;
            }
        }
    }
}

TEST(Pagination, AMergedCellTakenIntoItsLastRowIsOneBoxOnItsPage)
{
    // A cell merged over three rows holds 60 lines of 20 px, more than a page: its last row
    // takes the lines that reach into it, and is cut over pages with them. Where the cell's
    // first row stands on the same page, that cell draws the whole box: the last row places the
    // lines without a cell of its own, which drew an edge across the merged cell. Where the last
    // row goes on past a page, what goes on is a cell of its own there.
    struct Case {
        std::string shape;
        std::vector<int> rowPx;
        std::string cells; // per page, each row and the rows its first column's cell spans, "-" for none
    };
    const std::vector<Case> cases = {
        {"cut with its last row", {0, 0, 0}, "1: r0 3, r1 -, r2 - | 2: r2 1"},
        // The last row does not begin on the first page: not one line of it fits there.
        {"last row moved whole", {390, 390, 0}, "1: r0 3, r1 - | 2: r2 1"},
    };
    for (const Case& c : cases) {
        PageFixture f;
        cellTable(f, 3, 0, 2, true, 0, 0, std::vector<int>(60, 20));
        for (std::size_t r = 0; r < c.rowPx.size(); ++r)
            if (c.rowPx[r] > 0) f.doc.blocks.front().table.rows[r].height = c.rowPx[r] * 15;
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        std::string cells;
        for (const auto& page : engine.pages()) {
            cells += (cells.empty() ? "" : " | ") + std::to_string(page.pageNumber) + ":";
            for (std::size_t i = 0; i < page.tables.size(); ++i) {
                const auto& row = page.tables[i];
                std::string span = "-";
                for (const auto& cell : row.cells)
                    if (cell.column == 0) span = std::to_string(cell.rowSpan);
                cells += (i ? ", r" : " r") + std::to_string(row.row) + " " + span;
            }
        }
        EXPECT_EQ(cells, c.cells) << c.shape;
        std::string expected;
        for (int i = 0; i < 60; ++i) expected += " c" + std::to_string(i);
        std::string placed = linesByPage(engine.pages(), 'c');
        EXPECT_EQ(placed.find('!'), std::string::npos) << c.shape << placed;
        placed.erase(std::remove(placed.begin(), placed.end(), '|'), placed.end());
        placed.erase(std::unique(placed.begin(), placed.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                     placed.end());
        EXPECT_EQ(placed, expected) << c.shape;
    }
}

TEST(Pagination, ARowCutOverPagesStandsItsAlignedCellsFromTheTop)
{
    // One row of three cells, aligned top, center and bottom, holding lines of 20 px: those of
    // cell k are "<k><i>". The cell margins put the first line 7.2 px below the row's top, and
    // 39 lines fit a page's 800 px. A row that fits keeps its cells where the alignment puts
    // them; a row cut over pages stands every cell from the top in each part. The cut carried
    // the alignment's gap from part to part: once the top cell ran out, each page took a
    // single line of the others, drawn past its bottom, a page per line.
    struct Case {
        std::string name;
        int lead = 0;            // px of a paragraph before the table
        std::vector<int> counts; // lines of the top, center and bottom cell
        std::string pages;       // per page and cell: lines and the first one's y
    };
    const std::vector<Case> cases = {
        {"fits", 0, {3, 1, 1}, "t3@107.2 m1@127.2 b1@147.2"},
        {"fits below a lead", 300, {10, 4, 2}, "t10@407.2 m4@467.2 b2@567.2"},
        // The bottom cell's gap alone was a page.
        {"cut", 0, {60, 40, 20}, "t39@107.2 m39@107.2 b20@107.2 | t21@107.2 m1@107.2"},
        {"cut below a lead", 300, {60, 40, 20}, "t24@407.2 m24@407.2 b20@407.2 | t36@107.2 m16@107.2"},
        {"longest cell centered", 0, {10, 90, 30},
         "t10@107.2 m39@107.2 b30@107.2 | m39@107.2 | m12@107.2"},
    };
    const std::string prefixes = "tmb";
    for (const Case& c : cases) {
        PageFixture f;
        if (c.lead > 0) f.line("lead", c.lead);
        Block& t = f.table("t", {0});
        t.table.cols.assign(3, 3000);
        t.table.rows[0].cells.resize(3);
        t.table.rows[0].cells[1].vAlign = "center";
        t.table.rows[0].cells[2].vAlign = "bottom";
        const std::string sec = t.sec;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < c.counts[static_cast<std::size_t>(k)]; ++i) {
                nolvar::model::CellRef ref;
                ref.tableId = "t";
                ref.col = k;
                Block p = nolvar::model::makeCellParagraph(prefixes[static_cast<std::size_t>(k)] + std::to_string(i),
                                                           sec, ref);
                p.para = Json::object({{"line", 20 * 15}, {"lineRule", "exact"}, {"before", 0}, {"after", 0}});
                p.runs = {text12(u"a")};
                f.doc.blocks.push_back(std::move(p));
            }
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        std::string pages;
        std::vector<std::string> placed(3);
        for (const auto& page : engine.pages()) {
            if (!pages.empty()) pages += " |";
            for (std::size_t k = 0; k < 3; ++k) {
                int count = 0;
                double first = 0.0;
                for (const auto& block : page.body) {
                    if (block.blockId.empty() || block.blockId[0] != prefixes[k]) continue;
                    for (const auto& line : block.lines) {
                        if (count++ == 0) first = line.y;
                        EXPECT_GE(line.y, page.bodyTop) << c.name << " " << block.blockId;
                        EXPECT_LE(line.y + line.height, page.bodyBottom + 0.01) << c.name << " " << block.blockId;
                        placed[k] += " " + block.blockId;
                    }
                }
                if (count > 0) pages += std::string(" ") + prefixes[k] + std::to_string(count) + "@" + dumpNumber(first);
            }
        }
        EXPECT_EQ(pages, " " + c.pages) << c.name;
        for (std::size_t k = 0; k < 3; ++k) {
            std::string expected;
            for (int i = 0; i < c.counts[k]; ++i) expected += std::string(" ") + prefixes[k] + std::to_string(i);
            EXPECT_EQ(placed[k], expected) << c.name; // every line once, in order
        }
    }
}

TEST(Pagination, ALongFootnoteStartsUnderItsReference)
{
    // A 20 px line (or a 40 px row) cites a note of five lines of 100 px, which needs 514 px
    // below it. Where that room is not left, the line stays as long as the note's first line
    // fits under it with the gap: the note starts there and the rest goes first in the next
    // page's band. Only when not even that fits do the line and the note move on together.
    struct Case {
        int lead;  // px of body above the citing line
        bool cell; // cited from a table row instead of a body line
        std::string pages;
    };
    const std::vector<Case> cases = {
        {200, false, "1: lead@100 cite@300 after@320 | fn@400 n0 n1 n2 n3 n4\n"},
        {500, false, "1: lead@100 cite@600 after@620 | fn@700 n0 n1\n2: | fn@600 n2 n3 n4\n"},
        // 100 px are left under the line, gap taken: the note's first line, to the hundredth.
        {666, false, "1: lead@100 cite@766 | fn@800 n0\n2: after@100 | fn@500 n1 n2 n3 n4\n"},
        {667, false, "1: lead@100\n2: cite@100 after@120 | fn@400 n0 n1 n2 n3 n4\n"},
        {500, true, "1: lead@100 tr0@607.2 tr1@647.2 row0@600 row1@640 | fn@700 n0 n1\n2: after@100 | fn@600 n2 n3 n4\n"},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.line("lead", c.lead);
        if (c.cell) {
            f.table("t", {40, 40}, {0, 1});
            f.doc.blocks.back().runs = {fieldRun("NOTEREF fn1", u"1")};
        } else {
            f.paragraph("cite", {fieldRun("NOTEREF fn1", u"1")}).para =
                Json::object({{"line", 300}, {"lineRule", "exact"}, {"after", 0}});
        }
        f.line("after", 20);
        for (int i = 0; i < 5; ++i) f.note("n" + std::to_string(i), "fn1", "footnote", 100);
        EXPECT_EQ(laidOut(f), c.pages) << c.lead << " " << c.cell;
    }
}
