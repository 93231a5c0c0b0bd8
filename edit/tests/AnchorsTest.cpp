// Comment ranges and bookmarks follow the text that replace all changes, and undo puts them
// back.
#include <gtest/gtest.h>

#include "edit/Anchors.h"
#include "edit/Commands.h"
#include "edit/tests/EditTestDocs.h"

namespace nolvar::edit {
namespace {

using namespace testdocs;

// b1 "la acción del perro comentado y otra acción": a comment on "perro comentado" (14-29)
// and a bookmark before "perro" (14); b2 "una acción": a comment on "acción" (4-10).
model::Document annotated(bool tracked)
{
    // In b1 the word "acción" stands at 3-9, before both anchors, and again at 37-43, after them.
    // In b2 it fills exactly the range of the comment.
    model::Document doc = docOf({para("b1", u"la acci\u00F3n del perro comentado y otra acci\u00F3n"),
                                 para("b2", u"una acci\u00F3n")});
    model::Comment onDog;
    onDog.id = "c1";
    onDog.blockId = "b1";
    onDog.start = 14;
    onDog.end = 29;
    model::Comment onAction = onDog;
    onAction.id = "c2";
    onAction.blockId = "b2";
    onAction.start = 4;
    onAction.end = 10;
    doc.comments = {onDog, onAction};
    doc.bookmarks = {model::Bookmark{"perro", "b1", 14, core::Json()}};
    doc.tracking.enabled = tracked;
    return doc;
}

// "start-end start-end | offset" of the comments, then the bookmarks.
std::string shown(const AnchorOffsets& offsets)
{
    std::string out;
    for (const auto& [start, end] : offsets.comments) out += std::to_string(start) + "-" + std::to_string(end) + " ";
    out += "|";
    for (int offset : offsets.bookmarks) out += " " + std::to_string(offset);
    return out;
}

TEST(Anchors, ReplaceAllMovesCommentsAndBookmarksWithTheText)
{
    struct Case {
        const char* label;
        std::u16string find, replacement;
        bool tracked;
        std::pair<int, int> onDog, onAction;
        int bookmark;
    };
    // Expected offsets come from the length change before an anchor. Replacing "acción" (6 units)
    // with "X" (1) moves 14 to 9. An anchor inside a replaced range goes to its edge: "del perro"
    // at 10-19 becomes "Z" at 10-11, so the start 14 falls back to 10 and the end 29 becomes 21.
    // For "comentado y" at 20-31 the end 29 goes to 21, just after "W". With tracking on, only the
    // inserted "X" counts, so 14 becomes 15.
    const Case cases[] = {
        {"shorter, before the anchors and at a comment's edges", u"acci\u00F3n", u"X", false, {9, 24}, {4, 5}, 9},
        {"longer", u"acci\u00F3n", u"acci\u00F3n larga", false, {20, 35}, {4, 16}, 20},
        {"deleted from the comment's start", u"perro c", u"", false, {14, 22}, {4, 10}, 14},
        {"across a comment's start and the bookmark", u"del perro", u"Z", false, {10, 21}, {4, 10}, 10},
        {"across a comment's end", u"comentado y", u"W", false, {14, 21}, {4, 10}, 14},
        {"tracked: the deleted text stays", u"acci\u00F3n", u"X", true, {15, 30}, {4, 11}, 15},
        {"no match", u"gato", u"X", false, {14, 29}, {4, 10}, 14},
    };
    for (const Case& c : cases) {
        model::Document doc = annotated(c.tracked);
        EditHistory history;
        Commands commands(doc, history);
        replaceMatches(commands, findAll(doc, c.find, FindOptions{}).matches, c.replacement);

        const std::string expected = shown(AnchorOffsets{{c.onDog, c.onAction}, {c.bookmark}});
        EXPECT_EQ(shown(anchorOffsets(doc)), expected) << c.label;
        // The case without a match may leave no undo entry, and back() needs one.
        if (history.undo.empty()) continue;
        // The entry is reverted directly and stays in the list, so the same one can be applied
        // again below.
        history.undo.back()->revert(doc);
        EXPECT_EQ(shown(anchorOffsets(doc)), "14-29 4-10 | 14") << c.label;
        // A freshly built document is the reference, which shows that undo restores the blocks too
        // and not just the anchor offsets.
        EXPECT_EQ(doc.blocks, annotated(c.tracked).blocks) << c.label;
        history.undo.back()->apply(doc);
        EXPECT_EQ(shown(anchorOffsets(doc)), expected) << c.label;
    }
}

// The same replacement moves the anchors to 9-24, 4-5 and 9 in an unprotected document. Here the
// offsets must stay put and no undo entry may appear.
TEST(Anchors, ProtectedDocumentKeepsItsAnchors)
{
    model::Document doc = annotated(false);
    doc.protection = core::Json::object({{"mode", "readOnly"}});
    EditHistory history;
    Commands commands(doc, history);
    replaceMatches(commands, findAll(doc, u"acci\u00F3n", FindOptions{}).matches, u"X");
    EXPECT_EQ(shown(anchorOffsets(doc)), "14-29 4-10 | 14");
    EXPECT_TRUE(history.undo.empty());
}

} // namespace
} // namespace nolvar::edit
