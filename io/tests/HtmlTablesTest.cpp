/*
 * Pins the exact HTML that HtmlWriter::writeTable gives for table blocks: spans, borders, padding,
 * header cells and which paragraphs land in which cell. A test builds rows of cells and hands them
 * to TableDocument, which puts the table first in the body and adds one addressed paragraph per
 * cell block. A test may then edit the document, and html() reindexes it and writes that first
 * block with a new writer. Expected strings are put together from shared style fragments, so a
 * change in the order or spacing of the style declarations shows up in many tests at once. The
 * last test drives a single writer over several tables instead.
 */
#include "io/HtmlWriter.h"

#include "HtmlPageCheck.h"
#include "io/HtmlExport.h"
#include "model/Build.h"
#include "model/Tables.h"

#include <gtest/gtest.h>

namespace nolvar::io {
namespace {

using core::Json;

// Attributes of a plain cell paragraph, without the closing '>', so tests add the '>' and the text
// themselves. At 96 pixels to 72 points, 14.67px is 11 pt and 10.67px is 8 pt.
const std::string kCellP = "style=\"margin:0px 0px 10.67px 0px;line-height:1.15;font-family:'Aptos', sans-serif;"
                           "font-size:14.67px;font-weight:normal;font-style:normal;text-decoration:none;\"";
// Side padding when cellMargins gives no usable value. Lengths in the model go 15 to the pixel
// (1440 gives 96px), so 7.2px stands for 108.
const std::string kPad = "padding:0px 7.2px 0px 7.2px;";
// Border on all four sides, expected when the borders property is absent or is an object rather
// than one of the tested words.
const std::string kGrid = "border:1px solid #A6A6A6;";

// Takes the ids of the cell's paragraphs; with none the cell is written empty. Spans, merges and
// shading keep the model's defaults until a test sets them.
model::TableCell cell(std::vector<std::string> blocks = {}) {
    model::TableCell c;
    c.blocks = std::move(blocks);
    return c;
}

// A table "t1" with one text paragraph per named cell block; the paragraph's text is its id.
struct TableDocument {
    model::Document document = model::Document::createBlank("Doc.docx");
    // A separate copy of the block in document.blocks: changing it after construction does not
    // alter what html() writes. It can serve as the pattern for further tables.
    model::Block table;

    // The default is one column of 1440, which comes out as 96px, and null props, which leave the
    // writer to its defaults.
    explicit TableDocument(std::vector<model::TableRow> rows, Json props = Json(), std::vector<int> cols = {1440}) {
        table.kind = model::BlockKind::Table;
        table.t = "table";
        table.id = "t1";
        table.table.props = std::move(props);
        table.table.cols = std::move(cols);
        table.table.rows = std::move(rows);
        // Replaces whatever blocks the blank document came with. The table must stand at index 0
        // because html() writes the front block, and the paragraphs then follow from index 1 in
        // row and cell order.
        document.blocks = {table};
        // Walks the member copy, not the block inside the document: addCellParagraph appends to
        // document.blocks, which could move its elements while the loop still holds a reference to
        // the cells.
        for (std::size_t r = 0; r < table.table.rows.size(); ++r) {
            const auto& cells = table.table.rows[r].cells;
            // The column passed on is the cell's index in its row, not its grid column. A cell
            // after one with gridSpan 2 has index 1 although it stands in grid column 2.
            for (std::size_t k = 0; k < cells.size(); ++k) {
                for (const std::string& id : cells[k].blocks)
                    addCellParagraph(id, static_cast<int>(r), static_cast<int>(k));
            }
        }
    }
    // Appends a paragraph addressed to a cell, without checking that the cell exists and without
    // adding the id to the cell's blocks; tests use both to place strays and to shuffle the order.
    // The returned reference is for immediate changes only, since the next block added may move
    // the elements.
    model::Block& addCellParagraph(const std::string& id, int row, int col) {
        model::Block p;
        p.id = id;
        // The address is always table "t1" here; a test with more tables overwrites tableId
        // through the returned reference.
        p.cell = model::CellRef{"t1", row, col, {}};
        p.runs.push_back(model::makeText(core::utf8ToUtf16(id), Json()));
        document.blocks.push_back(p);
        return document.blocks.back();
    }
    std::string html() {
        // Blocks were put in and edited directly, so the document's index must be rebuilt before
        // the labels are worked out and the writer looks anything up.
        document.reindex();
        HtmlWriter writer(document, model::formatListLabel(document));
        writer.writeTable(document.blocks.front());
        return writer.out;
    }
};

// Null props and one cell: the grey grid, the side padding and top alignment must all appear
// without being asked for.
TEST(HtmlTables, DefaultsGiveGreyGridAndSidePadding) {
    model::TableRow row;
    row.cells = {cell({"a"})};
    TableDocument t({row});
    EXPECT_EQ(t.html(), "<table id=\"t1\" style=\"border-collapse:collapse;\">\n"
                        "<colgroup><col style=\"width:96px\"></colgroup>\n"
                        "<tr><td style=\"" + kPad + "vertical-align:top;" + kGrid + "\"><p id=\"a\" " + kCellP +
                            ">a</p>\n</td></tr>\n"
                        "</table>\n");
}

// Each case sets one property on a table with a single empty cell, so only the table's style and
// the cell's style can differ. Words must match exactly: "Center" is ignored just like a value
// holding markup, and a value of the wrong type leaves the default in place.
TEST(HtmlTables, PropsChooseBordersColourPaddingAndPlacement) {
    const auto obj = [](const std::vector<Json::Member>& members) { return Json::object(members); };
    struct Case {
        Json props;
        std::string tableStyle;
        std::string cellStyle;
    };
    const std::string top = "vertical-align:top;";
    // Cell margins divide by 15: 144, 0, 72 and 1440 become 9.6px, 0px, 4.8px and 96px. When only
    // some sides are usable, the others keep their defaults: top 60 gives 4px, while the text "x"
    // on the left and the absent right stay at 7.2px and the absent bottom at 0px. Borders "none"
    // and "outside" both leave the cell without a border.
    const Case cases[] = {
        {obj({{"borders", "horizontal"}}), "border-collapse:collapse;",
         kPad + top + "border-top:1px solid #A6A6A6;border-bottom:1px solid #A6A6A6;"},
        {obj({{"borders", "none"}}), "border-collapse:collapse;", kPad + top},
        {obj({{"borders", "outside"}}), "border-collapse:collapse;", kPad + top},
        {obj({{"borders", obj({{"top", obj({})}})}}), "border-collapse:collapse;", kPad + top + kGrid},
        {obj({{"borderColor", "red"}}), "border-collapse:collapse;", kPad + top + "border:1px solid #FF0000;"},
        {obj({{"borderColor", "auto"}}), "border-collapse:collapse;", kPad + top + kGrid},
        {obj({{"borderColor", 255}}), "border-collapse:collapse;", kPad + top + kGrid},
        {obj({{"align", "center"}}), "border-collapse:collapse;margin-left:auto;margin-right:auto;", kPad + top + kGrid},
        {obj({{"align", "right"}}), "border-collapse:collapse;margin-left:auto;", kPad + top + kGrid},
        {obj({{"align", "Center"}}), "border-collapse:collapse;", kPad + top + kGrid},
        {obj({{"align", "center\"><script>"}}), "border-collapse:collapse;", kPad + top + kGrid},
        {obj({{"cellMargins", obj({{"top", 144}, {"right", 0}, {"bottom", 72}, {"left", 1440}})}}),
         "border-collapse:collapse;", "padding:9.6px 0px 4.8px 96px;" + top + kGrid},
        {obj({{"cellMargins", obj({{"top", 60}, {"left", "x"}})}}), "border-collapse:collapse;",
         "padding:4px 7.2px 0px 7.2px;" + top + kGrid},
        {obj({{"cellMargins", 100}}), "border-collapse:collapse;", kPad + top + kGrid},
    };
    for (const Case& c : cases) {
        // Names the failing case by its properties, since the cases carry no titles.
        SCOPED_TRACE(c.props.dump());
        model::TableRow row;
        row.cells = {cell()};
        TableDocument t({row}, c.props);
        EXPECT_EQ(t.html(), "<table id=\"t1\" style=\"" + c.tableStyle + "\">\n<colgroup><col style=\"width:96px\">"
                            "</colgroup>\n<tr><td style=\"" + c.cellStyle + "\"></td></tr>\n</table>\n");
    }
}

// Combines column spans, a merge over three rows, a hidden cell, row height, alignment and shading
// in one table, because the position of each written cell depends on what the others cover.
TEST(HtmlTables, MergedCellsAreWrittenOnceWithTheirSpans) {
    // Row 0: a header row; "a" spans two columns. Column 0 of rows 1-3 is one merged cell.
    std::vector<model::TableRow> rows(4);
    // Two cells fill three grid columns: "a" covers columns 0 and 1, so "b" stands in column 2
    // although its paragraph is addressed to cell 1.
    rows[0].cells = {cell({"a"}), cell({"b"})};
    rows[0].cells[0].gridSpan = 2;
    // 400 / 15 gives the expected height of 26.67px.
    rows[0].height = 400;
    rows[1].cells = {cell({"m"}), cell({"c"}), cell({"d"})};
    // Opens the merge that rows 2 and 3 continue, so this cell is written with rowspan 3 and those
    // rows leave out their first cell.
    rows[1].cells[0].vMerge = "restart";
    rows[1].cells[0].vAlign = "center";
    rows[2].cells = {cell(), cell({"e"}), cell()};
    // The merged flag is not set here: "continue" beneath an open merge is enough to hide the
    // cell.
    rows[2].cells[0].vMerge = "continue";
    // A placeholder after the row's last written cell produces nothing, so row 2 comes out with
    // "e" alone. Placeholders before the first cell are treated differently, as a later test
    // shows.
    rows[2].cells[2].merged = true;
    rows[3].cells = {cell(), cell({"f"}), cell({"g"})};
    rows[3].cells[0].vMerge = "continue";
    // A span of one column writes no colspan attribute.
    rows[3].cells[1].gridSpan = 1;
    rows[3].cells[2].vAlign = "bottom";
    rows[3].cells[2].shading = Json("FFFF00");
    // Shading given as an object puts no colour on "f", while the plain string on "g" gives
    // background-color:#FFFF00.
    rows[3].cells[1].shading = Json::object({{"fill", "FFFF00"}});
    TableDocument t(rows, Json::object({{"repeatHeader", true}}), {1440, 720, 2880});
    const std::string p = "<p id=\"";
    // Browsers centre and embolden header cells by default; the two inherit rules undo that, so
    // the cell looks as its paragraphs say.
    const std::string th = "text-align:inherit;font-weight:inherit;";
    const std::string td = kPad + "vertical-align:top;" + kGrid;
    const std::string html = t.html();
    EXPECT_EQ(html,
              "<table id=\"t1\" style=\"border-collapse:collapse;\">\n<colgroup><col style=\"width:96px\">"
              "<col style=\"width:48px\"><col style=\"width:192px\"></colgroup>\n"
              "<tr style=\"height:26.67px\"><th colspan=\"2\" style=\"" + td + th + "\">" + p + "a\" " + kCellP +
                  ">a</p>\n</th><th style=\"" + td + th + "\">" + p + "b\" " + kCellP + ">b</p>\n</th></tr>\n"
              "<tr><td rowspan=\"3\" style=\"" + kPad + "vertical-align:middle;" + kGrid + "\">" + p + "m\" " + kCellP +
                  ">m</p>\n</td><td style=\"" + td + "\">" + p + "c\" " + kCellP + ">c</p>\n</td><td style=\"" + td +
                  "\">" + p + "d\" " + kCellP + ">d</p>\n</td></tr>\n"
              "<tr><td style=\"" + td + "\">" + p + "e\" " + kCellP + ">e</p>\n</td></tr>\n"
              "<tr><td style=\"" + td + "\">" + p + "f\" " + kCellP + ">f</p>\n</td><td style=\"" + kPad +
                  "vertical-align:bottom;" + kGrid + "background-color:#FFFF00;\">" + p + "g\" " + kCellP +
                  ">g</p>\n</td></tr>\n</table>\n");
    // Copied after html() has reindexed the document. The whole-page export must then contain the
    // very same table text as the direct call to writeTable.
    model::Document page = t.document;
    EXPECT_NE(exportHtml(page).value().find(html), std::string::npos);
    test::expectPageShowsDocument(exportHtml(page).value(), page);
}

TEST(HtmlTables, GridColumnsEmptyBeforeARowsFirstCellKeepItsCellsInTheirColumns) {
    // Placeholder cells at the start of a row cover no cell to their left: the columns they
    // stand for are written as one empty, borderless cell, so the row's cells keep their columns.
    const auto placeholder = [] {
        // Merged but without a vMerge value: a grid column that no cell of its own fills.
        model::TableCell c;
        c.merged = true;
        return c;
    };
    const std::string td = "<td style=\"" + kPad + "vertical-align:top;" + kGrid + "\">";
    const auto text = [&](const std::string& id) { return td + "<p id=\"" + id + "\" " + kCellP + ">" + id + "</p>\n</td>"; };
    struct Case {
        const char* what;
        std::vector<model::TableCell> cells;
        std::string row;
    };
    // Covers grid columns 1 and 2. In its case a placeholder follows for column 2, which the
    // colspan already accounts for and which must not add another cell.
    model::TableCell spanning = cell({"e"});
    spanning.gridSpan = 2;
    // Has the merged flag of a placeholder but also continues the merge from "a". The spanning
    // cell already fills column 0, so no filler cell may be written for it, or "f" and "g" would
    // move one column right.
    model::TableCell below;
    below.vMerge = "continue";
    below.merged = true;
    const Case cases[] = {
        {"two before", {placeholder(), placeholder(), cell({"d"})}, "<tr><td colspan=\"2\"></td>" + text("d") + "</tr>\n"},
        {"one before a span", {placeholder(), spanning, placeholder()},
         "<tr><td></td><td colspan=\"2\" style=\"" + kPad + "vertical-align:top;" + kGrid + "\"><p id=\"e\" " + kCellP +
             ">e</p>\n</td></tr>\n"},
        // Covered from above: the cell that spans rows stands there.
        {"merged down", {below, cell({"f"}), cell({"g"})}, "<tr>" + text("f") + text("g") + "</tr>\n"},
        {"no cell at all", {placeholder(), placeholder(), placeholder()}, "<tr></tr>\n"},
    };
    for (const Case& c : cases) {
        std::vector<model::TableRow> rows(2);
        rows[0].cells = {cell({"a"}), cell({"b"}), cell({"c"})};
        // Only the "merged down" case continues this merge. In the other cases it ends after one
        // row and leaves the second row's columns uncovered.
        rows[0].cells[0].vMerge = "restart";
        rows[1].cells = c.cells;
        TableDocument t(rows, Json(), {1440, 1440, 1440});
        const std::string html = t.html();
        // Skips the first row: "</tr>\n" is 6 characters long. The closing table tag is cut from
        // the end, which leaves just the second row to compare.
        const std::size_t second = html.find("</tr>\n") + 6;
        EXPECT_EQ(html.substr(second, html.size() - second - std::string("</table>\n").size()), c.row) << c.what;
    }
}

// A "continue" cell is hidden only when a merge really reaches it from above. Without one, hiding
// it would lose its paragraph, so it is written as an ordinary cell with no rowspan.
TEST(HtmlTables, ContinueCellWithNoMergeAboveIsWrittenAsItsOwnCell) {
    const std::string td = "<td style=\"" + kPad + "vertical-align:top;" + kGrid + "\">";
    const auto text = [&](const std::string& id) { return td + "<p id=\"" + id + "\" " + kCellP + ">" + id + "</p>\n</td>"; };
    // Sets both marks of a hidden cell and still gives it a paragraph, so a writer that trusted
    // the marks alone would drop visible text.
    const auto continuing = [](std::string id) {
        model::TableCell c = cell({std::move(id)});
        c.vMerge = "continue";
        c.merged = true;
        return c;
    };
    struct Case {
        const char* what;
        std::vector<model::TableCell> first, second;
        std::string rows;
    };
    // In the last case two "continue" cells stand one above the other. The upper one does not
    // count as the start of a merge, so both are written separately.
    const Case cases[] = {
        {"first row", {continuing("a"), cell({"b"})}, {cell({"c"}), cell({"d"})},
         "<tr>" + text("a") + text("b") + "</tr>\n<tr>" + text("c") + text("d") + "</tr>\n"},
        {"under an ordinary cell", {cell({"a"}), cell({"b"})}, {continuing("c"), cell({"d"})},
         "<tr>" + text("a") + text("b") + "</tr>\n<tr>" + text("c") + text("d") + "</tr>\n"},
        {"under a lone continue", {continuing("a"), cell({"b"})}, {continuing("c"), cell({"d"})},
         "<tr>" + text("a") + text("b") + "</tr>\n<tr>" + text("c") + text("d") + "</tr>\n"},
    };
    for (const Case& c : cases) {
        std::vector<model::TableRow> rows(2);
        rows[0].cells = c.first;
        rows[1].cells = c.second;
        TableDocument t(rows, Json(), {1440, 1440});
        const std::string html = t.html();
        // "</colgroup>\n" is 12 characters long; the slice runs from the first row up to the
        // closing table tag.
        const std::size_t start = html.find("</colgroup>\n") + 12;
        EXPECT_EQ(html.substr(start, html.size() - start - std::string("</table>\n").size()), c.rows) << c.what;
    }
}

// Inside a cell, a numbered paragraph carries its label as a span and is not wrapped in a list
// element, and a heading style still chooses the heading tag.
TEST(HtmlTables, CellParagraphsKeepLabelsButOpenNoList) {
    model::TableRow row;
    row.cells = {cell({"n", "h"})};
    TableDocument t({row});
    // Blocks 1 and 2 are the paragraphs "n" and "h", which the constructor appended after the
    // table.
    t.document.blocks[1].para = Json::object({{"numbering", Json::object({{"listId", "n2"}, {"level", 0}})}});
    t.document.blocks[2].style = "Heading2";
    // A paragraph that names a cell the table does not have is never written.
    t.addCellParagraph("lost", 5, 0);
    const std::string html = t.html();
    // Stops inside the h2 tag on purpose, so the heading's own style is not pinned here.
    EXPECT_NE(html.find("<p id=\"n\" " + kCellP + "><span class=\"label\">1. </span>n</p>\n<h2 id=\"h\""),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("<ol>"), std::string::npos);
    EXPECT_EQ(html.find("lost"), std::string::npos);
}

// The header flag in a row's extras makes header cells on each row that has it, here two in a row,
// without repeatHeader on the table.
TEST(HtmlTables, RowFlagsAndCellWordsReachTheCells) {
    std::vector<model::TableRow> rows(3);
    for (auto& row : rows) row.cells = {cell()};
    rows[0].extras = Json::object({{"header", true}});
    rows[1].extras = Json::object({{"header", true}});
    // An unknown alignment word is kept but escaped for CSS: each special character becomes a
    // backslash, its hex code and a closing space, so ';' turns into "\3b ". The value can then
    // end neither the declaration nor the attribute.
    rows[2].cells[0].vAlign = "top;background:url(x)\"><script>";
    TableDocument t(rows);
    const std::string html = t.html();
    EXPECT_NE(html.find("<tr><th style=\"" + kPad + "vertical-align:top;" + kGrid +
                        "text-align:inherit;font-weight:inherit;\"></th></tr>\n<tr><th "),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td style=\"" + kPad +
                        "vertical-align:top\\3b background\\3a url\\28 x\\29 \\22 \\3e \\3c script\\3e ;" + kGrid +
                        "\"></td></tr>\n"),
              std::string::npos)
        << html;
}

// A table without columns keeps an empty colgroup and a row without cells an empty tr; without
// rows only the columns remain, where 100 / 15 gives 6.67px.
TEST(HtmlTables, EmptyTables) {
    model::TableRow empty;
    TableDocument noCols({empty}, Json(), {});
    EXPECT_EQ(noCols.html(), "<table id=\"t1\" style=\"border-collapse:collapse;\">\n<colgroup></colgroup>\n"
                             "<tr></tr>\n</table>\n");
    TableDocument noRows({}, Json(), {100});
    EXPECT_EQ(noRows.html(), "<table id=\"t1\" style=\"border-collapse:collapse;\">\n<colgroup>"
                             "<col style=\"width:6.67px\"></colgroup>\n</table>\n");
}

// Cell paragraphs in the body need not follow the cells' order; one addressed to a cell that a
// merge hides is never written and holds back none of the cells after it.
TEST(HtmlTables, CellParagraphsFindTheirCellsInAnyBodyOrder) {
    // The cells name no blocks, so the constructor adds no paragraphs. They are added by hand
    // below in an order unlike that of the cells.
    std::vector<model::TableRow> rows(2);
    rows[0].cells = {cell(), cell()};
    rows[0].cells[0].vMerge = "restart";
    rows[1].cells = {cell(), cell()};
    rows[1].cells[0].vMerge = "continue";
    TableDocument t(rows, Json(), {1440, 1440});
    t.addCellParagraph("d", 1, 1);
    // Addressed to the cell that the merge from row 0 covers; "d", in the cell after it, must
    // still appear.
    t.addCellParagraph("hidden", 1, 0);
    t.addCellParagraph("b", 0, 1);
    t.addCellParagraph("a", 0, 0);
    // Shares a cell with "a" and follows it in the body, so it is written second.
    t.addCellParagraph("a2", 0, 0);
    // Row 1 has only cells 0 and 1, so this address names no cell and the paragraph is left out.
    t.addCellParagraph("beyond", 1, 7);
    const auto para = [](const std::string& id) { return "<p id=\"" + id + "\" " + kCellP + ">" + id + "</p>\n"; };
    const std::string td = "<td style=\"" + kPad + "vertical-align:top;" + kGrid + "\">";
    EXPECT_EQ(t.html(), "<table id=\"t1\" style=\"border-collapse:collapse;\">\n<colgroup><col style=\"width:96px\">"
                        "<col style=\"width:96px\"></colgroup>\n<tr><td rowspan=\"2\" style=\"" + kPad +
                            "vertical-align:top;" + kGrid + "\">" + para("a") + para("a2") + "</td>" + td + para("b") +
                            "</td></tr>\n<tr>" + td + para("d") + "</td></tr>\n</table>\n");
}

// One writer, several tables whose cell paragraphs are interleaved in the body: each table
// takes only its own, in body order, whichever table is written first.
TEST(HtmlTables, EachTableTakesItsOwnCellsFromOneWriter) {
    model::TableRow row;
    row.cells = {cell(), cell()};
    TableDocument d({row}, Json(), {1440, 1440});
    // The copies bring the same two empty cells and columns, so the three tables differ only in
    // their id and their paragraphs.
    model::Block second = d.table;
    second.id = "t2";
    model::Block third = d.table;
    third.id = "t3"; // no paragraphs of its own
    // Puts the new tables right behind "t1", giving t1, t2 and t3 the indexes 0, 1 and 2 that the
    // writing orders below use.
    d.document.blocks.insert(d.document.blocks.begin() + 1, {second, third});
    const auto add = [&](const char* id, const char* table, int col) {
        // Redirects the new paragraph to its table at once, while the returned reference is still
        // valid.
        d.addCellParagraph(id, 0, col).cell->tableId = table;
    };
    add("a1", "t1", 0);
    add("b1", "t2", 1);
    add("a2", "t1", 1);
    add("b2", "t2", 1);
    add("a3", "t1", 0);
    // Must come after the tables are inserted and the paragraphs redirected; html() is not used
    // here because it would write only the first block.
    d.document.reindex();
    const auto table = [&](const std::string& cells) {
        // The argument starts with the table's id and ends after its last cell, so this only adds
        // the opening of the tag and the closing lines.
        return "<table id=\"" + cells + "</tr>\n</table>\n";
    };
    const std::string td = "<td style=\"" + kPad + "vertical-align:top;" + kGrid + "\">";
    const std::string t1 = "t1\" style=\"border-collapse:collapse;\">\n<colgroup><col style=\"width:96px\">"
                           "<col style=\"width:96px\"></colgroup>\n<tr>" +
                           td + "<p id=\"a1\" " + kCellP + ">a1</p>\n<p id=\"a3\" " + kCellP + ">a3</p>\n</td>" + td +
                           "<p id=\"a2\" " + kCellP + ">a2</p>\n</td>";
    const std::string t2 = "t2\" style=\"border-collapse:collapse;\">\n<colgroup><col style=\"width:96px\">"
                           "<col style=\"width:96px\"></colgroup>\n<tr>" +
                           td + "</td>" + td + "<p id=\"b1\" " + kCellP + ">b1</p>\n<p id=\"b2\" " + kCellP + ">b2</p>\n</td>";
    const std::string t3 = "t3\" style=\"border-collapse:collapse;\">\n<colgroup><col style=\"width:96px\">"
                           "<col style=\"width:96px\"></colgroup>\n<tr>" + td + "</td>" + td + "</td>";
    // Forward and reverse order: what the writer keeps from one table must neither use up nor
    // reorder the paragraphs of another. The list of labels is empty because no paragraph here is
    // numbered.
    for (const std::vector<std::size_t>& order : {std::vector<std::size_t>{0, 1, 2}, std::vector<std::size_t>{2, 1, 0}}) {
        HtmlWriter writer(d.document, {});
        std::string expected;
        for (const std::size_t i : order) {
            writer.writeTable(d.document.blocks[i]);
            expected += table(i == 0 ? t1 : i == 1 ? t2 : t3);
        }
        EXPECT_EQ(writer.out, expected);
    }
}

} // namespace
} // namespace nolvar::io
