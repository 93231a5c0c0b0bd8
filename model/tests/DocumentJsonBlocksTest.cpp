/*
 * Checks how blocks and table cells are read from JSON into records and written back as JSON. Most
 * cases pair an input text with the exact text expected after reading and writing, which fixes
 * defaults, conversions and member order in one comparison. Members the model does not know travel
 * in extras and are written after the known ones. Blocks can be read by leaving the tree as it is
 * or by taking parts out of it, and both ways must give the same record. The later tests look at
 * record fields directly and at trees and extras assembled by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DocumentJsonTestUtil.h"
#include "model/DocumentJson.h"

namespace nolvar::model {
namespace {

using test::RewriteCase;
using test::parseOrDie;
using test::rewrite;

// The reader and the writer are handed to rewrite as functions, so the same helper also serves the
// taking reader and the cell functions.
std::string rewriteBlock(std::string_view text) {
    return rewrite(text, blockFromJson, blockToJson);
}

// With a parameterised fixture each input runs as a test of its own, so one failing pair does not
// hide the ones after it.
class BlockRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(BlockRewrite, WritesWhatItRead) {
    EXPECT_EQ(rewriteBlock(GetParam().input), GetParam().written);
    // Taking the props and runs out of a parsed tree reads the same record.
    EXPECT_EQ(rewrite(GetParam().input, takeBlockFromJson, blockToJson), GetParam().written);
}

// A missing or non-string tag reads as p. A paragraph is written with runs even when it had none,
// and a table with props, cols and rows. Numbers round to the nearest integer with halves going
// up, so 1000.5 gives 1001 and -3.5 gives -3, and 1e300 stops at the largest int. A bad column
// width becomes 0 and a bad row becomes an empty row, which keeps the positions of their
// neighbours, while a run that is not an object is dropped.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockRewrite,
    ::testing::Values(
        // A full paragraph comes back unchanged, kept members last in their order.
        RewriteCase{R"({"t":"p","id":"b1","sec":"s1","style":"Normal","para":{"align":"center"},"runs":[{"t":"text","text":"Hola"}],"z":1,"a":2})",
                    R"({"t":"p","id":"b1","sec":"s1","style":"Normal","para":{"align":"center"},"runs":[{"t":"text","text":"Hola"}],"z":1,"a":2})"},
        // Known keys in another order are written in the writer's order, ahead of kept ones.
        RewriteCase{R"({"x":0,"runs":[],"para":{},"style":"","sec":"s","id":"b2","t":"p"})",
                    R"({"t":"p","id":"b2","sec":"s","style":"","para":{},"runs":[],"x":0})"},
        RewriteCase{R"({})", R"({"t":"p","runs":[]})"},
        RewriteCase{R"({"t":5})", R"({"t":"p","runs":[]})"},
        // An empty tag reads as an unknown block and is written as a whole paragraph.
        RewriteCase{R"({"t":""})", R"({"t":"p","runs":[]})"},
        RewriteCase{R"({"id":12})", R"({"t":"p","id":"12","runs":[]})"},
        RewriteCase{R"({"id":true})", R"({"t":"p","runs":[]})"},
        RewriteCase{R"({"sec":1,"style":null,"para":[1],"cell":1,"hf":"x","fn":[]})", R"({"t":"p","runs":[]})"},
        RewriteCase{R"({"runs":[1,{"t":"tab"},"x",null]})", R"({"t":"p","runs":[{"t":"tab"}]})"},
        // Tables.
        RewriteCase{R"({"t":"table","id":"t1"})", R"({"t":"table","id":"t1","props":{},"cols":[],"rows":[]})"},
        RewriteCase{R"({"t":"table","props":null,"runs":null})", R"({"t":"table","props":null,"cols":[],"rows":[],"runs":[]})"},
        RewriteCase{R"({"t":"table","props":[1]})", R"({"t":"table","props":[1],"cols":[],"rows":[]})"},
        RewriteCase{R"({"t":"table","cols":[1000.5,"x",-3.5,1e300,null]})",
                    R"({"t":"table","props":{},"cols":[1001,0,-3,2147483647,0],"rows":[]})"},
        RewriteCase{R"({"t":"table","rows":[{"height":300.4,"header":true},5]})",
                    R"({"t":"table","props":{},"cols":[],"rows":[{"height":300,"cells":[],"header":true},{"height":null,"cells":[]}]})"},
        // Tags are case-sensitive: an unknown block keeps the table keys in its extras.
        RewriteCase{R"({"t":"Table","rows":[1],"props":{"a":1}})", R"({"t":"Table","rows":[1],"props":{"a":1}})"},
        RewriteCase{R"({"t":"p","props":{"a":1}})", R"({"t":"p","runs":[],"props":{"a":1}})"},
        RewriteCase{R"({"t":"smartart","id":"d1","kind":"org","items":[1],"props":{"c":2}})",
                    R"({"t":"smartart","id":"d1","kind":"org","items":[1],"props":{"c":2}})"},
        RewriteCase{R"({"t":"smartart","runs":[]})", R"({"t":"smartart","runs":[]})"},
        // References, with their defaults and kept members.
        RewriteCase{R"({"cell":{"q":1}})", R"({"t":"p","runs":[],"cell":{"tableId":"null","row":0,"col":0,"q":1}})"},
        RewriteCase{R"({"cell":{"tableId":5,"row":1.5,"col":"2"}})", R"({"t":"p","runs":[],"cell":{"tableId":"5","row":2,"col":0}})"},
        RewriteCase{R"({"hf":{}})", R"({"t":"p","runs":[],"hf":{"kind":"header","variant":"default"}})"},
        RewriteCase{R"({"hf":{"variant":"even","kind":"footer","x":[]}})", R"({"t":"p","runs":[],"hf":{"kind":"footer","variant":"even","x":[]}})"},
        RewriteCase{R"({"fn":{}})", R"({"t":"p","runs":[],"fn":{"id":"","kind":"footnote","number":0}})"},
        RewriteCase{R"({"fn":{"number":2.5,"kind":"endnote","id":"n1"}})", R"({"t":"p","runs":[],"fn":{"id":"n1","kind":"endnote","number":3}})"}));

// Cells have a reader and a writer of their own, so they are tested without a table around them.
class CellRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(CellRewrite, WritesWhatItRead) {
    EXPECT_EQ(rewrite(GetParam().input, tableCellFromJson, tableCellToJson), GetParam().written);
}

// The members blocks, vAlign and shading are written for every cell, with defaults where the input
// has nothing usable; even the bare number 7 reads as an empty cell. The others appear only when
// they hold something. gridSpan is rounded down, unlike the row and column of a cell reference:
// 2.9 gives 2 and -1.5 gives -2. merged goes by truth value, so "yes" is written as true, while 0
// and false leave the member out.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellRewrite,
    ::testing::Values(
        RewriteCase{R"({})", R"({"blocks":[],"vAlign":"top","shading":null})"},
        RewriteCase{R"(7)", R"({"blocks":[],"vAlign":"top","shading":null})"},
        RewriteCase{R"({"blocks":["b1",2,"b3"],"vAlign":"center","shading":{"fill":"FF0000"}})",
                    R"({"blocks":["b1","b3"],"vAlign":"center","shading":{"fill":"FF0000"}})"},
        RewriteCase{R"({"gridSpan":2.9})", R"({"blocks":[],"vAlign":"top","shading":null,"gridSpan":2})"},
        RewriteCase{R"({"gridSpan":-1.5})", R"({"blocks":[],"vAlign":"top","shading":null,"gridSpan":-2})"},
        RewriteCase{R"({"gridSpan":"2"})", R"({"blocks":[],"vAlign":"top","shading":null})"},
        RewriteCase{R"({"vMerge":"restart","merged":false})", R"({"blocks":[],"vAlign":"top","shading":null,"vMerge":"restart"})"},
        RewriteCase{R"({"vMerge":1,"merged":"yes"})", R"({"blocks":[],"vAlign":"top","shading":null,"merged":true})"},
        RewriteCase{R"({"borders":{"top":null},"merged":0,"vAlign":7})",
                    R"({"blocks":[],"vAlign":"top","shading":null,"borders":{"top":null}})"}));

TEST(BlockJson, ReadsKindsAndFieldsAsTheyStand) {
    struct Case {
        const char* input;
        BlockKind kind;
        const char* tag;
        // Records that the key runs was present, even with null as its value. The writer needs
        // this for blocks other than paragraphs: a table read with "runs":null is written with an
        // empty runs array, and one read without the key gets none.
        bool hasRuns;
    };
    // The tag is kept exactly as read, also where it is empty or differs from a known one by case.
    // Only the kind tells that such a block is unknown.
    const Case cases[] = {
        {R"({})", BlockKind::Paragraph, "p", false},
        {R"({"t":"p","runs":null})", BlockKind::Paragraph, "p", true},
        {R"({"t":"table"})", BlockKind::Table, "table", false},
        {R"({"t":"smartart"})", BlockKind::SmartArt, "smartart", false},
        {R"({"t":""})", BlockKind::Unknown, "", false},
        {R"({"t":"TABLE"})", BlockKind::Unknown, "TABLE", false},
    };
    for (const Case& c : cases) {
        const Block block = blockFromJson(parseOrDie(c.input));
        EXPECT_EQ(block.kind, c.kind) << c.input;
        EXPECT_EQ(block.t, c.tag) << c.input;
        EXPECT_EQ(block.hasRuns, c.hasRuns) << c.input;
    }

    const Block empty = blockFromJson(parseOrDie("{}"));
    EXPECT_TRUE(empty.id.empty());
    EXPECT_TRUE(empty.sec.empty());
    // An absent style and an empty one are different states, because the writer leaves the first
    // out and writes the second as "style":"".
    EXPECT_FALSE(empty.style.has_value());
    EXPECT_TRUE(empty.para.isNull());

    const Block styled = blockFromJson(parseOrDie(R"({"style":""})"));
    ASSERT_TRUE(styled.style.has_value());
    EXPECT_EQ(*styled.style, "");

    const Block table = blockFromJson(parseOrDie(
        R"({"t":"table","cols":[2000,3000],"rows":[{"cells":[{"gridSpan":2,"blocks":["c1"]}]}]})"));
    // These two sizes must be asserted, since the checks below index into the rows and cells.
    ASSERT_EQ(table.table.rows.size(), 1u);
    ASSERT_EQ(table.table.rows[0].cells.size(), 1u);
    EXPECT_EQ(table.table.rows[0].cells[0].gridSpan, 2);
    EXPECT_EQ(table.table.cols, (std::vector<int>{2000, 3000}));
    // The record keeps a missing height as no value, although the writer puts null in its place.
    EXPECT_FALSE(table.table.rows[0].height.has_value());
}

TEST(BlockJson, KeptMembersNeverReplaceWrittenOnes) {
    // A record built in code may hold in its extras a key that the writer sets itself.
    Block block;
    block.id = "b1";
    // Both id and t clash with members written from the record's own fields. The fields win, so
    // the block stays a paragraph named b1, and of the extras only keep is added.
    block.extras = parseOrDie(R"({"id":"other","t":"table","keep":1})");
    EXPECT_EQ(blockToJson(block).dump(), R"({"t":"p","id":"b1","runs":[],"keep":1})");

    TableRow row;
    // The same rule holds one level down: cells comes from the row's empty cell list, and header
    // survives as an extra.
    row.extras = parseOrDie(R"({"cells":5,"header":true})");
    EXPECT_EQ(tableRowToJson(row).dump(), R"({"height":null,"cells":[],"header":true})");
}

// Taking a block out of its tree reads the record that reading it in place reads, also for
// trees no parser makes: a modelled key listed twice (the first one counts), a kept key listed
// twice (first place, last value), members of the wrong kind at every level of a table.
TEST(BlockJson, TakingABlockReadsTheSameRecord) {
    using core::Json;
    // Fills the member list directly, so that a key given twice stays in it twice and the readers
    // meet both entries.
    const auto objectOf = [](std::vector<Json::Member> members) {
        Json value = Json::emptyObject();
        value.members = std::move(members);
        return value;
    };
    const auto arrayOf = [](Json::Array elements) { return Json(std::move(elements)); };
    // The first blocks entry counts, so this cell holds c1 and c2, with the number between them
    // dropped. A reader that moved values out and let the later entry win would end with an empty
    // list.
    const Json cell = objectOf({{"blocks", arrayOf({Json("c1"), Json(2), Json("c2")})}, {"blocks", Json::array()},
                                {"vAlign", "center"}, {"shading", Json::object({{"fill", "FF0000"}})},
                                {"gridSpan", 2.7}, {"vMerge", "restart"}, {"merged", 1}, {"b", 1}, {"b", 2}});
    // Gives cell members kinds they do not expect, so both readers have to fall back to the same
    // defaults.
    const Json oddCell = objectOf({{"blocks", "c1"}, {"vAlign", 1}, {"gridSpan", "2"}, {"vMerge", 3}, {"merged", ""}});
    // Of the two heights 300.5 is the one that counts, and the cell list mixes a full cell, an odd
    // one and a plain number.
    const Json row = objectOf({{"height", 300.5}, {"height", 1}, {"cells", arrayOf({cell, oddCell, Json(4)})},
                               {"header", true}});
    // Kept whole in a paragraph's extras: no repeated keys, which Json's == does not see as equal.
    const Json keptRow = parseOrDie(R"({"height":1,"cells":[{"blocks":["c"]},4],"header":true})");
    // The text holds an n with tilde as the two UTF-8 bytes C3 B1, which become a single unit in
    // the record's UTF-16 text.
    const Json run = objectOf({{"t", "text"}, {"text", "a\xC3\xB1o"}, {"char", Json::object({{"bold", true}})}});
    // The first tag decides the kind, which matters most where parts are moved out of the tree. In
    // the entry with t given as 5 and then as table, the 5 makes it a paragraph, so props and rows
    // are not table parts and must reach the extras whole. The other entries repeat modelled keys,
    // give them wrong kinds, or do the same inside cell, hf and fn.
    const std::vector<Json> blocks = {
        objectOf({{"t", "p"}, {"id", "b1"}, {"id", "b2"}, {"sec", "s"}, {"sec", "t"}, {"style", "Normal"},
                  {"para", Json::object({{"align", "center"}})}, {"para", Json::emptyObject()},
                  {"runs", arrayOf({run, Json(1), run})}, {"runs", Json::array()}, {"z", 1}, {"a", 2}, {"z", 3}}),
        objectOf({{"id", 12.5}, {"sec", 1}, {"style", Json()}, {"para", Json::emptyObject()}, {"runs", "x"}}),
        objectOf({{"t", 5}, {"t", "table"}, {"props", Json::object({{"w", 1}})}, {"rows", arrayOf({keptRow})}}),
        objectOf({{"t", "p"}, {"props", Json::object({{"w", 1}})}, {"cols", arrayOf({Json(1)})}, {"rows", arrayOf({keptRow})}}),
        objectOf({{"t", "table"}, {"id", "t1"}, {"props", Json()}, {"props", Json::emptyObject()},
                  {"cols", arrayOf({Json(1000.5), Json("x"), Json(-3.5)})}, {"cols", Json::array()},
                  {"rows", arrayOf({row, Json(5), Json::emptyObject()})}, {"rows", Json::array()}, {"k", Json::array()}}),
        objectOf({{"t", "table"}, {"cols", 3}, {"rows", Json::emptyObject()}}),
        objectOf({{"t", "p"},
                  {"cell", objectOf({{"tableId", 7}, {"row", 1.5}, {"col", "2"}, {"row", 9}, {"x", 1}})},
                  {"hf", objectOf({{"kind", "footer"}, {"kind", "header"}, {"variant", 1}, {"x", 2}})},
                  {"fn", objectOf({{"id", "f1"}, {"kind", "endnote"}, {"number", 3.5}, {"number", 1}})}}),
        objectOf({{"cell", objectOf({{"row", 1}})}, {"hf", Json::emptyObject()}, {"fn", objectOf({{"id", 1}})},
                  {"cell", objectOf({{"tableId", "t"}})}}),
        objectOf({{"cell", 1}, {"hf", "x"}, {"fn", Json::array()}}),
        objectOf({{"t", "smartart"}, {"data", Json::object({{"nodes", Json::array()}})}}),
    };
    for (const Json& block : blocks) {
        SCOPED_TRACE(block.dump());
        // Taking may empty the tree it is given, so it works on a copy and leaves the original for
        // the other reader.
        Json taken = block;
        const Block read = blockFromJson(block);
        const Block took = takeBlockFromJson(std::move(taken));
        EXPECT_TRUE(took == read);
        // Comparing the written text as well makes the order of the members count, which the text
        // shows directly.
        EXPECT_EQ(blockToJson(took).dump(), blockToJson(read).dump());
    }
}

} // namespace
} // namespace nolvar::model
