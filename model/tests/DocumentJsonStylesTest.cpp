/*
 * Pins how styles and list definitions are read from JSON and written back. Tables compare the
 * written text byte for byte, and lists go through two readers, one that leaves its tree intact
 * and one that consumes it. Separate tests then check what the text alone does not settle, such as
 * optional fields that are unset and not empty. The last test feeds both list readers hand-built
 * trees with repeated keys and expects the same output from them.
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

class StyleRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(StyleRewrite, WritesWhatItRead) {
    EXPECT_EQ(rewrite(GetParam().input, styleFromJson, styleToJson), GetParam().written);
}

// An empty string is a value and null is none: "next":"" is written back as "", while a missing or
// null basedOn is written as null. The objects char and para are written even when the input lacks
// them or gives another type, so "char":"bold" ends as {}.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleRewrite,
    ::testing::Values(
        RewriteCase{R"({})", R"({"id":"","name":"","type":"paragraph","basedOn":null,"next":null,"char":{},"para":{}})"},
        RewriteCase{R"({"id":"Titulo","basedOn":"Normal","char":"bold"})",
                    R"({"id":"Titulo","name":"","type":"paragraph","basedOn":"Normal","next":null,"char":{},"para":{}})"},
        RewriteCase{R"({"basedOn":null,"next":""})", R"({"id":"","name":"","type":"paragraph","basedOn":null,"next":"","char":{},"para":{}})"},
        RewriteCase{R"({"type":"table","name":3})", R"({"id":"","name":"","type":"table","basedOn":null,"next":null,"char":{},"para":{}})"},
        RewriteCase{R"({"custom":{"a":1},"para":{"after":0},"char":{"bold":true},"id":"x"})",
                    R"({"id":"x","name":"","type":"paragraph","basedOn":null,"next":null,"char":{"bold":true},"para":{"after":0},"custom":{"a":1}})"}));

class ListRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(ListRewrite, WritesWhatItRead) {
    EXPECT_EQ(rewrite(GetParam().input, listFromJson, listToJson), GetParam().written);
    EXPECT_EQ(rewrite(GetParam().input, takeListFromJson, listToJson), GetParam().written);
}

// Unlike the parents of a style, an absent or wrongly typed name or sample is left out and not
// written as null. An entry of levels that is no object, such as 5, becomes an empty level and is
// not skipped, so the levels after it keep their index. Indents round half up when they are
// numbers (720.4 gives 720, -2.5 gives -2), and the string "720" is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListRewrite,
    ::testing::Values(
        RewriteCase{R"({})", R"({"id":"","type":"decimal","levels":[]})"},
        RewriteCase{R"({"levels":{"fmt":"x"},"name":1,"sample":null})", R"({"id":"","type":"decimal","levels":[]})"},
        RewriteCase{R"({"id":"n1","name":"Lista","sample":"1.","levels":[{"fmt":"decimal","ind":720.4,"hanging":360,"font":"Symbol"},5]})",
                    R"({"id":"n1","name":"Lista","type":"decimal","sample":"1.","levels":[{"fmt":"decimal","ind":720,"hanging":360,"font":"Symbol"},{}]})"},
        RewriteCase{R"({"x":1,"type":"bullet","id":"b"})", R"({"id":"b","type":"bullet","levels":[],"x":1})"},
        // Level members in the writer's order, "font" last, kept members after it.
        RewriteCase{R"({"levels":[{"q":0,"font":"F","hanging":-2.5,"ind":"720","lvlText":"%1.","sep":"-","char":"😀","fmt":""}]})",
                    R"({"id":"","type":"decimal","levels":[{"fmt":"","char":"😀","sep":"-","lvlText":"%1.","hanging":-2,"font":"F","q":0}]})"},
        RewriteCase{R"({"levels":[{"fmt":null,"char":1,"sep":[],"lvlText":{},"ind":null,"font":2}]})",
                    R"({"id":"","type":"decimal","levels":[{}]})"}));

TEST(StyleJson, ReadsOptionalParents) {
    const Style absent = styleFromJson(parseOrDie(R"({"basedOn":null})"));
    EXPECT_FALSE(absent.basedOn.has_value());
    EXPECT_FALSE(absent.next.has_value());
    const Style empty = styleFromJson(parseOrDie(R"({"basedOn":""})"));
    ASSERT_TRUE(empty.basedOn.has_value());
    EXPECT_EQ(*empty.basedOn, "");
    // Reading leaves objects here even without input, so code that uses a style it has read can
    // look members up without a test for null.
    EXPECT_TRUE(empty.charProps.isObject());
    EXPECT_TRUE(empty.para.isObject());
}

TEST(ListJson, ReadsLevels) {
    const ListDefinition list = listFromJson(parseOrDie(R"({"levels":[{"char":"😀","ind":"720"},null]})"));
    ASSERT_EQ(list.levels.size(), 2u);
    ASSERT_TRUE(list.levels[0].bulletChar.has_value());
    EXPECT_EQ(*list.levels[0].bulletChar, u"\U0001F600");
    // The bullet is one character on screen but two UTF-16 units, so code must not take it for a
    // single char16_t.
    EXPECT_EQ(list.levels[0].bulletChar->size(), 2u);
    EXPECT_FALSE(list.levels[0].ind.has_value());
    // The null entry still produced a level, with its fields unset.
    EXPECT_FALSE(list.levels[1].fmt.has_value());
    EXPECT_FALSE(list.name.has_value());
    EXPECT_FALSE(list.sample.has_value());
}

// Taking a list out of its tree reads what reading it in place reads, also for trees no parser
// makes: a modelled key listed twice (the first one counts), a kept key listed twice (first
// place, last value).
TEST(ListJson, TakingAListReadsTheSameRecord) {
    using core::Json;
    // Sets the member list as a whole, so that a key can be listed twice.
    const auto objectOf = [](std::vector<Json::Member> members) {
        Json value = Json::emptyObject();
        value.members = std::move(members);
        return value;
    };
    // Repeats modelled keys (fmt, and char with a wrong type first) and the kept key q around
    // other members. By the rule above, fmt stays "decimal" and q keeps its first place with the
    // value 2.
    const Json level = objectOf({{"fmt", "decimal"}, {"fmt", "bullet"}, {"q", 1}, {"char", 5}, {"char", "x"},
                                 {"q", 2}, {"ind", 720.5}, {"lvlText", "%1."}, {"sep", "\xC3\xB1"}});
    // The second list carries a filled levels array before an empty one, so a reader that let the
    // later key win would lose three levels.
    const std::vector<Json> lists = {
        objectOf({{"id", "a"}, {"id", "b"}, {"type", 3}, {"type", "bullet"}, {"levels", Json::array()}}),
        objectOf({{"levels", Json(Json::Array{level, Json(7), Json::emptyObject()})}, {"levels", Json::array()},
                  {"k", 1}, {"name", "n"}, {"k", "dos"}, {"sample", "s"}, {"z", Json()}}),
        objectOf({{"levels", Json::emptyObject()}, {"name", Json()}, {"sample", 1}}),
    };
    for (const Json& list : lists) {
        SCOPED_TRACE(list.dump());
        Json taken = list;
        // Compares the written text, which covers the order of the kept members as well as the
        // values. The copy is consumed so that list can still be read in place.
        EXPECT_EQ(listToJson(takeListFromJson(std::move(taken))).dump(), listToJson(listFromJson(list)).dump());
    }
}

} // namespace
} // namespace nolvar::model
