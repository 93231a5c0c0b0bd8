// Text insertion and deletion through Commands: the properties new text takes, tracked changes,
// deletions across locations and tables, and replace all.
#include <gtest/gtest.h>

#include "edit/Commands.h"
#include "edit/tests/EditTestDocs.h"
#include "model/DocumentJson.h"

namespace nolvar::edit {
namespace {

using namespace testdocs;
using core::Json;

const Json bold = Json::object({{"b", true}});

// Returns the run's whole property object as text, so an expectation fails on an extra key as well
// as on a missing one. The indexes are not checked: the block and the run must exist, and the
// callers count runs after the edit has split them.
std::string charsAt(const model::Document& doc, std::size_t block, std::size_t run)
{
    return doc.blocks[block].runs[run].charProps.dump();
}

TEST(TextEdit, NewTextTakesThePropertiesAroundIt)
{
    {   // Inside bold text, collapsed: bold.
        model::Document doc = docOf({para("b1", u"abcd", bold)});
        EditHistory history;
        Commands commands(doc, history);
        // The two characters go in at offset 2, so the caret and the collapsed selection both end
        // at 4. A single run left in the block shows that the new text joined the bold run instead
        // of splitting it.
        const CommandResult r = commands.insertText(span("b1", 2, "b1", 2), u"XY");
        EXPECT_EQ(dump(doc), "b1:abXYcd");
        EXPECT_EQ(doc.blocks[0].runs.size(), 1u);
        EXPECT_EQ(r.caret, at("b1", 4));
        EXPECT_EQ(commands.selection, (model::Range{at("b1", 4), at("b1", 4)}));
    }
    {   // Replacing a selection: the first replaced character's properties.
        model::Document doc = docOf({para("b1", u"ab")});
        doc.blocks[0].runs.push_back(model::makeText(u"cd", bold));
        doc.blocks[0].runs.push_back(model::makeText(u"ef", Json()));
        EditHistory history;
        Commands commands(doc, history);
        // Offsets 2 to 5 cover the bold "cd" and the plain "e". The first of them is bold, so "Z"
        // must come out bold as run 1, between "ab" and the remaining "f".
        commands.insertText(span("b1", 2, "b1", 5), u"Z");
        EXPECT_EQ(dump(doc), "b1:abZf");
        EXPECT_EQ(charsAt(doc, 0, 1), bold.dump());
    }
    {   // Given properties are used minus "del"; empty text on a collapsed range is a noop.
        model::Document doc = docOf({para("b1", u"ab")});
        EditHistory history;
        Commands commands(doc, history);
        const Json given = Json::object({{"i", true}, {"del", Json::object({{"a", "X"}})}});
        commands.insertText(span("b1", 1, "b1", 1), u"Q", &given);
        // The italic "Q" splits "ab" into "a", "Q" and "b", which makes it run 1.
        EXPECT_EQ(charsAt(doc, 0, 1), Json::object({{"i", true}}).dump());
        const CommandResult none = commands.insertText(span("b1", 1, "b1", 1), u"");
        EXPECT_TRUE(none.noop);
        EXPECT_EQ(none.caret, at("b1", 1));
        // The one entry is the insertion of "Q"; the noop after it must not add an undo step.
        EXPECT_EQ(history.undo.size(), 1u);
    }
}

TEST(TextEdit, TrackedChanges)
{
    // The deletion mark expected when the tracking extras give no date: "d" is still there, but
    // null.
    const Json ana = Json::object({{"a", "Ana"}, {"d", Json()}});
    {   // Own insertion, then deleting it again removes it outright; caret at the start.
        model::Document doc = docOf({para("b1", u"hola")});
        doc.tracking.enabled = true;
        doc.tracking.author = "";
        EditHistory history;
        Commands commands(doc, history);
        commands.insertText(span("b1", 4, "b1", 4), u"XY");
        EXPECT_EQ(charsAt(doc, 0, 1), Json::object({{"ins", Json::object({{"a", "Autor"}, {"d", Json()}})}}).dump());
        // The range is exactly the "XY" just inserted. Text that is marked deleted still shows in
        // the dump, as the next case relies on, so "b1:hola" here proves that the characters are
        // really gone.
        const CommandResult r = commands.insertText(span("b1", 4, "b1", 6), u"");
        EXPECT_EQ(dump(doc), "b1:hola");
        EXPECT_EQ(r.caret, at("b1", 4));
    }
    {   // Another author's text is marked deleted; the caret goes to the end of the range.
        model::Document doc = docOf({para("b1", u"hola", Json::object({{"ins", Json::object({{"a", "Luis"}})}}))});
        // This case asks for tracking through the protection mode and does not touch
        // tracking.enabled.
        doc.protection = Json::object({{"mode", "tracked"}});
        doc.tracking.author = "Ana";
        EditHistory history;
        Commands commands(doc, history);
        const CommandResult r = commands.insertText(span("b1", 1, "b1", 3), u"");
        EXPECT_EQ(dump(doc), "b1:hola");
        EXPECT_EQ(r.caret, at("b1", 3));
        // Marking offsets 1 to 3 splits the run into "h", "ol" and "a", so the mark is looked for
        // on run 1. The dump alone could not tell marked text from untouched text.
        EXPECT_EQ(doc.blocks[0].runs[1].charProps["del"].dump(), ana.dump());
    }
    {   // Across two paragraphs: both parts marked, nothing joined; the date comes from the extras.
        model::Document doc = docOf({para("b1", u"uno"), para("b2", u"dos")});
        doc.tracking.enabled = true;
        doc.tracking.author = "Ana";
        doc.tracking.extras = Json::object({{"date", "2026-01-02T00:00:00Z"}});
        EditHistory history;
        Commands commands(doc, history);
        // The range is given backwards, from b2 to b1. It must still cover "no" and "d", and the
        // caret goes to b2:1, the later end in document order. The marked parts are therefore run
        // 1 of the first paragraph and run 0 of the second.
        const CommandResult r = commands.insertText(span("b2", 1, "b1", 1), u"");
        EXPECT_EQ(dump(doc), "b1:uno / b2:dos");
        EXPECT_EQ(r.caret, at("b2", 1));
        const Json dated = Json::object({{"a", "Ana"}, {"d", "2026-01-02T00:00:00Z"}});
        EXPECT_EQ(doc.blocks[0].runs[1].charProps["del"].dump(), dated.dump());
        EXPECT_EQ(doc.blocks[1].runs[0].charProps["del"].dump(), dated.dump());
    }
}

TEST(TextEdit, UntrackedDeletionAcrossLocations)
{
    struct Case {
        const char* name;
        std::vector<model::Block> blocks;
        model::Range range;
        std::string expected;
    };
    model::Block header = para("h1", u"cabecera");
    header.hf = model::HeaderFooterRef{};
    // The offsets say what survives. In the first case "uno dos" is cut at 3 and "tres cuatro"
    // loses its first 4 characters, which leaves "uno" and " cuatro" to join. In the covered table
    // case the range runs from the end of "antes" to the start of "fin", so no paragraph text
    // goes, just the table and its cell.
    const std::vector<Case> cases = {
        {"two body paragraphs join into the first",
         {para("b1", u"uno dos"), para("b2", u"tres cuatro")}, span("b1", 3, "b2", 4), "b1:uno cuatro"},
        {"body into a cell keeps the cell",
         {para("b1", u"antes"), tableBlock("t1"), cellPara("c1", "t1", 0, 0, u"celda"), para("b2", u"fin")},
         span("b1", 2, "c1", 2), "b1:an / t1: / c1:lda / b2:fin"},
        {"a covered table is removed whole; the body paragraphs around it then join",
         {para("b1", u"antes"), tableBlock("t1"), cellPara("c1", "t1", 0, 0, u"celda"), para("b2", u"fin")},
         span("b1", 5, "b2", 0), "b1:antesfin"},
        {"header to body deletes within each location",
         {header, para("b1", u"cuerpo")}, span("h1", 4, "b1", 2), "h1:cabe / b1:erpo"},
    };
    for (const Case& c : cases) {
        model::Document doc = docOf(c.blocks);
        EditHistory history;
        Commands commands(doc, history);
        commands.insertText(c.range, u"");
        EXPECT_EQ(dump(doc), c.expected) << c.name;
        // The whole blocks are compared, not their dump, so the undo must also bring back removed
        // blocks, table structure and header references exactly.
        history.undo.back()->revert(doc);
        EXPECT_EQ(doc.blocks, c.blocks) << c.name;
    }

    // Here the range covers the entire document, from the table block to the end of its last cell.
    // The result must still hold one block: a "Normal" paragraph in the first section, with the
    // caret in it.
    model::Document doc = docOf({tableBlock("t1"), cellPara("c1", "t1", 0, 0, u"x"), cellPara("c2", "t1", 0, 1, u"y")});
    EditHistory history;
    Commands commands(doc, history);
    const CommandResult r = commands.insertText(span("t1", 0, "c2", 1), u"");
    // An assertion that stops the test, since the lines below index the first block.
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].styleIdOrNormal(), "Normal");
    EXPECT_EQ(doc.blocks[0].sec, doc.sections.front().id);
    // The id is read back from the document because the test does not choose the new paragraph's
    // id.
    EXPECT_EQ(r.caret, at(doc.blocks[0].id, 0));
}

TEST(TextEdit, ReplaceAll)
{
    struct Case {
        std::u16string text, find, replacement;
        bool regex;
        int count;
        std::string expected;
    };
    // In the second case the replacement contains the pattern: the count stays 3 and the text
    // becomes "baanaanaa", so replaced text is not searched again. The lone "(" is an invalid
    // regular expression, which must count 0 and leave the text alone.
    const std::vector<Case> cases = {
        {u"banana", u"a", u"b", false, 3, "b1:bbnbnb"},
        {u"banana", u"a", u"aa", false, 3, "b1:baanaanaa"},
        {u"banana", u"(", u"x", true, 0, "b1:banana"},
        {u"banana", u"z", u"x", false, 0, "b1:banana"},
    };
    for (const Case& c : cases) {
        model::Document doc = docOf({para("b1", c.text)});
        EditHistory history;
        Commands commands(doc, history);
        FindOptions options;
        options.regex = c.regex;
        EXPECT_EQ(replaceAll(commands, c.find, c.replacement, options), c.count);
        EXPECT_EQ(dump(doc), c.expected);
        // However many matches are replaced, undo gets a single entry, and none at all when
        // nothing matched.
        EXPECT_EQ(history.undo.size(), c.count > 0 ? 1u : 0u);
    }

    // 6,000 matches against a limit of 5,000 per call: the first 5,000 become "b" and 1,000 stay
    // "a".
    std::u16string many;
    for (int i = 0; i < 6000; ++i) many += u"a ";
    model::Document doc = docOf({para("b1", many)});
    const std::vector<model::Block> original = doc.blocks;
    EditHistory history;
    Commands commands(doc, history);
    EXPECT_EQ(replaceAll(commands, u"a", u"b", FindOptions{}), 5000);
    const std::u16string text = textOf(doc.blocks[0]);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'b'), 5000);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'a'), 1000);
    // The cast to a reference throws if the entry is of another type, which fails the test.
    auto& batch = dynamic_cast<BatchCommand&>(*history.undo.at(0));
    EXPECT_EQ(batch.label(), "Reemplazar todos");
    batch.revert(doc);
    EXPECT_EQ(doc.blocks, original);

    model::Document locked = docOf({para("b1", u"banana")});
    locked.protection = Json::object({{"mode", "readOnly"}});
    EditHistory lockedHistory;
    Commands lockedCommands(locked, lockedHistory);
    // The return value counts the matches found, not the edits made: it is 3 although the
    // read-only document keeps its text and its history stays empty. A caller cannot take a
    // positive count as proof of a change.
    EXPECT_EQ(replaceAll(lockedCommands, u"a", u"b", FindOptions{}), 3);
    EXPECT_EQ(dump(locked), "b1:banana");
    EXPECT_TRUE(lockedHistory.undo.empty());
}

// The matches of one paragraph are replaced in one command, first to last; the document, the
// caret and the undo must be those of one insertText per match from the last to the first.
TEST(TextEdit, ReplaceInOneParagraphAsMatchByMatch)
{
    const Json bold = Json::object({{"b", true}});
    struct Case {
        const char* label;
        std::u16string find, replacement;
        bool tracked;
    };
    const Case cases[] = {
        {"longer", u"a", u"xyz", false},
        {"shorter", u"an", u"", false},
        {"across runs", u"ab", u"Q", false},
        {"tracked", u"a", u"oo", true},
        {"tracked delete", u"b", u"", true},
        {"adjacent", u"ba", u"", false},
        {"paragraph's end", u"final a", u"z", false},
        {"beside a tab", u"c", u"de", false},
        {"beside a surrogate pair", u"d", u"\U0001F600", false},
        {"tracked beside a surrogate pair", u"d", u"e", true},
        {"joining equal runs", u"ba", u"", false},
        {"tracked across runs", u"ab", u"", true},
    };
    for (const Case& c : cases) {
        // Builds the same document on each call: one to edit in a group, one to edit match by
        // match, and one to compare the undo with. Matches found in the first are valid in the
        // second just because the two are identical.
        auto make = [&] {
            model::Document doc = docOf({para("b1", u"banana "), para("b2", u"cabana")});
            doc.blocks[0].runs.push_back(model::makeText(u"abab", bold));
            doc.blocks[0].runs.push_back(model::makeTab());
            doc.blocks[0].runs.push_back(model::makeText(u"c\U0001F600d\U0001F600cd", bold));
            doc.blocks[0].runs.push_back(model::makeText(u" final a", Json()));
            // Short runs of changing formats: an edit far along sets the runs before it aside,
            // and the runs on either side of the cut must still come out joined where equal.
            const Json italic = Json::object({{"i", true}});
            // Json() and Json::emptyObject() both stand for no formatting but are different
            // values, and they meet at runs such as i = 4 and 5.
            const Json formats[] = {bold, Json(), bold, italic, Json::emptyObject(), Json()};
            for (int i = 0; i < 40; ++i) {
                if (i % 7 == 6) doc.blocks[1].runs.push_back(model::makeTab());
                // Neighbouring "ab" runs put a "ba" across their border, so the "ba" cases delete
                // text from two runs at once, and several such matches touch one another.
                doc.blocks[1].runs.push_back(model::makeText(i % 5 == 4 ? u"bab" : u"ab", formats[i % 6]));
            }
            doc.tracking.enabled = c.tracked;
            return doc;
        };
        model::Document grouped = make();
        EditHistory groupedHistory;
        Commands groupedCommands(grouped, groupedHistory);
        // The matches must be found before any edit, since their offsets refer to the text as it
        // was.
        const FindResult found = findAll(grouped, c.find, FindOptions{});
        replaceMatches(groupedCommands, found.matches, c.replacement);

        model::Document single = make();
        EditHistory singleHistory;
        Commands singleCommands(single, singleHistory);
        singleCommands.runBatch("Reemplazar todos", [&] {
            // Going backwards keeps the remaining offsets right. Replacing the first "a" of
            // "banana" with "xyz" would move the next one from 3 to 5, while an edit at the last
            // match moves nothing before it.
            for (auto m = found.matches.rbegin(); m != found.matches.rend(); ++m)
                singleCommands.insertText(*m, c.replacement, nullptr);
        });

        // Equality of blocks includes how the text is divided into runs, so the grouped command
        // must split and join them just as the single insertions do.
        EXPECT_EQ(grouped.blocks, single.blocks) << c.label;
        EXPECT_EQ(groupedCommands.selection, singleCommands.selection) << c.label;
        groupedHistory.undo.at(0)->revert(grouped);
        EXPECT_EQ(grouped.blocks, make().blocks) << c.label;
    }
}

TEST(TextEdit, ReplacementPastTheBudgetDoesNotFit)
{
    model::Document doc = docOf({para("b1", u"banana")});
    const FindResult found = findAll(doc, u"a", FindOptions{});
    EXPECT_TRUE(replacementFits(doc, found.matches, 1000));
    // Three matches at a quarter of the budget each come to three quarters of it by length alone.
    // The refusal therefore needs an estimate that counts more than the bare length of the
    // replacements. Just a size is passed, so no huge text has to be built.
    EXPECT_FALSE(replacementFits(doc, found.matches, model::documentRecordBudget / 4));
}

} // namespace
} // namespace nolvar::edit
