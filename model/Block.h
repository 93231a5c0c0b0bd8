// Block: one block of the document (paragraph, table, diagram or a tag we keep unchanged),
// with the table records and the references that tie a paragraph to a table cell, a header or
// footer, or a note. The run-level primitives that edit one paragraph live here as members;
// their bodies are in Editing.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"
#include "model/BoxedJson.h"
#include "model/BoxedOptional.h"
#include "model/Inline.h"

namespace nolvar::model {

enum class BlockKind : std::int32_t {
    Paragraph = 0, // "p"
    Table = 1,     // "table"
    SmartArt = 2,  // "smartart", a diagram
    Unknown = 3,   // any other tag, kept in Block::t
};

struct TableCell {
    std::vector<std::string> blocks; // ids of the cell's paragraph blocks, in order
    std::string vAlign = "top";
    core::Json shading;
    std::optional<int> gridSpan;
    std::optional<std::string> vMerge; // "restart" or "continue"
    bool merged = false;               // placeholder covered by a merged cell
    core::Json extras;

    // The cell is covered by a cell above it (Tables.cpp).
    bool isMergeContinuation() const;

    friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct TableRow {
    std::optional<int> height; // twips
    std::vector<TableCell> cells;
    core::Json extras;         // row flags such as "header"

    friend bool operator==(const TableRow&, const TableRow&) = default;
};

struct Table {
    BoxedJson props;       // table props object
    std::vector<int> cols; // grid column widths, twips
    std::vector<TableRow> rows;

    // Accessors of a possibly ragged table (the rules are in Tables.h).
    const TableCell* cellAt(int row, int column) const; // null outside the table
    TableCell* cellAt(int row, int column);
    int rowCount() const;
    int columnCount() const;    // most cells of any row; without cells, the grid widths
    int headerRowCount() const; // leading header rows
    int rowSpanAt(int row, int column) const; // at least 1

    friend bool operator==(const Table&, const Table&) = default;
};

struct CellRef {
    std::string tableId;
    int row = 0;
    int col = 0;
    core::Json extras;

    friend bool operator==(const CellRef&, const CellRef&) = default;
};

struct HeaderFooterRef {
    std::string kind = "header";     // "header" or "footer"
    std::string variant = "default"; // "default", "first" or "even"
    core::Json extras;

    friend bool operator==(const HeaderFooterRef&, const HeaderFooterRef&) = default;
};

struct NoteRef {
    std::string id;
    std::string kind = "footnote"; // "footnote" or "endnote"
    int number = 0;
    core::Json extras;

    friend bool operator==(const NoteRef&, const NoteRef&) = default;
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::string t = "p";
    std::string id;
    std::string sec;
    std::optional<std::string> style; // absent is not the same as an empty id
    BoxedJson para;                   // paragraph props object, or null
    std::vector<Inline> runs;
    bool hasRuns = true;              // the JSON object had "runs"
    // Few blocks hold a reference: absent, each costs a pointer.
    BoxedOptional<CellRef> cell;
    BoxedOptional<HeaderFooterRef> hf;
    BoxedOptional<NoteRef> fn;
    Table table;                      // meaningful only for BlockKind::Table
    BoxedJson extras;                 // a diagram's data live here

    // The block's own style id when `style` is present (even empty), else "Normal".
    std::string_view styleIdOrNormal() const noexcept;

    // Moves an offset that falls between the halves of a surrogate pair inside a text run
    // backwards (direction < 0) or forwards; any other offset comes back unchanged.
    int snapOffset(int offset, int direction) const;
    // Splits the text run that contains `offset` strictly inside it; returns the index of the
    // run that starts at `offset` afterwards, or the number of runs at or past the end.
    int splitRunAt(int offset);
    // Index of the first run that starts exactly at `offset`, else the number of runs.
    int runIndexAt(int offset) const;
    // Removes the positions start..end-1.
    void eraseSpan(int start, int end);
    // Drops empty text runs and merges neighbouring text runs with equal props.
    void normalizeRuns();

    friend bool operator==(const Block&, const Block&) = default;
};

} // namespace nolvar::model
