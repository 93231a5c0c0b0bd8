/*
 * Checks when measureBlocks measures a block again and when it reuses the entry in the engine's
 * cache. The tests run it once, change a width, a section, a list number or a dirty mark, and run
 * it again on the same blocks. Reuse shows in two ways: the measurer's call count stands still, or
 * an entry's lines keep their address.
 */
#include "layout/MeasureCache.h"

#include <gtest/gtest.h>

#include "layout/tests/EngineFixture.h"
#include "model/DocumentJson.h"
#include "model/Lists.h"
#include "model/Tables.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::test::EngineFixture;
using nolvar::test::text12;

namespace {

// Leaves out cell paragraphs, which get no cache entry of their own. The pointers lead into
// doc.blocks, so the tests build the list anew for each pass, after blocks have come or gone.
std::vector<const Block*> flowOf(const nolvar::model::Document& doc)
{
    std::vector<const Block*> flow;
    for (const auto& b : doc.blocks)
        if (!b.cell) flow.push_back(&b);
    return flow;
}

// The address of an entry's lines: a new measurement stores new lines.
const void* measured(const LayoutEngine::Impl& engine, const std::string& id)
{
    // at() throws when the id has no entry, so a lost entry fails the test instead of passing as a
    // new measurement.
    return engine.cache.at(id).lines.data();
}

} // namespace

TEST(MeasureCache, ReuseAndWidth)
{
    EngineFixture f;
    f.paragraph("a", {text12(u"alpha beta")});
    f.paragraph("b", {text12(u"gamma")});
    auto engine = f.engine();
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(engine.cache.size(), 2u);
    EXPECT_FALSE(engine.allDirty);
    const int calls = f.measurer.calls();
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(f.measurer.calls(), calls); // nothing measured again

    // Web view: 900 -> 900.005 moves the width by 0.005 px: reused.
    engine.view = {true, 900, 1200};
    // This pass settles the switch to the web view, so the count taken next isolates the 0.005 px
    // step.
    engine.measureBlocks(flowOf(f.doc));
    const int webCalls = f.measurer.calls();
    engine.view.viewportWidth = 900.005;
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(f.measurer.calls(), webCalls);

    // One twip of margin is 0.067 px: measured again.
    engine.view = {};
    // Measures at the print width again before the address and the count are taken; otherwise the
    // change of view would hide the effect of the margin.
    engine.measureBlocks(flowOf(f.doc));
    const void* before = measured(engine, "a");
    const int printCalls = f.measurer.calls();
    f.doc.sections.front().page.marginLeft += 1;
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_GT(f.measurer.calls(), printCalls);
    EXPECT_NE(measured(engine, "a"), before);
    // The content width is 793.733 - 2 * 96 = 601.733 px; a twip is 1/15 px, which leaves 601.667.
    EXPECT_NEAR(engine.cache.at("a").width, 601.733 - 1.0 / 15, 1e-3);

    // A block marked dirty is measured again; a removed block loses its entry.
    engine.dirty.insert("b");
    const void* a = measured(engine, "a");
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(measured(engine, "a"), a);
    // The pass uses up the marks, so a block marked once is not measured again on later passes for
    // that reason.
    EXPECT_TRUE(engine.dirty.empty());
    f.doc.blocks.pop_back();
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(engine.cache.count("b"), 0u);
    EXPECT_EQ(engine.cache.size(), 1u);
}

TEST(MeasureCache, HyphenationPerSection)
{
    EngineFixture f;
    f.doc.sections.push_back(nolvar::model::makeSection("second"));
    f.paragraph("a", {text12(u"alpha")});
    Block& b = f.paragraph("b", {text12(u"beta")});
    b.sec = "second";
    auto engine = f.engine();
    engine.measureBlocks(flowOf(f.doc));
    const void* a = measured(engine, "a");
    const void* before = measured(engine, "b");
    // Block a belongs to the first section, so its lines must survive: a setting of one section
    // may not throw away the measurements of another.
    f.doc.sections[1].hyphenation = true;
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(measured(engine, "a"), a);
    EXPECT_NE(measured(engine, "b"), before);
    EXPECT_TRUE(engine.cache.at("b").hyphenate);

    // A narrower second section re-measures only its blocks.
    const void* b2 = measured(engine, "b");
    // 300 twips take 20 px from the second section's width.
    f.doc.sections[1].page.marginRight += 300;
    engine.measureBlocks(flowOf(f.doc));
    EXPECT_EQ(measured(engine, "a"), a);
    EXPECT_NE(measured(engine, "b"), b2);
}

TEST(MeasureCache, ListLabels)
{
    EngineFixture f;
    const std::string list = nolvar::model::builtinLists().at(1).id;
    const Json numbered = Json::object({{"numbering", Json::object({{"listId", list}, {"level", 0}})}, {"line", 240}});
    Block& item = f.paragraph("item", {text12(u"item")});
    item.para = numbered;
    f.paragraph("plain", {text12(u"plain")});
    auto engine = f.engine();
    // List numbers depend on the order of the blocks, so the resolver is refreshed before
    // measuring, here and again for the second engine.
    engine.resolver->refresh();
    engine.measureBlocks(flowOf(f.doc));
    // The signature is filled for the list item and empty for the plain paragraph. A number can
    // change while the item's own text and width stay the same, and the signature is what tells
    // the two states apart.
    EXPECT_FALSE(engine.cache.at("item").signature.empty());
    EXPECT_TRUE(engine.cache.at("plain").signature.empty());

    // An item inserted before it: "1." becomes "2."; the same engine state goes on.
    Block first = nolvar::model::makeParagraph("first", f.doc.sections.front().id, "Normal");
    first.para = numbered;
    f.doc.blocks.insert(f.doc.blocks.begin(), first);
    auto next = f.engine(); // the blocks moved: a fresh engine over them, with the old cache
    next.cache = engine.cache;
    // Cleared by hand, as a finished pass leaves it, so that the copied entries can be reused.
    next.allDirty = false;
    next.resolver->refresh();
    const auto oldSignature = next.cache.at("item").signature;
    // Taken from the new engine after the copy, because copied entries may hold their lines at
    // other addresses than the old engine's.
    const void* itemLines = measured(next, "item");
    const void* plain = measured(next, "plain");
    next.measureBlocks(flowOf(f.doc));
    // Nothing in the item itself was edited; its new number alone makes the old lines stale. The
    // plain paragraph keeps its lines, and the inserted item brings the cache to three entries.
    EXPECT_NE(next.cache.at("item").signature, oldSignature);
    EXPECT_NE(measured(next, "item"), itemLines);
    EXPECT_EQ(measured(next, "plain"), plain);
    EXPECT_EQ(next.cache.size(), 3u);
}

TEST(MeasureCache, TablesAndDiagrams)
{
    EngineFixture f;
    Block table;
    table.kind = nolvar::model::BlockKind::Table;
    table.t = "table";
    table.id = "t";
    table.sec = f.doc.sections.front().id;
    table.table.cols = {3000};
    table.table.rows.resize(1);
    table.table.rows[0].cells.resize(1);
    f.doc.blocks.push_back(table);
    nolvar::model::CellRef ref;
    ref.tableId = "t";
    f.doc.blocks.push_back(nolvar::model::makeCellParagraph("cell", f.doc.sections.front().id, ref));
    Block diagram;
    diagram.kind = nolvar::model::BlockKind::SmartArt;
    diagram.t = "smartart";
    diagram.id = "d";
    f.doc.blocks.push_back(diagram);

    auto engine = f.engine();
    // Runs before measuring: flowOf passes no cell paragraphs, so the table has to get them this
    // way.
    engine.collectCellBlocks();
    engine.measureBlocks(flowOf(f.doc));
    ASSERT_EQ(engine.cache.size(), 2u);
    EXPECT_EQ(engine.cache.count("cell"), 0u);
    const auto& t = engine.cache.at("t");
    // Kind 1 is a table and kind 2 a diagram; each fills its own fields of the entry.
    EXPECT_EQ(t.kind, 1);
    EXPECT_TRUE(t.signature.empty());
    EXPECT_EQ(t.table.rows.size(), 1u);
    const auto& d = engine.cache.at("d");
    EXPECT_EQ(d.kind, 2);
    // The diagram has no items, yet it still gets the whole content width, a height of 16 px and
    // its shapes.
    EXPECT_NEAR(d.diagramWidth, 601.733, 1e-3);
    EXPECT_EQ(d.diagramHeight, 16);
    EXPECT_TRUE(d.shapes);
}
