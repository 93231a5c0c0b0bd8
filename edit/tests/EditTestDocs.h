// Small documents for the editing tests, and the find options and match listings they read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Unicode.h"
#include "edit/Find.h"
#include "model/Build.h"
#include "model/Document.h"

namespace nolvar::edit::testdocs {

// An empty text adds no run, so the paragraph is then just what makeParagraph returns.
inline model::Block para(std::string id, std::u16string text, core::Json props = core::Json())
{
    model::Block block = model::makeParagraph(std::move(id), "sec1", "Normal");
    if (!text.empty()) block.runs.push_back(model::makeText(std::move(text), std::move(props)));
    return block;
}

// Cells are not nested in the table block. They are blocks of the same flat list, tied to it by
// the table id in CellRef, so that id has to equal the one given to tableBlock.
inline model::Block cellPara(std::string id, std::string table, int row, int col, std::u16string text)
{
    model::Block block = para(std::move(id), std::move(text));
    block.cell = model::CellRef{std::move(table), row, col, core::Json()};
    return block;
}

inline model::Block tableBlock(std::string id)
{
    model::Block block = model::makeParagraph(std::move(id), "sec1", "Normal");
    // The block starts out as a paragraph, so both forms of its type, kind and t, are changed
    // together and the paragraph style is dropped.
    block.kind = model::BlockKind::Table;
    block.t = "table";
    block.style.reset();
    return block;
}

inline model::Document docOf(std::vector<model::Block> blocks)
{
    model::Document doc = model::Document::createBlank("x.nolvar");
    doc.blocks = std::move(blocks);
    // The index has to be rebuilt after the blocks are assigned, since it would otherwise describe
    // the blank document's own list.
    doc.reindex();
    return doc;
}

// This joins the stored text of the runs. It differs from searchableText, where a field counts as
// one U+FFFC whatever text it holds.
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

// The flags are positional, so opts(false, false, false, true) means regex alone. The header and
// footer option is not covered and is set by the caller on the result.
inline FindOptions opts(bool matchCase = false, bool wholeWord = false, bool ignoreAccents = false, bool regex = false,
                        bool wildcards = false)
{
    FindOptions o;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    o.ignoreAccents = ignoreAccents;
    o.regex = regex;
    o.wildcards = wildcards;
    return o;
}

// "block:start-end" for each match.
inline std::vector<std::string> listed(const FindResult& result)
{
    std::vector<std::string> out;
    for (const model::Range& r : result.matches) {
        // The listing prints one block id per match, so a match reaching into another block would
        // be shown wrongly; this check makes the test fail in that case.
        EXPECT_EQ(r.anchor.blockId, r.focus.blockId);
        out.push_back(r.anchor.blockId + ":" + std::to_string(r.anchor.offset) + "-" + std::to_string(r.focus.offset));
    }
    return out;
}

} // namespace nolvar::edit::testdocs
