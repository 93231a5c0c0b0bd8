// Tables: one table block whose cells name their paragraphs, the cell paragraphs after it in
// the order they were made, then one empty paragraph. Rows are made to fit the grid: cells past
// the last column are dropped, missing ones become empty cells, a span stops at the last column.
#include <algorithm>

#include "templates/TemplateBuilder.h"

namespace nolvar::templates {
namespace {

// Builds a table as one block of rows and cells plus a flat series of paragraph blocks, linked
// both ways: a cell lists the ids of its paragraphs, and each paragraph names its table, row and
// column. addTable settles the widths and draws the table's id, then makeRow walks each row while
// makeCell and fillerCell collect paragraphs in cellBlocks. The table block is pushed first and
// the collected paragraphs after it. Column positions count grid columns, not the cells given, so
// a span moves the following cells to the right.
Json object(const std::vector<Json::Member>& members) { return Json::object(members); }

// An array gives one width per column, with 0 for an entry that is no number. Anything else is
// read as a column count that shares the usable width equally, one column if it is no number.
std::vector<int> columnWidths(const TemplateBuilder& b, const Json& cols)
{
    if (!cols.isArray()) return equalWidths(b.usableWidth(), cols.asInt(1));
    std::vector<int> widths;
    for (const Json& width : cols.arrayRef()) widths.push_back(width.asInt(0));
    return widths;
}

// Every cell spec as an object: null an empty text, a string its text, an array or a run object
// the runs of its one paragraph. Other values stay as they are and read as an empty cell.
Json normalisedCell(const Json& spec)
{
    if (spec.isNull()) return object({{"text", ""}});
    if (spec.isString()) return object({{"text", spec}});
    if (spec.isArray()) return object({{"runs", spec}});
    // A text run also has a text member, so cellParagraphs would take it for a cell spec with
    // plain text. Wrapping it in runs keeps the run whole.
    if (spec.isObject() && spec["t"].isString() && spec["t"].stringRef() == "text")
        return object({{"runs", jsonArray({spec})}});
    return spec;
}

// The first member present decides: paras, then text, then runs. Only paras can give several
// paragraphs; the others give one, and so does a spec with none of the three.
Json cellParagraphs(const Json& spec)
{
    if (spec["paras"].isArray()) return spec["paras"];
    if (const Json* text = spec.find("text")) return jsonArray({*text});
    if (const Json* runs = spec.find("runs")) return jsonArray({*runs});
    return jsonArray({""});
}

// Holds what the cells of one table share while it is built. It refers to the builder and the
// spec, so both must outlive it.
struct TableBuild {
    TemplateBuilder& b;
    const TableSpec& spec;
    std::string tableId;
    int columns = 0;
    Json cellBlocks = Json::array(); // the cell paragraphs, in the order they were made

    Json cellRef(int row, int col) const { return object({{"tableId", tableId}, {"row", row}, {"col", col}}); }

    Json makeCell(const Json& cellSpec, int row, int col, int span, bool header)
    {
        Json cell = object({{"blocks", Json::array()}});
        const Json& vAlign = cellSpec["vAlign"];
        cell.set("vAlign", vAlign.isString() && !vAlign.stringRef().empty() ? vAlign : Json("top"));
        // Presence decides, not the value: a cell with "shading" set to null stays unshaded even
        // in the header row.
        if (const Json* shading = cellSpec.find("shading"))
            cell.set("shading", *shading);
        else
            cell.set("shading", header ? Json(spec.headerShade) : Json());
        if (span > 1) cell.set("gridSpan", span);

        // Character props stack in three layers: the table's cellChar, bold for a header row, then
        // the cell's own char. A header cell can thus set its own colour and still be bold, or
        // turn bold off.
        const Json base = mergeJson(spec.cellChar.isObject() ? spec.cellChar : Json::emptyObject(),
                                    header ? object({{"bold", true}}) : Json::emptyObject());
        const Json charProps = mergeJson(base, cellSpec["char"]);
        const Json para =
            mergeJson(spec.compact ? object({{"after", 0}, {"line", 240}}) : Json::emptyObject(), cellSpec["para"]);
        const Json& style = cellSpec["style"];
        // Kept in a named value because the loop walks a reference into it.
        const Json paragraphs = cellParagraphs(cellSpec);
        for (const Json& paragraph : paragraphs.arrayRef()) {
            std::string id = b.nextBlockId();
            // The id is copied into the cell before it is moved into the paragraph block; the
            // other order would list an emptied string.
            cell.find("blocks")->push(id);
            Json block = object({{"t", "p"},
                                 {"id", std::move(id)},
                                 {"sec", b.currentSection},
                                 {"style", style.isString() && !style.stringRef().empty() ? style : Json("Normal")},
                                 {"runs", runsFromJson(paragraph, charProps)}});
            if (isNonEmptyObject(para)) block.set("para", para);
            block.set("cell", cellRef(row, col));
            cellBlocks.push(std::move(block));
        }
        return cell;
    }

    // A missing cell still gets one empty paragraph of its own, so it is linked to the table as a
    // given cell is.
    Json fillerCell(int row, int col)
    {
        std::string id = b.nextBlockId();
        cellBlocks.push(object({{"t", "p"},
                                {"id", id},
                                {"sec", b.currentSection},
                                {"style", "Normal"},
                                {"runs", Json::array()},
                                {"para", object({{"after", 0}, {"line", 240}})},
                                {"cell", cellRef(row, col)}}));
        return object({{"blocks", jsonArray({std::move(id)})}, {"vAlign", "top"}, {"shading", Json()}});
    }

    Json makeRow(const Json& row, int r)
    {
        const bool header = spec.headerRow && r == 0;
        Json cells = Json::array();
        int c = 0;
        for (const Json& given : row.arrayRef()) {
            if (c >= columns) break;
            const Json cellSpec = normalisedCell(given);
            int span = cellSpec["span"].asInt(0);
            if (span == 0) span = 1;
            // Keeps the span between 1 and the columns left: with 5 columns, a span of 3 at column
            // 4 becomes 1, and a negative span becomes 1.
            span = std::max(1, std::min(span, columns - c));
            cells.push(makeCell(cellSpec, r, c, span, header));
            // Covered columns get placeholder cells marked merged, with no paragraphs. A cell of
            // span 4 in a 5-column row adds three of them, so the row still has five entries and
            // the next cell lands in column 4.
            for (int i = 1; i < span; ++i)
                cells.push(
                    object({{"blocks", Json::array()}, {"vAlign", "top"}, {"shading", Json()}, {"merged", true}}));
            c += span;
        }
        for (; c < columns; ++c) cells.push(fillerCell(r, c));
        return object({{"height", Json()}, {"cells", std::move(cells)}});
    }
};

} // namespace

void addTable(TemplateBuilder& b, const TableSpec& spec)
{
    const std::vector<int> widths = columnWidths(b, spec.cols);
    // The table's id is drawn before any cell is made, since cellRef writes it into each cell
    // paragraph.
    TableBuild build{b, spec, b.nextBlockId(), static_cast<int>(widths.size())};

    // The spec's props replace whole members: borders alone can be changed, but a cellMargins
    // given there must name all the sides it needs.
    const Json props =
        mergeJson(object({{"align", "left"},
                          {"borders", "grid"},
                          {"fixedLayout", true},
                          {"repeatHeader", spec.headerRow},
                          {"borderColor", "#BFBFBF"},
                          {"cellMargins", object({{"top", 60}, {"left", 108}, {"bottom", 60}, {"right", 108}})}}),
                  spec.props);
    Json rows = Json::array();
    int r = 0;
    for (const Json& row : spec.rows.arrayRef()) rows.push(build.makeRow(row, r++));

    Json cols = Json::array();
    for (int width : widths) cols.push(width);
    b.blocks.push(object({{"t", "table"},
                          {"id", build.tableId},
                          {"sec", b.currentSection},
                          {"props", props},
                          {"cols", std::move(cols)},
                          {"rows", std::move(rows)}}));
    for (Json& paragraph : build.cellBlocks.arrayMut()) b.blocks.push(std::move(paragraph));

    // This empty paragraph separates the table from the next block, so two tables in a row do not
    // touch.
    ParagraphSpec after;
    after.para = object({{"after", 0}});
    addParagraph(b, "", std::move(after));
}

// The value column takes what the label leaves, so labelWidth must be smaller than the usable
// width. With 9026 available, a label width of 2000 leaves 7026.
void addKeyValueTable(TemplateBuilder& b, const std::vector<std::pair<std::string, std::string>>& pairs, int labelWidth)
{
    TableSpec spec;
    spec.cols = jsonArray({labelWidth, b.usableWidth() - labelWidth});
    spec.rows = Json::array();
    for (const auto& [label, value] : pairs)
        spec.rows.push(
            jsonArray({object({{"text", label}, {"char", object({{"bold", true}})}}), object({{"text", value}})}));
    spec.props = parseStyleSnippet(R"({"borders":"none"})");
    addTable(b, spec);
}

} // namespace nolvar::templates
