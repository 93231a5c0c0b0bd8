// Word tables in the "document.json" form: one table block with its properties, column widths
// and rows of cells, followed by the paragraphs of its cells, each naming its table, row and
// column. The reader itself is `DocxImporter::readTable` (Tables.cpp); these are the pieces
// it and the styles reader share (TableParts.cpp).
#pragma once

#include "core/Json.h"
#include "io/Xml.h"

#include <cstddef>
#include <optional>
#include <string>

namespace nolvar::docx {

class DocxImporter;

// Grid columns of one table: gridCols past it are ignored and a cell that would start beyond it
// gives its paragraphs to the row's last real cell. Word itself stops at 63.
inline constexpr int kMaxTableColumns = 64;
// Cells of all the tables of one import, placeholders included; rows past it keep their
// paragraphs but leave the table.
inline constexpr std::size_t kMaxTableCells = 500000;
// What a cell paragraph counts against that ceiling: half a million cells with a paragraph each
// would take more than a gigabyte once read, 250,000 of each fit.
inline constexpr std::size_t kCellParagraphWeight = 1;

// The border preset of a set of table borders, and the colour of its first visible border.
struct TableBorderSpec {
    std::string borders = "none"; // "none", "horizontal" or "grid"
    std::optional<std::string> borderColor;
};

// The six flags of a w:tblLook, from its attributes or its legacy hexadecimal w:val mask.
core::Json readTableLook(const io::XmlNode& look);
// {"top", "left", "bottom", "right"} in twips from a w:tblCellMar or w:tcMar (start and end
// count as left and right); defaults 0, 108, 0, 108.
core::Json readCellMargins(const io::XmlNode& margins);
// Borders by side, as `DocxImporter::readBorder` gives them, reduced to the model's preset.
TableBorderSpec tableBordersJson(const core::Json& borders);
// The cell that fills the grid columns a spanning cell covers, and pads short rows.
core::Json placeholderCellJson();
// Renames the bidi-neutral sides "start" and "end" of a border object to "left" and "right",
// keeping the member order (a later side replaces an earlier one of the same name). The sides
// move from `borders` into the result.
core::Json withPhysicalSides(core::Json borders);

// What the properties of a table, a row and a cell tell the reader beyond the JSON they fill.
struct TableFacts {
    std::optional<std::string> styleId;
    core::Json shading;                     // "#RRGGBB" or null
    std::optional<core::Json> cellMargins;  // from w:tblCellMar, else the first w:tcMar
    bool autoWidth = false;                 // w:tblW of type "auto"
    bool bordersSeen = false;
};
struct CellFacts {
    int width = 0; // twips from a w:tcW in dxa, 0 when none
    int span = 1;
    bool autoWidth = false;
};

// w:tblPr into the properties object ("align", "borders", "borderColor", "fixedLayout", "look").
void readTableProperties(DocxImporter& importer, const io::XmlNode& tblPr, core::Json& props, TableFacts& facts);
// Borders of a table without w:tblBorders: its style's, else a grid for a named style other
// than "TableNormal" (one styles.xml lacks included), else none.
void applyDefaultTableBorders(DocxImporter& importer, const TableFacts& facts, core::Json& props);
// w:trPr: the header flag (on the table for row 0, on the row otherwise) and the height.
void readRowProperties(const io::XmlNode& trPr, bool firstRow, core::Json& row, core::Json& tableProps);
// One w:tcPr into the cell object ("vMerge", "shading", "vAlign", "borders") and its facts.
void readCellProperties(DocxImporter& importer, const io::XmlNode& tcPr, core::Json& cell, CellFacts& facts,
                        TableFacts& table);

} // namespace nolvar::docx
