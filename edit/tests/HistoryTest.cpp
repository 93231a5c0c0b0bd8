// Commands and their history: apply and revert restore blocks exactly, batches nest under the
// outer label, the depth limit and the saved point, typing merges and every refusal of a merge.
#include <gtest/gtest.h>

#include <algorithm>

#include "edit/Commands.h"
#include "edit/tests/EditTestDocs.h"

namespace nolvar::edit {
namespace {

using namespace testdocs;

// The command covers one block starting at index 0 and replaces all its runs with a single one.
// The edit happens while the constructor runs, so `doc` has already changed before anything pushes
// the command. That also matters for the lambda: it refers to `text`, which is gone once this
// function returns.
std::unique_ptr<RegionCommand> touchFirst(model::Document& doc, std::u16string text)
{
    return std::make_unique<RegionCommand>(doc, "Escribir", 0, 1, false, [&](model::Document& d) {
        d.blocks[0].runs = {model::makeText(text, core::Json())};
    });
}

TEST(History, ApplyThenRevertRestoresTheBlocksIdsIncluded)
{
    // The region is two blocks from index 0, so b3 lies outside it. Deleting from offset 3 of "uno
    // dos" to the start of "tres" leaves "uno" + "tres" in b1 and removes b2, which is why the
    // change is structural.
    model::Document doc = docOf({para("b1", u"uno dos"), para("b2", u"tres"), para("b3", u"cuatro")});
    const std::vector<model::Block> original = doc.blocks;
    // Join b1 and b2: a structural change.
    RegionCommand join(doc, "Escribir", 0, 2, false, [](model::Document& d) {
        d.deleteRange(span("b1", 3, "b2", 0));
    });
    EXPECT_EQ(dump(doc), "b1:unotres / b3:cuatro");
    EXPECT_TRUE(join.change(doc).structural);
    const std::vector<model::Block> joined = doc.blocks;
    EXPECT_TRUE(join.revert(doc).structural);
    EXPECT_EQ(doc.blocks, original);
    // Applying again after a revert must give the same blocks as the first run of the edit, ids
    // included, so the comparison is with the copy taken then and not with a dump of the text.
    join.apply(doc);
    EXPECT_EQ(doc.blocks, joined);

    // A change inside one paragraph lists its id once, in both directions.
    model::Document doc2 = docOf({para("b1", u"abcdefgh"), para("b2", u"x")});
    const std::vector<model::Block> before = doc2.blocks;
    // The region takes in b2 although only b1 is edited. The change set still names both ids: it
    // follows the region, not the blocks that really differ.
    RegionCommand inside(doc2, "Escribir", 0, 2, false, [](model::Document& d) {
        d.insertText(at("b1", 4), u"ZZ", nullptr);
    });
    EXPECT_EQ(inside.change(doc2).blockIds, (std::vector<std::string>{"b1", "b2"}));
    // Both snapshots are asked for while `doc2` is in its edited state. They take the document as
    // an argument because the command alone does not hold the parts that the two sides share.
    EXPECT_EQ(inside.before(doc2), before);
    EXPECT_EQ(inside.after(doc2), doc2.blocks);
    const ChangeSet reverted = inside.revert(doc2);
    EXPECT_FALSE(reverted.structural);
    EXPECT_FALSE(reverted.flag);
    EXPECT_EQ(doc2.blocks, before);
}

// The command keeps only what before and after do not share; every shape of edit must still
// come back exactly both ways.
TEST(History, SharedRunsAndTextAreRebuiltExactly)
{
    const core::Json bold = core::Json::object({{"b", true}});
    // The offsets refer to b2 as built below: "aaaa" at 0 to 4, bold "NEGRA" at 4 to 9 and "zzzz"
    // at 9 to 13. Inserting "aa" at 2 turns "aaaa" into "aaaaaa", where the old text is both a
    // prefix and a suffix of the new one; a comparison that counted the shared four letters from
    // both ends would use them twice.
    const std::vector<std::pair<const char*, std::function<void(model::Document&)>>> edits = {
        {"insert at start", [](model::Document& d) { d.insertText(at("b2", 0), u"XX", nullptr); }},
        {"insert at end", [](model::Document& d) { d.insertText(at("b2", 13), u"XX", nullptr); }},
        {"insert repeating text", [](model::Document& d) { d.insertText(at("b2", 2), u"aa", nullptr); }},
        {"delete a whole run", [](model::Document& d) { d.deleteRange(span("b2", 4, "b2", 9)); }},
        {"delete everything", [](model::Document& d) { d.deleteRange(span("b2", 0, "b2", 13)); }},
        {"format across runs", [&](model::Document& d) { d.formatRange(span("b2", 2, "b2", 6), bold); }},
        {"split the paragraph", [](model::Document& d) { d.insertText(at("b2", 6), u"\n", nullptr); }},
        {"join with the next", [](model::Document& d) { d.deleteRange(span("b2", 13, "b3", 0)); }},
    };
    for (const auto& [name, edit] : edits) {
        model::Document doc = docOf({para("b1", u"antes"), para("b2", u"aaaa"), para("b3", u"fin")});
        doc.blocks[1].runs.push_back(model::makeText(u"NEGRA", bold));
        doc.blocks[1].runs.push_back(model::makeText(u"zzzz", core::Json()));
        const std::vector<model::Block> original = doc.blocks;
        // The region spans all three blocks, so the split, which adds a block, and the join, which
        // removes b3, both stay inside what the command restores.
        RegionCommand command(doc, "Escribir", 0, 3, false, edit);
        const std::vector<model::Block> edited = doc.blocks;
        EXPECT_EQ(command.before(doc), original) << name;
        EXPECT_EQ(command.after(doc), edited) << name;
        command.revert(doc);
        EXPECT_EQ(doc.blocks, original) << name;
        command.apply(doc);
        EXPECT_EQ(doc.blocks, edited) << name;
    }
}

TEST(History, BatchesNestUnderTheOuterLabelAndEmptyOnesAreCountedOnly)
{
    model::Document doc = docOf({para("b1", u"a")});
    EditHistory history;
    Commands commands(doc, history);
    // Both insertions go in at offset 0, so the later "y" ends up in front of "x" and the text
    // reads "yxa". The inner batch leaves no entry or label of its own: its insertion becomes the
    // second child of "outer".
    commands.runBatch("outer", [&] {
        commands.insertText(span("b1", 0, "b1", 0), u"x");
        commands.runBatch("inner", [&] { commands.insertText(span("b1", 0, "b1", 0), u"y"); });
    });
    ASSERT_EQ(history.undo.size(), 1u);
    auto* batch = dynamic_cast<BatchCommand*>(history.undo[0].get());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->label(), "outer");
    EXPECT_EQ(batch->children.size(), 2u);
    // The count is three while `undo` holds one entry, so `changeCount` cannot be worked out from
    // the size of the stack.
    EXPECT_EQ(history.changeCount, 3u);
    EXPECT_EQ(dump(doc), "b1:yxa");
    batch->revert(doc);
    EXPECT_EQ(dump(doc), "b1:a");
    batch->apply(doc);
    EXPECT_EQ(dump(doc), "b1:yxa");

    // A batch without children adds nothing to `undo`, yet `changeCount` still goes from 3 to 4.
    commands.runBatch("empty", [] {});
    EXPECT_EQ(history.undo.size(), 1u);
    EXPECT_EQ(history.changeCount, 4u);

    // The exception must reach the caller, and the depth must still come back to 0 on that way
    // out, or the history would go on as if a batch were open.
    EXPECT_THROW(commands.runBatch("throws", [] { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(history.batchDepth, 0);
}

// A batch's change set by the plain rule: the first child's as it is, then `structural` ORed,
// `flag` ANDed and each id not yet listed appended.
ChangeSet mergedOneByOne(const std::vector<ChangeSet>& sets)
{
    ChangeSet total;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (i == 0) {
            // The first set is copied whole instead of being merged into a default one, since the
            // AND on `flag` would otherwise depend on the default value. With no sets at all, the
            // result is a default `ChangeSet`.
            total = sets[0];
            continue;
        }
        total.structural = total.structural || sets[i].structural;
        total.flag = total.flag && sets[i].flag;
        // Ids keep the order of their first appearance: {t1, c0} followed by {t1, c1} gives t1,
        // c0, c1.
        for (const std::string& id : sets[i].blockIds)
            if (std::find(total.blockIds.begin(), total.blockIds.end(), id) == total.blockIds.end())
                total.blockIds.push_back(id);
    }
    return total;
}

// What a command's apply (or revert) changes, by the plain rule: a region command lists the ids
// of its full snapshots, a batch merges its children's one by one.
ChangeSet plainChange(Command& command, model::Document& doc, bool revert)
{
    // This really runs the command on `doc` as well as describing it, so `doc` must be in the
    // edited state for a revert and in the earlier state for an apply. A batch recurses, which
    // lets batches inside batches be merged from the inside out.
    if (auto* batch = dynamic_cast<BatchCommand*>(&command)) {
        std::vector<ChangeSet> sets;
        // Reverting goes from the last child to the first, because each child's region is given in
        // terms of the block list that its own edit left behind. The order of the merged ids
        // follows from this too.
        if (revert)
            for (std::size_t i = batch->children.size(); i-- > 0;) sets.push_back(plainChange(*batch->children[i], doc, true));
        else
            for (const auto& child : batch->children) sets.push_back(plainChange(*child, doc, false));
        return mergedOneByOne(sets);
    }
    auto* region = dynamic_cast<RegionCommand*>(&command);
    if (!region) return revert ? command.revert(doc) : command.apply(doc);
    // Both snapshots are read before the revert, while the document still holds the edited blocks
    // they are rebuilt from. The difference is then taken from `after` to `before`, the direction
    // in which the document moves.
    if (revert) {
        const std::vector<model::Block> before = region->before(doc);
        const std::vector<model::Block> after = region->after(doc);
        region->revert(doc);
        return diffBlocks(after, before, region->forceStructural);
    }
    // Here the apply comes first, so that the snapshots are again read from the edited document.
    region->apply(doc);
    return diffBlocks(region->before(doc), region->after(doc), region->forceStructural);
}

void expectSameChange(const ChangeSet& got, const ChangeSet& expected, const std::string& what)
{
    EXPECT_EQ(got.structural, expected.structural) << what;
    EXPECT_EQ(got.flag, expected.flag) << what;
    EXPECT_EQ(got.blockIds, expected.blockIds) << what;
}

// The children of a replace-all over a table each name the table block and the cells before
// theirs; the batch lists them once, in the order its children give them, both ways, whatever
// the children did to the block list between them (split cells, renamed blocks, a batch of
// their own).
TEST(History, ABatchListsItsChildrensChangesInTheirOrder)
{
    struct Case {
        const char* name;
        std::u16string replacement;
        bool tracked;
    };
    const Case cases[] = {
        {"longer", u"xy", false},
        {"deleted", u"", false},
        {"split in two", u"x\ny", false},
        {"tracked", u"xy", true},
        {"tracked deletion", u"", true},
    };
    for (const Case& c : cases) {
        // The table block sits at index 1 and its eight cells at 2 to 9, two per row: cell 5 is
        // row 2, column 1. Some cells are empty or hold no "x", so the replacements skip blocks,
        // and c6 with "xx" gets two in one block.
        std::vector<model::Block> blocks{para("b1", u"x antes"), tableBlock("t1")};
        const char16_t* texts[] = {u"x", u"", u"ax x", u"b", u"", u"x", u"xx", u"c x"};
        for (int cell = 0; cell < 8; ++cell)
            blocks.push_back(cellPara("c" + std::to_string(cell), "t1", cell / 2, cell % 2, texts[cell]));
        blocks.push_back(para("b2", u"x fin x"));
        model::Document doc = docOf(std::move(blocks));
        doc.tracking.enabled = c.tracked;
        // The comment covers the second "x" of c6, inside text that the batch replaces. The revert
        // has to bring its start back to 1, which the block comparisons would not show.
        model::Comment comment;
        comment.blockId = "c6";
        comment.start = 1;
        comment.end = 2;
        doc.comments.push_back(comment);
        const model::Document original = doc;

        EditHistory history;
        Commands commands(doc, history);
        commands.runBatch("lote", [&] {
            // The search is complete before the first replacement starts, so the matches are
            // positions in the unedited text, and `replaceMatches` has to cope with the shifts its
            // own edits cause.
            replaceMatches(commands, findAll(doc, u"x", FindOptions{}).matches, c.replacement);
            // Then children that change the block list where the regions of later ones reach,
            // each followed by an edit whose region takes in what changed: a renaming forced
            // structural (so it lists no ids), a cell added by a batch of its own (which names no
            // places), and a cell added that moves every block after it.
            const auto addCellAfter = [&](std::string after, std::string id) {
                // The indexes are looked up when the command is built, so each call must come
                // right where the command is wanted, after the edits before it. The region runs
                // from the table block to the cell named by `after`; with the table at 1 and the
                // cell at 5 the count is 5.
                const int table = doc.indexOfBlock("t1");
                const int cell = doc.indexOfBlock(after);
                return std::make_unique<RegionCommand>(doc, "Celda", table, cell - table + 1, false,
                                                       [=](model::Document& d) {
                                                           const int at = d.indexOfBlock(after) + 1;
                                                           d.blocks.insert(d.blocks.begin() + at,
                                                                           cellPara(id, "t1", 9, 0, u"nueva"));
                                                           // Inserting into `blocks` directly moves the blocks
                                                           // behind it, so the index has to be rebuilt before
                                                           // ids are looked up again.
                                                           d.reindex();
                                                       });
            };
            commands.insertText(span("c7", 0, "c7", 0), u"z");
            for (const int renamed : {3, 6}) {
                // The region starts at 1 and has `renamed` blocks, which makes the renamed block
                // its last one: index 3 with a count of 3 covers 1 to 3.
                history.record(std::make_unique<RegionCommand>(
                    doc, "Renombrar", 1, renamed, true,
                    [=](model::Document& d) { d.blocks[static_cast<std::size_t>(renamed)].id = "r" + std::to_string(renamed); }));
            }
            commands.insertText(span("c6", 0, "c6", 0), u"z");
            // The child has already made its edit by the time it is pushed into `inner`; recording
            // the batch only files it.
            auto inner = std::make_unique<BatchCommand>("dentro");
            inner->children.push_back(addCellAfter("c3", "n3"));
            history.record(std::move(inner));
            commands.insertText(span("c5", 0, "c5", 0), u"z");
            history.record(addCellAfter("c2", "n2"));
            commands.insertText(span("c4", 0, "c4", 0), u"z");
        });
        ASSERT_EQ(history.undo.size(), 1u) << c.name;
        auto& batch = dynamic_cast<BatchCommand&>(*history.undo[0]);
        const model::Document edited = doc;

        // The same batch is run twice, once by its own code and once by the plain rule, so each
        // run needs its own document in the edited state. As the two share no document, the order
        // in which the arguments are evaluated does not matter.
        model::Document byHand = doc;
        expectSameChange(batch.revert(doc), plainChange(batch, byHand, true), std::string(c.name) + ", reverted");
        EXPECT_EQ(doc.blocks, original.blocks) << c.name;
        EXPECT_EQ(byHand.blocks, original.blocks) << c.name;
        EXPECT_EQ(doc.comments[0].start, 1) << c.name;

        // Both documents are back at the start now, so the apply is compared from the same state
        // and must reach `edited` in each.
        expectSameChange(batch.apply(doc), plainChange(batch, byHand, false), std::string(c.name) + ", applied");
        EXPECT_EQ(doc.blocks, edited.blocks) << c.name;
        EXPECT_EQ(byHand.blocks, edited.blocks) << c.name;
    }
}

TEST(History, DepthLimitSavedPointAndRedo)
{
    model::Document doc = docOf({para("b1", u"a")});
    EditHistory history;
    // A hundred entries just fit and the start can still be reached by undoing them all. The next
    // push drops the oldest entry, and with it the way back to the start.
    for (int i = 0; i < 100; ++i) history.pushCommand(touchFirst(doc, u"x"));
    EXPECT_FALSE(history.savedUnreachable);
    history.pushCommand(touchFirst(doc, u"y"));
    EXPECT_EQ(history.undo.size(), 100u);
    EXPECT_TRUE(history.savedUnreachable); // the unsaved start fell off

    // The saved state lies ahead, in `redo`. A new command empties `redo`, so no number of undos
    // or redos leads to that state any more.
    EditHistory second;
    second.redo.push_back(touchFirst(doc, u"r"));
    second.savedAt = second.redo.back().get();
    second.pushCommand(touchFirst(doc, u"p"));
    EXPECT_TRUE(second.redo.empty());
    EXPECT_TRUE(second.savedUnreachable);

    // The redo entry is lost here as well, but `savedAt` was left at its default, meaning the
    // start, and undoing the new command still leads there.
    EditHistory third;
    third.redo.push_back(touchFirst(doc, u"r"));
    third.pushCommand(touchFirst(doc, u"p"));
    EXPECT_TRUE(third.redo.empty());
    EXPECT_FALSE(third.savedUnreachable);
}

// Types the pieces one call each with typing on.
std::size_t typed(model::Document& doc, EditHistory& history, const std::vector<std::u16string>& pieces,
                  const std::function<void(Commands&, std::size_t)>& between = {})
{
    Commands commands(doc, history);
    model::Position caret = at("b1", 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The hook runs before the selection is read, so a hook that moves the selection decides
        // where this piece goes. With `i` at 1 it acts between the first piece and the second.
        if (between) between(commands, i);
        if (commands.selection) caret = commands.selection->focus;
        // The returned caret is dereferenced unchecked, so this helper only suits documents that
        // accept the edit; a refused one returns no caret.
        caret = *commands.insertTextImpl({caret, caret}, pieces[i], nullptr, true).caret;
    }
    return history.undo.size();
}

TEST(History, TypingMergesUntilAWordEnds)
{
    {
        model::Document doc = docOf({para("b1", u"")});
        EditHistory history;
        // One entry for four keystrokes means that a single revert takes away the whole word.
        EXPECT_EQ(typed(doc, history, {u"h", u"o", u"l", u"a"}), 1u);
        EXPECT_EQ(dump(doc), "b1:hola");
        history.undo[0]->revert(doc);
        EXPECT_EQ(dump(doc), "b1:");
    }
    {
        model::Document doc = docOf({para("b1", u"")});
        EditHistory history;
        EXPECT_EQ(typed(doc, history, {u"hola ", u"que"}), 2u);
    }
}

TEST(History, EveryMergeRefusal)
{
    // `setup` runs once before typing and `between` before each piece. Either may be left empty.
    struct Case {
        const char* name;
        std::vector<std::u16string> pieces;
        std::function<void(model::Document&, EditHistory&)> setup;
        std::function<void(Commands&, std::size_t)> between;
    };
    const std::vector<Case> cases = {
        {"line break", {u"a", u"b\n"}, {}, {}},
        {"caret moved", {u"a", u"b"}, {}, [](Commands& c, std::size_t i) {
             // The first letter left the caret at offset 1. Moving it to 0 means the second letter
             // no longer continues where the first ended.
             if (i == 1) c.selection = model::Range{at("b1", 0), at("b1", 0)};
         }},
        {"tracking on", {u"a", u"b"}, [](model::Document& d, EditHistory&) { d.tracking.enabled = true; }, {}},
        {"older is the saved point", {u"a", u"b"}, {}, [](Commands& c, std::size_t i) {
             // Merging into the saved entry would change what that entry stands for, and the saved
             // mark would then point to a text that was not saved.
             if (i == 1) c.history->savedAt = c.history->undo.back().get();
         }},
        {"older closed its group", {u"a ", u"b"}, {}, {}},
    };
    for (const Case& c : cases) {
        model::Document doc = docOf({para("b1", u"")});
        EditHistory history;
        if (c.setup) c.setup(doc, history);
        EXPECT_EQ(typed(doc, history, c.pieces, c.between), 2u) << c.name;
    }
    // Inside a batch nothing merges: both keystrokes become children.
    model::Document doc = docOf({para("b1", u"")});
    EditHistory history;
    Commands commands(doc, history);
    // The two letters are adjacent and typed with the flag on, just what would merge outside a
    // batch, so the batch alone accounts for the two children.
    commands.runBatch("b", [&] {
        commands.insertTextImpl({at("b1", 0), at("b1", 0)}, u"a", nullptr, true);
        commands.insertTextImpl({at("b1", 1), at("b1", 1)}, u"b", nullptr, true);
    });
    EXPECT_EQ(dynamic_cast<BatchCommand&>(*history.undo[0]).children.size(), 2u);
}

TEST(History, ProtectionRefusesEveryEdit)
{
    // "forced" leaves the document unprotected and sets the switch on `Commands` instead. It is
    // reported to `onBlocked` as "readOnly", the same word as for a document protected that way.
    for (const char* mode : {"readOnly", "comments", "forced"}) {
        model::Document doc = docOf({para("b1", u"abc")});
        if (std::string(mode) != "forced") doc.protection = core::Json::object({{"mode", mode}});
        const std::string modified = doc.modifiedAt;
        EditHistory history;
        Commands commands(doc, history);
        commands.forceReadOnly = std::string(mode) == "forced";
        std::string told;
        commands.onBlocked = [&](const std::string& m) { told = m; };
        // If it went through, this would turn "abc" into "xc". A refusal must leave the text, the
        // modification time, the undo stack and the count as they were.
        const CommandResult result = commands.insertText(span("b1", 0, "b1", 2), u"x");
        EXPECT_TRUE(result.noop) << mode;
        EXPECT_FALSE(result.caret) << mode;
        EXPECT_EQ(told, std::string(mode) == "forced" ? "readOnly" : mode);
        EXPECT_EQ(dump(doc), "b1:abc");
        EXPECT_EQ(doc.modifiedAt, modified);
        EXPECT_TRUE(history.undo.empty());
        EXPECT_EQ(history.changeCount, 0u);
    }
    // A document without protection reads as "none". "tracked" is a mode too, but it is not among
    // those that refuse the edit above.
    model::Document doc = docOf({para("b1", u"abc")});
    EXPECT_EQ(protectionMode(doc), "none");
    doc.protection = core::Json::object({{"mode", "tracked"}});
    EXPECT_EQ(protectionMode(doc), "tracked");
}

} // namespace
} // namespace nolvar::edit
