// Small documents for the editing tests.
#pragma once

#include <string>
#include <vector>

#include "core/Unicode.h"
#include "model/Build.h"
#include "model/Document.h"

namespace nolvar::edit::testdocs {

inline model::Block para(std::string id, std::u16string text, core::Json props = core::Json())
{
    model::Block block = model::makeParagraph(std::move(id), "sec1", "Normal");
    if (!text.empty()) block.runs.push_back(model::makeText(std::move(text), std::move(props)));
    return block;
}

inline model::Block cellPara(std::string id, std::string table, int row, int col, std::u16string text)
{
    model::Block block = para(std::move(id), std::move(text));
    block.cell = model::CellRef{std::move(table), row, col, core::Json()};
    return block;
}

inline model::Block tableBlock(std::string id)
{
    model::Block block = model::makeParagraph(std::move(id), "sec1", "Normal");
    block.kind = model::BlockKind::Table;
    block.t = "table";
    block.style.reset();
    return block;
}

inline model::Document docOf(std::vector<model::Block> blocks)
{
    model::Document doc = model::Document::createBlank("x.nolvar");
    doc.blocks = std::move(blocks);
    doc.reindex();
    return doc;
}

inline std::u16string textOf(const model::Block& block)
{
    std::u16string out;
    for (const model::Inline& run : block.runs) out += run.text;
    return out;
}

// "id:text" of every block, joined by " / ".
inline std::string dump(const model::Document& doc)
{
    std::string out;
    for (const model::Block& block : doc.blocks) {
        if (!out.empty()) out += " / ";
        out += block.id + ":" + core::utf16ToUtf8(textOf(block));
    }
    return out;
}

inline model::Position at(std::string id, int offset) { return {std::move(id), offset}; }
inline model::Range span(std::string a, int ao, std::string f, int fo) { return {{std::move(a), ao}, {std::move(f), fo}}; }

} // namespace nolvar::edit::testdocs
