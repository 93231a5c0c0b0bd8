/*
 * Builds documents and blocks in code and checks the state that id creation and block lookup
 * share: the block list, blockIndex and nextBlockNumber. Many tests change the block list
 * directly, which leaves the index and the counter behind, and then check that newBlockId,
 * indexOfBlock and findBlock notice this and catch up by themselves. The remaining tests cover the
 * blank document, style and list lookups, time stamps, the factories for blocks and runs, and the
 * counting of paragraph length.
 */
#include <gtest/gtest.h>

#include "model/Build.h"
#include "model/Styles.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

namespace {

// Appends straight to blocks without calling reindex, so the index and the counter know nothing of
// these ids until a lookup or newBlockId catches up.
Document withIds(std::initializer_list<const char*> ids) {
    Document doc;
    for (const char* id : ids) doc.blocks.push_back(makeParagraph(id, "sec1", "Normal"));
    return doc;
}

} // namespace

TEST(Build, BlankDocument) {
    Document doc = Document::createBlank("Informe.docx");
    EXPECT_EQ(doc.name, "Informe.docx");
    // A stamp such as 2024-01-01T00:00:00.000Z has 24 characters: 10 for the date, T, 12 for the
    // time with milliseconds, and Z.
    EXPECT_EQ(doc.createdAt.size(), 24u);
    // The two stamps must match to the millisecond, which two separate clock readings could not
    // promise.
    EXPECT_EQ(doc.createdAt, doc.modifiedAt);
    EXPECT_EQ(doc.theme, makeDefaultTheme());
    EXPECT_EQ(doc.styles.size(), 9u);
    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.sections[0].id, "sec1");
    EXPECT_EQ(doc.sections[0].extras["headers"].dump(), R"({"default":null,"first":null,"even":null})");
    EXPECT_EQ(doc.sections[0].extras["footers"].dump(), R"({"default":null,"first":null,"even":null})");
    ASSERT_EQ(doc.blocks.size(), 1u);
    const Block& b = doc.blocks[0];
    EXPECT_EQ(b.id, "b1");
    EXPECT_EQ(b.sec, "sec1");
    EXPECT_EQ(b.style, "Normal");
    EXPECT_TRUE(b.runs.empty());
    EXPECT_TRUE(b.para.isNull());
    // The counter holds the last number in use, not the next free one: with b1 present it is 1,
    // and newBlockId steps to 2 before it writes the id.
    EXPECT_EQ(doc.nextBlockNumber, 1);
    EXPECT_EQ(doc.blockIndex.size(), 1u);
    EXPECT_EQ(doc.newBlockId(), "b2");
    EXPECT_EQ(doc.newBlockId(), "b3"); // no block added in between: still a new id
}

TEST(Build, NewBlockIdCountsOnlyPlainBlockNumbers) {
    // The highest number counted here is 7. Reading x12, B9, b12a or b1000000001 as a block number
    // would push the result past b8.
    Document doc = withIds({"b7", "b007", "x12", "b", "B9", "b12a", "b1000000001", "b-3", "b+4", "b 5"});
    EXPECT_EQ(doc.newBlockId(), "b8");

    // b1000000001 is too large to count, but it is taken, so the next id steps over it.
    Document edge = withIds({"b1000000000", "b1000000001"});
    EXPECT_EQ(edge.newBlockId(), "b1000000002");
    // The counter also moves past the number that was stepped over, so a later call starts from
    // the id just handed out.
    EXPECT_EQ(edge.nextBlockNumber, 1000000002);

    // An id made of many zeros counts as 0 and never overflows the reading.
    Document zeros = withIds({"b0000000000000000000000000000001"});
    EXPECT_EQ(zeros.newBlockId(), "b2");
}

TEST(Build, NewBlockIdSkipsTakenIdsAndNeverGoesBack) {
    Document doc = withIds({"b2", "b3"});
    doc.nextBlockNumber = 0;
    EXPECT_EQ(doc.newBlockId(), "b4");
    doc.blocks.clear();
    EXPECT_EQ(doc.newBlockId(), "b5"); // deleted numbers are not handed out again
    doc.blocks.push_back(makeParagraph("b6", "s", "Normal"));
    // Adding one to 4 would give b5, which was already handed out above. Reading b6 first raises
    // the counter to 6, hence b7.
    doc.nextBlockNumber = 4; // a stale counter below an id only seen now is raised by the rebuild
    EXPECT_EQ(doc.newBlockId(), "b7");
}

TEST(Build, NewBlockIdWrapsWithoutUndefinedBehaviour) {
    Document doc;
    // This is the largest int. Signed overflow is undefined in C++, so the step has to wrap in a
    // defined way, and the negative result is written with its sign.
    doc.nextBlockNumber = 2147483647;
    EXPECT_EQ(doc.newBlockId(), "b-2147483648");
}

TEST(Build, LookupsSurviveStaleIndexes) {
    Document doc = withIds({"b1", "b3", "b3", "b5"});
    EXPECT_EQ(doc.indexOfBlock("b3"), 1); // the first of two blocks with one id
    EXPECT_EQ(doc.findBlock("b3"), &doc.blocks[1]);
    EXPECT_EQ(doc.indexOfBlock("b5"), 3);

    // Two inserts at the front move b5 from 3 to 5. Its old entry still lies within the list but
    // now meets a b3, so a range check alone would return the wrong block.
    doc.blocks.insert(doc.blocks.begin(), makeParagraph("b9", "s", "Normal"));
    doc.blocks.insert(doc.blocks.begin(), makeParagraph("b8", "s", "Normal"));
    EXPECT_EQ(doc.indexOfBlock("b5"), 5); // the stale entry fails the check and is rebuilt
    EXPECT_EQ(doc.indexOfBlock("b8"), 0);

    doc.blocks.erase(doc.blocks.begin() + 2, doc.blocks.end());
    EXPECT_EQ(doc.indexOfBlock("b5"), -1); // the entry points past the end
    EXPECT_EQ(doc.findBlock("b5"), nullptr);
    EXPECT_EQ(doc.nextBlockNumber, 9);     // never lowered by a rebuild

    doc.blocks[1].id = "b1"; // same index, other id
    // Plants an entry that is in range but names the block now called b1. The lookup has to
    // compare ids, rebuild, and then report b9 as absent.
    doc.blockIndex["b9"] = 1;
    EXPECT_EQ(doc.indexOfBlock("b9"), -1);
    EXPECT_EQ(doc.indexOfBlock("b1"), 1);
    // A negative entry must be refused before it is used as a subscript.
    doc.blockIndex["b1"] = -4;
    EXPECT_EQ(doc.indexOfBlock("b1"), 1);
}

TEST(Build, EmptyIdFindsNothing) {
    Document doc = withIds({"", "b1"});
    // Starts from an empty index, so a rebuild set off by either lookup would show up as entries.
    doc.blockIndex.clear();
    EXPECT_EQ(doc.findBlock(""), nullptr);
    EXPECT_EQ(doc.indexOfBlock(""), -1);
    EXPECT_TRUE(doc.blockIndex.empty()); // answered without touching the index
    doc.reindex();
    EXPECT_TRUE(doc.blockIndex.contains("")); // entered, though never asked for
}

TEST(Build, StyleAndListLookupsAreLinearAndExact) {
    Document doc;
    doc.styles = defaultStyles();
    doc.styles.push_back(makeStyle("", "empty", "paragraph", std::nullopt, std::nullopt, Json::emptyObject(), Json::emptyObject()));
    doc.styles.push_back(makeStyle("Normal", "second", "paragraph", std::nullopt, std::nullopt, Json::emptyObject(), Json::emptyObject()));
    ASSERT_NE(doc.findStyle("Normal"), nullptr);
    EXPECT_EQ(doc.findStyle("Normal")->name, "Normal"); // the first one
    EXPECT_EQ(doc.findStyle("normal"), nullptr);
    // Unlike an empty block id, an empty style id is an ordinary key and can be found.
    ASSERT_NE(doc.findStyle(""), nullptr);
    EXPECT_EQ(doc.findStyle("")->name, "empty");

    ListDefinition list;
    list.id = "n1";
    doc.numbering.push_back(list);
    // The result points into the vector itself, so it is valid only until numbering reallocates.
    EXPECT_EQ(doc.findList("n1"), &doc.numbering[0]);
    EXPECT_EQ(doc.findList("n2"), nullptr);
}

TEST(Build, TouchSetsOnlyTheModificationTime) {
    Document doc;
    doc.touch();
    EXPECT_EQ(doc.modifiedAt.size(), 24u);
    EXPECT_EQ(doc.modifiedAt.back(), 'Z');
    EXPECT_TRUE(doc.createdAt.empty());
}

TEST(Build, Factories) {
    const Block p = makeParagraph("b4", "sec2", "");
    EXPECT_EQ(p.kind, BlockKind::Paragraph);
    EXPECT_EQ(p.t, "p");
    EXPECT_EQ(p.sec, "sec2");
    EXPECT_TRUE(p.style.has_value()); // present though empty
    EXPECT_TRUE(p.hasRuns);

    // An empty object, null and a non-object all end up as null, so a run without formatting has
    // one representation.
    EXPECT_TRUE(makeText(u"a", J("{}")).charProps.isNull());
    EXPECT_TRUE(makeText(u"a", Json()).charProps.isNull());
    EXPECT_TRUE(makeText(u"a", J("[1]")).charProps.isNull());
    const Inline bold = makeText(u"ab", J(R"({"bold": true})"));
    EXPECT_EQ(bold.kind, InlineKind::Text);
    EXPECT_EQ(bold.t, "text");
    EXPECT_EQ(bold.text, u"ab");
    EXPECT_EQ(bold.charProps, J(R"({"bold": true})"));

    const Inline tab = makeTab();
    EXPECT_EQ(tab.kind, InlineKind::Tab);
    EXPECT_EQ(tab.t, "tab");
    const Inline br = makeBreak("weird");
    EXPECT_EQ(br.kind, InlineKind::Break);
    EXPECT_EQ(br.t, "break");
    EXPECT_EQ(br.breakType, "weird");
}

TEST(Build, ParagraphLength) {
    Block p = makeParagraph("b1", "s", "Normal");
    p.runs.push_back(makeText(u"abcd", Json()));
    p.runs.push_back(makeTab());
    Inline image;
    image.kind = InlineKind::Image;
    p.runs.push_back(image);
    // This character lies outside the 16-bit range and takes two UTF-16 units, so the sum is 4 for
    // the text, 1 for the tab, 1 for the image and 2 here.
    p.runs.push_back(makeText(u"\U0001F600", Json()));
    EXPECT_EQ(paragraphLength(p), 8);
    Inline field;
    field.kind = InlineKind::Field;
    field.text = u"12345";
    p.runs.push_back(field); // a field counts one whatever its result text
    EXPECT_EQ(paragraphLength(p), 9);

    // The same runs count nothing here, because the block's kind decides and not whether runs are
    // filled.
    Block table;
    table.kind = BlockKind::Table;
    table.runs = p.runs;
    EXPECT_EQ(paragraphLength(table), 0);
}
