/*
 * Exercises the run-level operations on one block (snap, split, erase, normalize, slice) and then
 * the document-level edits built on positions and ranges. Offsets count UTF-16 units, and an image
 * takes up one. A test builds paragraphs from short run lists with docWith, edits them through at
 * or span, and compares the string that describe makes of the result. The last test works
 * differently: it applies seeded random edits to a Document and to a plain-string Reference side
 * by side, and after each step compares texts, ids and lengths and checks that the runs are still
 * in normal form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/Build.h"
#include "model/Editing.h"
#include "model/Props.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

namespace {

const char16_t kSmile[] = u"\U0001F600"; // two UTF-16 units

// The default gives JSON null as props, which describe prints as "-". Passing "{}" asks for an
// empty object instead, the input that normalizing must fold into null.
Inline text(std::u16string t, const char* props = "null") { return makeText(std::move(t), J(props)); }

// An image has no text of its own but still occupies one offset, so in {image, "z"} the z sits at
// offset 1. The t field is what describe prints between angle brackets.
Inline image() {
    Inline r;
    r.kind = InlineKind::Image;
    r.t = "image";
    r.rid = "img1.png";
    return r;
}

// A compact picture of a paragraph's runs: text runs as [text|props], others as <tag>.
std::string describe(const Block& b) {
    std::string out;
    for (const Inline& r : b.runs) {
        if (r.kind != InlineKind::Text) {
            out += "<" + r.t + ">";
            continue;
        }
        std::string t;
        for (char16_t u : r.text) t += u < 0x80 ? static_cast<char>(u) : '?';
        // Null props print as "-" while an empty object would print as {}, so a run that keeps an
        // empty object fails the comparison.
        out += "[" + t + "|" + (r.charProps.isNull() ? std::string("-") : r.charProps.dump()) + "]";
    }
    return out;
}

// Paragraphs are named b1, b2 and so on in the order given, all in section sec1 with style Normal.
// An empty inner list gives a paragraph without runs, not one with an empty run.
Document docWith(std::vector<std::vector<Inline>> paragraphs) {
    Document doc;
    int n = 1;
    for (auto& runs : paragraphs) {
        Block b = makeParagraph("b" + std::to_string(n++), "sec1", "Normal");
        b.runs = std::move(runs);
        doc.blocks.push_back(std::move(b));
    }
    return doc;
}

Position at(const char* id, int offset) { return Position{id, offset}; }
// The first pair is the anchor and the second the focus. The anchor may lie after the focus, which
// is how the backward ranges below are written.
Range span(const char* a, int ao, const char* f, int fo) { return Range{at(a, ao), at(f, fo)}; }

} // namespace

TEST(BlockRuns, SnapOffsetMovesOffSurrogatePairsOnly) {
    Block b = makeParagraph("b1", "s", "N");
    b.runs = {text(u"a"), text(std::u16string(kSmile) + u"b"), image(), text(u"\xD800x")};
    // positions: a=0, smile=1..2, b=3, image=4, lone high=5, x=6
    struct Case {
        // Among these offsets just 2 lies between the halves of a pair: direction -1 takes it to
        // 1, and both 1 and 0 take it to 3. Offset 6 follows a lone high surrogate, which forms no
        // pair with x, so it stays. The values -4 and 99 come back as they are: snapping does not
        // clamp, so a caller has to do that itself.
        int offset, direction, expected;
    } cases[] = {{2, -1, 1}, {2, 1, 3}, {2, 0, 3}, {1, -1, 1}, {3, -1, 3}, {6, -1, 6}, {-4, 1, -4}, {99, 1, 99}};
    for (const Case& c : cases) EXPECT_EQ(b.snapOffset(c.offset, c.direction), c.expected) << c.offset;
}

TEST(BlockRuns, SplitAndIndex) {
    Block b = makeParagraph("b1", "s", "N");
    // The runs start at offsets 0, 3, 4 and 4, and the paragraph is 6 long; the empty run takes up
    // no offset.
    b.runs = {text(u"abc", R"({"bold": true})"), image(), text(u""), text(u"de")};
    EXPECT_EQ(b.runIndexAt(0), 0);
    EXPECT_EQ(b.runIndexAt(3), 1);
    EXPECT_EQ(b.runIndexAt(4), 2); // the empty run starts where the next one does
    // When no run starts at the offset the answer is the number of runs, here 4.
    EXPECT_EQ(b.runIndexAt(2), 4); // inside a run
    EXPECT_EQ(b.splitRunAt(3), 1); // on a boundary: nothing split
    EXPECT_EQ(b.runs.size(), 4u);
    b.runs[0].extras = J(R"({"k": 1})");
    // "abc" is cut into "a" and "bc", and the result is the index of the run that now starts at
    // offset 1. The image and the runs after it move up by one index.
    EXPECT_EQ(b.splitRunAt(1), 1);
    EXPECT_EQ(describe(b), R"([a|{"bold":true}][bc|{"bold":true}]<image>[|-][de|-])");
    EXPECT_EQ(b.runs[1].extras, J(R"({"k": 1})")); // the split-off copy keeps every field
    // The paragraph is still 6 long but now has 5 runs, so the end offset gives 5, one past the
    // last run.
    EXPECT_EQ(b.splitRunAt(6), 5);
    EXPECT_EQ(b.splitRunAt(7), 5); // past the end
    b.eraseSpan(2, 5);             // "c", the image, the empty run between, "d"
    // The arguments were a start and an end offset, not a start and a length. The runs "a" and "b"
    // stay apart although their props are equal, because erasing does not merge neighbours; that
    // is left to normalizeRuns.
    EXPECT_EQ(describe(b), R"([a|{"bold":true}][b|{"bold":true}][e|-])");
    // An end past the paragraph erases up to its end.
    b.eraseSpan(1, 100);
    EXPECT_EQ(describe(b), R"([a|{"bold":true}])");
    // An end before the start erases nothing.
    b.eraseSpan(1, 0);
    EXPECT_EQ(describe(b), R"([a|{"bold":true}])");
}

// Adjacent text runs with equal props are joined, with {} counting as null, and an image keeps its
// neighbours apart. Empty text runs are dropped, so x and y meet and merge. If nothing but empty
// runs is left, the one with {"b": 1} stays, ahead of the later {"c": 1}, and when none has props
// the paragraph ends with no runs. Beside an image an empty run goes even if it has props.
TEST(BlockRuns, NormalizeRuns) {
    struct Case {
        std::vector<Inline> runs;
        const char* expected;
    } cases[] = {
        {{text(u"a"), text(u"b", "{}"), text(u"c", R"({"i": 1})"), text(u"d", R"({"i": 1})"), image(), text(u"e")},
         R"([ab|-][cd|{"i":1}]<image>[e|-])"},
        {{text(u""), text(u"", R"({"b": 1})"), text(u"", R"({"c": 1})")}, R"([|{"b":1}])"},
        {{text(u""), text(u"")}, ""},
        {{text(u"x"), text(u""), text(u"y")}, "[xy|-]"},
        {{image(), text(u"", R"({"b": 1})")}, "<image>"},
    };
    // The loop variable is not const because the runs are moved out of the case.
    for (Case& c : cases) {
        Block b = makeParagraph("b1", "s", "N");
        b.runs = std::move(c.runs);
        b.normalizeRuns();
        EXPECT_EQ(describe(b), c.expected);
    }
}

TEST(BlockRuns, SliceRunsAndBlocks) {
    Block b = makeParagraph("b1", "s", "Heading1");
    b.para = J(R"({"align": "center"})");
    b.runs = {text(u"abc"), text(u""), image(), text(u"de", R"({"u": 1})")};
    // Offsets 1 to 5 cover "bc", the image at 3 and "d" at 4. The empty run at offset 3 lies
    // inside the span but is left out, so three runs remain.
    EXPECT_EQ(sliceRuns(b, 1, 5).size(), 3u);
    Block slice = sliceBlock(b, 1, 5);
    EXPECT_EQ(describe(slice), R"([bc|-]<image>[d|{"u":1}])");
    // A slice keeps the paragraph's own style and props, not just its runs.
    EXPECT_EQ(slice.style, "Heading1");
    EXPECT_EQ(slice.para, b.para);
    EXPECT_TRUE(sliceRuns(b, 3, 3).empty());
    EXPECT_EQ(describe(sliceBlock(b, 3, 4)), "<image>");
    // Reversed bounds give nothing; they are not swapped as a document range would be.
    EXPECT_TRUE(sliceRuns(b, 5, 2).empty());
    // Bounds outside the paragraph are cut to it, so this is the whole paragraph minus its empty
    // run.
    EXPECT_EQ(describe(sliceBlock(b, -5, 100)), R"([abc|-]<image>[de|{"u":1}])");
}

TEST(Editing, InsertTextTakesThePropsBeforeIt) {
    Document doc = docWith({{text(u"ab", R"({"bold": true})")}});
    // A null props pointer means the new text takes the props in force at the position. They equal
    // those of both halves, so the split run is joined again into one.
    EXPECT_EQ(doc.insertText(at("b1", 1), u"xy", nullptr), at("b1", 3));
    EXPECT_EQ(describe(doc.blocks[0]), R"([axyb|{"bold":true}])");

    Document given = docWith({{text(u"ab", R"({"bold": true})")}});
    const Json italic = J(R"({"italic": true})");
    // Given props replace the inherited ones completely: "xy" is italic and not bold. Since they
    // differ from both sides, the split at offset 1 leaves three runs.
    EXPECT_EQ(given.insertText(at("b1", 1), u"xy", &italic), at("b1", 3));
    EXPECT_EQ(describe(given.blocks[0]), R"([a|{"bold":true}][xy|{"italic":true}][b|{"bold":true}])");
}

TEST(Editing, InsertTextEdgeCases) {
    Document doc = docWith({{image(), text(u"z")}, {}, {text(std::u16string(u"a") + kSmile)}});
    // Nothing precedes offset 0 and the first run is an image, so the new text gets null props.
    EXPECT_EQ(doc.insertText(at("b1", 0), u"q", nullptr), at("b1", 1));
    EXPECT_EQ(describe(doc.blocks[0]), "[q|-]<image>[z|-]");

    EXPECT_EQ(doc.insertText(at("b2", 5), u"new", nullptr), at("b2", 3)); // clamped to the end
    EXPECT_EQ(describe(doc.blocks[1]), "[new|-]");
    // The run itself holds null props, yet attributesAt reports an empty object, so a caller can
    // read members without a null check.
    EXPECT_EQ(doc.attributesAt(at("b2", 0)), Json::emptyObject());

    // Between the halves of a pair: moved back before the character.
    EXPECT_EQ(doc.insertText(at("b3", 2), u"-", nullptr), at("b3", 2));
    // The units are a, high, low, so offset 2 falls inside the pair and the text goes in at 1; the
    // returned position is 1 plus the one unit inserted.
    EXPECT_EQ(doc.blocks[2].runs[0].text, std::u16string(u"a-") + kSmile);

    EXPECT_EQ(doc.insertText(at("b3", -7), u"", nullptr), at("b3", 0)); // empty text: nothing changes
    // An unknown block id is not an error: the position comes back with its offset set to 0 and no
    // paragraph is added.
    EXPECT_EQ(doc.insertText(at("zz", 4), u"x", nullptr), at("zz", 0));
    EXPECT_EQ(doc.blocks.size(), 3u);

    // Props equal to the neighbour's after the split join the run after the position.
    Document after = docWith({{image(), text(u"b", R"({"u": 1})")}});
    const Json u = J(R"({"u": 1})");
    // The text goes between the image and "b". Its props equal those of the run that follows, so
    // it joins that run, the other side from the usual case of continuing the run before.
    after.insertText(at("b1", 1), u"a", &u);
    EXPECT_EQ(describe(after.blocks[0]), R"(<image>[ab|{"u":1}])");
}

TEST(Editing, EmptyRunsCarryPropsForTheNextInsertion) {
    Document doc = docWith({{text(u""), text(u"", R"({"bold": true})")}});
    doc.blocks[0].normalizeRuns();
    EXPECT_EQ(describe(doc.blocks[0]), R"([|{"bold":true}])");
    EXPECT_EQ(doc.attributesAt(at("b1", 0)), J(R"({"bold": true})"));
    // The empty run is used up by the insertion: "hi" takes its bold, and no empty run is left
    // beside it.
    doc.insertText(at("b1", 0), u"hi", nullptr);
    EXPECT_EQ(describe(doc.blocks[0]), R"([hi|{"bold":true}])");
}

TEST(Editing, AttributesAt) {
    Document doc = docWith({{text(u"ab", R"({"a": 1})"), image(), text(u"cd")}, {image()}, {}});
    struct Case {
        const char* id;
        // In b1 the units are a, b, image, c and d at 0 to 4. The answer comes from the character
        // before the offset, so 2 still gives the props of b, and 3 gives {} because the image
        // precedes it. Offset 0 has nothing before it and uses the first character. Offsets
        // outside the paragraph are clamped, so -3 acts as 0 and 99 as the end. An empty paragraph
        // and an unknown id both give {}.
        int offset;
        const char* expected;
    } cases[] = {
        {"b1", 0, R"({"a":1})"}, {"b1", 1, R"({"a":1})"}, {"b1", 2, R"({"a":1})"}, {"b1", 3, "{}"},
        {"b1", 4, "{}"},         {"b1", 99, "{}"},        {"b1", -3, R"({"a":1})"}, {"b2", 1, "{}"},
        {"b3", 0, "{}"},         {"nope", 0, "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(doc.attributesAt(at(c.id, c.offset)).dump(), c.expected) << c.id << c.offset;

    // No run holds the character when every text run is empty: the last text run's props.
    Document empty = docWith({{text(u"", R"({"x": 1})"), text(u"", R"({"y": 1})")}});
    EXPECT_EQ(empty.attributesAt(at("b1", 0)).dump(), R"({"y":1})");
    Document withImage = docWith({{text(u"", R"({"x": 1})"), image()}});
    EXPECT_EQ(withImage.attributesAt(at("b1", 1)).dump(), "{}"); // the image holds index 0
}

TEST(Editing, DeleteWithinAndAcrossParagraphs) {
    Document doc = docWith({{text(u"hello")}, {text(u"middle")}, {text(u"world", R"({"b": 1})")}});
    doc.blocks[0].para = J(R"({"align": "right"})");
    doc.blocks[0].style = "Heading1";

    // Put in order, the range runs from b1 offset 3 to b3 offset 2. The returned fragment has one
    // block per paragraph touched, the outer two holding just the part that was cut: "lo" and
    // "wo".
    const std::vector<Block> fragment = doc.deleteRange(span("b3", 2, "b1", 3)); // given backwards
    ASSERT_EQ(fragment.size(), 3u);
    EXPECT_EQ(describe(fragment[0]), "[lo|-]");
    EXPECT_EQ(describe(fragment[1]), "[middle|-]");
    EXPECT_EQ(describe(fragment[2]), R"([wo|{"b":1}])");
    ASSERT_EQ(doc.blocks.size(), 1u);
    // What is left of the last paragraph is appended to the first, "hel" plus "rld". The two stay
    // separate runs because their props differ.
    EXPECT_EQ(describe(doc.blocks[0]), R"([hel|-][rld|{"b":1}])");
    // The joined paragraph keeps the first one's style, props and id; those of b3 disappear with
    // it.
    EXPECT_EQ(doc.blocks[0].style, "Heading1");
    EXPECT_EQ(doc.blocks[0].para, J(R"({"align": "right"})"));
    EXPECT_EQ(doc.findBlock("b3"), nullptr);
    EXPECT_EQ(doc.indexOfBlock("b1"), 0);

    doc.deleteRange(span("b1", 0, "b1", 6));
    EXPECT_TRUE(doc.blocks[0].runs.empty()); // no text left, no runs left
    EXPECT_EQ(doc.attributesAt(at("b1", 0)), Json::emptyObject());
    doc.insertText(at("b1", 0), u"z", nullptr);
    EXPECT_EQ(describe(doc.blocks[0]), "[z|-]"); // the bold of the deleted text is gone
}

TEST(Editing, DeleteKeepsTablesAndHandlesOddRanges) {
    Document doc = docWith({{text(u"ab")}, {}, {text(u"cd")}});
    // The block between the two text paragraphs becomes a table, so the range covers it whole.
    doc.blocks[1].kind = BlockKind::Table;
    doc.blocks[1].t = "table";
    doc.blocks[1].table.cols = {100, 200};
    const std::vector<Block> fragment = doc.deleteRange(span("b1", 1, "b3", 1));
    ASSERT_EQ(fragment.size(), 3u);
    EXPECT_EQ(fragment[1].table.cols, (std::vector<int>{100, 200})); // the table travels with the fragment
    EXPECT_EQ(describe(doc.blocks[0]), "[ad|-]");

    // An end in an unknown block makes the whole call do nothing and return an empty fragment.
    EXPECT_TRUE(doc.deleteRange(span("b1", 0, "missing", 1)).empty());
    // A collapsed range is valid, so it returns one block without runs. That is how a caller can
    // tell it from the empty fragment of an unknown id.
    const std::vector<Block> collapsed = doc.deleteRange(span("b1", 1, "b1", 1));
    ASSERT_EQ(collapsed.size(), 1u);
    EXPECT_TRUE(collapsed[0].runs.empty());
    EXPECT_EQ(describe(doc.blocks[0]), "[ad|-]");

    // A range that ends inside a pair is extended past it; one that starts there is moved back.
    Document pair = docWith({{text(std::u16string(u"a") + kSmile + u"b")}});
    // The units are a, high, low and b. A collapsed range at 2 is moved back to 1 as a whole and
    // stays collapsed; widening it both ways would delete the character.
    pair.deleteRange(span("b1", 2, "b1", 2));
    EXPECT_EQ(pair.blocks[0].runs[0].text.size(), 4u);
    // Here the range is not collapsed, so its end moves from 2 to 3 and the pair goes as a unit,
    // leaving "b".
    pair.deleteRange(span("b1", 0, "b1", 2));
    EXPECT_EQ(describe(pair.blocks[0]), "[b|-]");
}

TEST(Editing, NormalizeRangeAndClamp) {
    Document doc = docWith({{text(u"abc")}, {text(std::u16string(u"x") + kSmile)}});
    struct Case {
        Range in;
        // The paragraph b2 holds x at 0 and a pair at 1 and 2, so its length is 3. Ends are put in
        // document order and clamped, so -5 becomes 0 and 50 becomes 3. If either block is unknown
        // there is no range at all.
        std::optional<Range> out;
    } cases[] = {
        {span("b2", 1, "b1", 2), span("b1", 2, "b2", 1)},
        {span("b1", 3, "b1", 1), span("b1", 1, "b1", 3)},
        {span("b1", -5, "b2", 50), span("b1", 0, "b2", 3)},
        {span("b1", 1, "b2", 2), span("b1", 1, "b2", 3)}, // the end moves forward off the pair
        {span("b2", 2, "b2", 3), span("b2", 1, "b2", 3)}, // the start moves backward
        {span("b2", 2, "b2", 2), span("b2", 1, "b2", 1)}, // collapsed: backward
        {span("b1", 0, "zz", 0), std::nullopt},
        {span("zz", 0, "b1", 0), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.normalizeRange(c.in), c.out) << c.in.anchor.blockId << c.in.anchor.offset << "-"
                                                    << c.in.focus.blockId << c.in.focus.offset;
    }

    // A single position inside a pair moves backward, like a collapsed range.
    EXPECT_EQ(doc.clampPosition(at("b2", 2)), at("b2", 1));
    EXPECT_EQ(doc.clampPosition(at("b2", 99)), at("b2", 3));
    EXPECT_EQ(doc.clampPosition(at("b1", -1)), at("b1", 0));
    // A position in an unknown block falls back to the start of the first block.
    EXPECT_EQ(doc.clampPosition(at("zz", 2)), at("b1", 0));
    Document none;
    // Without any block there is nothing to fall back to, so the id is kept and the offset becomes
    // 0.
    EXPECT_EQ(none.clampPosition(at("zz", 2)), at("zz", 0));
}

TEST(Editing, ComparePositions) {
    Document doc = docWith({{text(u"abc")}, {text(u"d")}});
    // Block order decides before offsets do, and an unknown id sorts ahead of the known ones,
    // whichever side it is given on.
    EXPECT_EQ(comparePositions(doc, at("zz", 0), at("b1", 0)), -1);
    EXPECT_EQ(comparePositions(doc, at("b1", 0), at("zz", 0)), 1);
    EXPECT_EQ(comparePositions(doc, at("b2", 0), at("b1", 3)), 1);
    EXPECT_EQ(comparePositions(doc, at("b1", 9), at("b1", 9)), 0); // not clamped
    // Offsets are compared as given; after clamping, -1 and 0 would be equal.
    EXPECT_EQ(comparePositions(doc, at("b1", -1), at("b1", 0)), -1);
}

TEST(Editing, CopyRangeLeavesTheDocumentAlone) {
    Document doc = docWith({{text(u"abc"), text(u"")}, {text(u"de"), image()}, {text(u"fg")}});
    const std::vector<Block> copy = doc.copyRange(span("b1", 1, "b3", 1));
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(describe(copy[0]), "[bc|-]"); // the empty run is not copied
    EXPECT_EQ(describe(copy[1]), "[de|-]<image>");
    EXPECT_EQ(describe(copy[2]), "[f|-]");
    // Copies keep the ids of their source paragraphs, so putting them back beside the originals as
    // they are would give two blocks the same id.
    EXPECT_EQ(copy[2].id, "b3");
    // The source keeps its empty run: copying normalizes neither side in place.
    EXPECT_EQ(describe(doc.blocks[0]), "[abc|-][|-]");
    EXPECT_TRUE(doc.copyRange(span("b1", 0, "gone", 0)).empty());
}

TEST(Editing, FormatRange) {
    Document doc = docWith({{text(u"abcd", R"({"bold": true})")}, {image(), text(u"ef")}, {text(u"gh")}});
    const Json italic = J(R"({"italic": true})");
    // The range covers "cd" in b1, all of b2 and "g" in b3. The ids of the paragraphs that changed
    // come back in body order.
    const std::vector<std::string> changed = doc.formatRange(span("b1", 2, "b3", 1), italic);
    EXPECT_EQ(changed, (std::vector<std::string>{"b1", "b2", "b3"}));
    // The run is split at offset 2 and the patch is added to the props of "cd", keeping its bold.
    // A patch merges key by key, unlike the props given to insertText, which replace.
    EXPECT_EQ(describe(doc.blocks[0]), R"([ab|{"bold":true}][cd|{"bold":true,"italic":true}])");
    EXPECT_EQ(describe(doc.blocks[1]), R"(<image>[ef|{"italic":true}])");
    EXPECT_TRUE(doc.blocks[1].runs[0].charProps.isNull()); // the image keeps its props
    EXPECT_EQ(describe(doc.blocks[2]), R"([g|{"italic":true}][h|-])");

    // A patch of nulls over runs holding only those keys leaves null props and merges neighbours.
    const std::vector<std::string> cleared = doc.formatRange(span("b1", 0, "b1", 4), J(R"({"bold": null, "italic": null})"));
    // A null in a patch removes the key. "ab" never had italic, and the null for it adds no
    // member.
    EXPECT_EQ(cleared, std::vector<std::string>{"b1"});
    EXPECT_EQ(describe(doc.blocks[0]), "[abcd|-]");

    // In the four calls that follow nothing can change, so the list of changed ids is empty; a
    // caller may take it as the list of paragraphs to refresh.
    EXPECT_TRUE(doc.formatRange(span("b1", 0, "b3", 2), Json::emptyObject()).empty());
    EXPECT_TRUE(doc.formatRange(span("b1", 0, "zz", 2), italic).empty());
    EXPECT_TRUE(doc.formatRange(span("b1", 2, "b1", 2), italic).empty()); // collapsed
    EXPECT_TRUE(doc.formatRange(span("b2", 0, "b2", 1), italic).empty()); // only an image
    EXPECT_EQ(describe(doc.blocks[0]), "[abcd|-]");
}

TEST(Editing, NullIfEmptyProps) {
    // Anything that is not an object, such as the number 3, becomes null just like an empty
    // object. An object whose one member is null still has a member and is kept.
    EXPECT_TRUE(nullIfEmptyProps(Json::emptyObject()).isNull());
    EXPECT_TRUE(nullIfEmptyProps(Json(3)).isNull());
    EXPECT_EQ(nullIfEmptyProps(J(R"({"a": null})")), J(R"({"a": null})"));
}

// Blocks replaced one for one, fewer or more of them, and a first index and count past either
// end: the list is what erasing the clamped span and inserting there gives.
TEST(Editing, ReplaceBlocks) {
    struct Case {
        // The first index is clamped before the count is applied: -2 with count 1 becomes index 0
        // and still removes b1. Index 7 becomes 5, which appends, and a negative count removes
        // nothing, so {1, -1} only inserts. Count 9 from index 3 takes the two blocks that are
        // there.
        int first;
        int count;
        std::vector<std::string> replacement;
        std::string expected;
    };
    const Case cases[] = {
        {1, 2, {"x", "y"}, "b1 x y b4 b5"},
        {1, 3, {"x"}, "b1 x b5"},
        {1, 1, {"x", "y", "z"}, "b1 x y z b3 b4 b5"},
        {2, 0, {"x"}, "b1 b2 x b3 b4 b5"},
        {3, 9, {"x"}, "b1 b2 b3 x"},
        {-2, 1, {"x"}, "x b2 b3 b4 b5"},
        {7, 1, {"x"}, "b1 b2 b3 b4 b5 x"},
        {1, -1, {"x"}, "b1 x b2 b3 b4 b5"},
        {0, 5, {}, ""},
    };
    for (const Case& c : cases) {
        Document doc = docWith({{}, {}, {}, {}, {}});
        std::vector<Block> replacement;
        for (const std::string& id : c.replacement) replacement.push_back(makeParagraph(id, "sec1", "Normal"));
        doc.replaceBlocks(c.first, c.count, std::move(replacement));
        std::string ids;
        for (const Block& block : doc.blocks) ids += (ids.empty() ? "" : " ") + block.id;
        EXPECT_EQ(ids, c.expected) << c.first << " " << c.count;
    }
}

TEST(Editing, ArgumentsMayPointIntoTheDocument) {
    // Splitting moves the runs, so a text view or a patch that points into them must be read first.
    Document doc = docWith({{text(u"abcdefghijklmnopqrstuvwxyz", R"({"bold": true})"), image()}});
    // Asks the vector to drop its spare capacity, so that splitting a run is likely to need new
    // storage. With room to spare, a stale pointer could still happen to show the old text and the
    // test would prove less.
    doc.blocks[0].runs.shrink_to_fit();
    const std::u16string_view own = doc.blocks[0].runs[0].text;
    const Json italic = J(R"({"italic": true})");
    // The view covers the 26 letters of the run being split, so the caret ends at 13 + 26 = 39.
    // Reading the view after the split would see a shortened or moved run.
    EXPECT_EQ(doc.insertText(at("b1", 13), own, &italic), at("b1", 39));
    EXPECT_EQ(doc.blocks[0].runs[1].text, u"abcdefghijklmnopqrstuvwxyz");

    doc.blocks[0].runs.shrink_to_fit();
    // A reference to the live props of the inserted italic run, not a copy. Splitting the first
    // run shifts this run to a later index while the patch is still being applied.
    const Json& patch = doc.blocks[0].runs[1].charProps;
    // Offsets 2 to 5 cut the first run, "abcdefghijklm", into "ab", "cde" and "fghijklm". Just
    // "cde" gains italic, and the run the patch came from is unchanged.
    doc.formatRange(span("b1", 2, "b1", 5), patch);
    EXPECT_EQ(describe(doc.blocks[0]), R"([ab|{"bold":true}][cde|{"bold":true,"italic":true}][fghijklm|{"bold":true}])"
                                       R"([abcdefghijklmnopqrstuvwxyz|{"italic":true}][nopqrstuvwxyz|{"bold":true}]<image>)");
}

namespace {

// A plain model of the same paragraphs: one UTF-16 string each, U+FFFC standing for an image.
struct Reference {
    // The two lists run in parallel: texts[i] is the text of the paragraph named ids[i], so both
    // must be erased together.
    std::vector<std::string> ids;
    std::vector<std::u16string> texts;

    int indexOf(const std::string& id) const {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id) return static_cast<int>(i);
        }
        return -1;
    }
    // True when the offset splits a surrogate pair. In the units a, high, low that is offset 2 and
    // no other. The tests on o come first, so that neither t[o - 1] nor t[o] reads outside the
    // string at either end.
    static bool inPair(const std::u16string& t, int o) {
        return o > 0 && o < static_cast<int>(t.size()) && t[o - 1] >= 0xD800 && t[o - 1] <= 0xDBFF &&
               t[o] >= 0xDC00 && t[o] <= 0xDFFF;
    }
    static int clamp(const std::u16string& t, int o) { return std::clamp(o, 0, static_cast<int>(t.size())); }
};

// An image becomes a single unit, so an offset in this string means the same place as in the
// block.
std::u16string flatten(const Block& b) {
    std::u16string out;
    for (const Inline& r : b.runs) out += r.kind == InlineKind::Text ? r.text : std::u16string(1, u'\uFFFC');
    return out;
}

// The normal form that an edit must leave behind: no empty props object, no empty text run unless
// it is the only run, and no two adjacent text runs with equal props.
void expectWellFormed(const Block& b) {
    for (std::size_t i = 0; i < b.runs.size(); ++i) {
        const Inline& r = b.runs[i];
        EXPECT_TRUE(r.charProps.isNull() || !propsEmpty(r.charProps)) << "empty props object kept";
        if (r.kind != InlineKind::Text) continue;
        if (r.text.empty()) {
            EXPECT_EQ(b.runs.size(), 1u) << "empty text run beside others";
        }
        if (i > 0 && b.runs[i - 1].kind == InlineKind::Text) {
            EXPECT_FALSE(propsEqual(b.runs[i - 1].charProps, r.charProps)) << "equal neighbours not merged";
        }
    }
}

} // namespace

TEST(Editing, RandomEditsAgreeWithAPlainTextModel) {
    const std::u16string alphabet[] = {u"a", u"bc", u" ", u"\U0001F600", u"x\U0001F600y", u"long text"};
    const char* patches[] = {R"({"bold": true})", R"({"italic": true})", R"({"bold": null})", R"({"bold": null, "italic": null})"};
    const char* props[] = {"null", R"({"bold": true})", R"({"italic": true})", "{}"};

    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        // Takes the remainder directly instead of using uniform_int_distribution, whose results
        // the standard leaves to each library. The output of mt19937 is fixed, so a seed and step
        // from a failure message replay the same edits elsewhere. n must be above zero.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Document doc = docWith({{text(u"ab"), image(), text(u"cd", R"({"bold": true})")}, {}, {text(u"\U0001F600z")}});
        // Has to describe the same paragraphs as the document above, with the image as U+FFFC.
        Reference ref{{"b1", "b2", "b3"}, {u"ab\uFFFCcd", u"", u"\U0001F600z"}};

        for (int step = 0; step < 200; ++step) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
            // 0 inserts, 1 deletes and 2 formats.
            const int op = pick(3);
            if (ref.ids.empty()) break;
            const int bi = pick(static_cast<int>(ref.ids.size()));
            if (op == 0) {
                const std::u16string& t = ref.texts[static_cast<std::size_t>(bi)];
                // Runs from -2 to two past the end, so clamping at both sides is exercised.
                const int raw = pick(static_cast<int>(t.size()) + 5) - 2;
                const std::u16string add = alphabet[pick(6)];
                const Json p = J(props[pick(4)]);
                const bool given = pick(2) == 0;
                int o = Reference::clamp(t, raw);
                // Moves back in front of a split pair, the rule insertText follows.
                if (Reference::inPair(t, o)) --o;
                // The raw offset is passed on, so the document has to clamp and snap by itself and
                // reach the same o.
                const Position after = doc.insertText(Position{ref.ids[bi], raw}, add, given ? &p : nullptr);
                EXPECT_EQ(after.offset, o + static_cast<int>(add.size()));
                ref.texts[static_cast<std::size_t>(bi)].insert(static_cast<std::size_t>(o), add);
            } else {
                const int bj = pick(static_cast<int>(ref.ids.size()));
                const int ra = pick(static_cast<int>(ref.texts[bi].size()) + 3) - 1;
                const int rf = pick(static_cast<int>(ref.texts[bj].size()) + 3) - 1;
                int first = bi, last = bj, a = ra, f = rf;
                // Puts the ends in body order for the model alone; the document still receives
                // them as picked, often backward.
                if (last < first || (first == last && f < a)) {
                    std::swap(first, last);
                    std::swap(a, f);
                }
                const std::u16string& ft = ref.texts[static_cast<std::size_t>(first)];
                const std::u16string& lt = ref.texts[static_cast<std::size_t>(last)];
                int start = Reference::clamp(ft, a);
                int end = Reference::clamp(lt, f);
                // Compared after clamping: offsets -1 and 0 in one paragraph both become 0 and
                // count as collapsed. A real range grows outward around a pair, while a collapsed
                // one moves back as a whole.
                if (first != last || start != end) {
                    if (Reference::inPair(ft, start)) --start;
                    if (Reference::inPair(lt, end)) ++end;
                } else if (Reference::inPair(ft, start)) {
                    end = --start;
                }
                const Range range{Position{ref.ids[bi], ra}, Position{ref.ids[bj], rf}};
                if (op == 1) {
                    doc.deleteRange(range);
                    // Built before the erasures below, because ft and lt refer to strings inside
                    // ref.texts that erasing destroys or moves.
                    std::u16string joined = ft.substr(0, static_cast<std::size_t>(start)) + lt.substr(static_cast<std::size_t>(end));
                    // Removes the paragraphs after the first up to and including the last. Within
                    // one paragraph both iterators are equal and nothing goes.
                    ref.texts.erase(ref.texts.begin() + first + 1, ref.texts.begin() + last + 1);
                    ref.ids.erase(ref.ids.begin() + first + 1, ref.ids.begin() + last + 1);
                    ref.texts[static_cast<std::size_t>(first)] = std::move(joined);
                } else {
                    // Formatting must not alter the text, so the model stays as it is and the
                    // comparison below catches any change.
                    doc.formatRange(range, J(patches[pick(4)]));
                }
            }
            // Stops here on a mismatch, since the loop indexes both lists with the same i.
            ASSERT_EQ(doc.blocks.size(), ref.texts.size());
            for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
                EXPECT_EQ(doc.blocks[i].id, ref.ids[i]);
                EXPECT_TRUE(flatten(doc.blocks[i]) == ref.texts[i]) << "block " << i;
                EXPECT_EQ(paragraphLength(doc.blocks[i]), static_cast<int>(ref.texts[i].size()));
                expectWellFormed(doc.blocks[i]);
            }
            // After the first difference the two sides no longer match, and later steps would only
            // repeat the failure.
            if (::testing::Test::HasFailure()) return;
        }
    }
}
