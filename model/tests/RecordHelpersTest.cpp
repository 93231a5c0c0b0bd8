/*
 * Checks the helpers that read loosely typed JSON records and carry unrecognised members through a
 * rewrite. The readers return a fallback or an empty optional for a value of the wrong type.
 * collectExtras and writeExtras form the round trip: one picks out what the known keys leave over,
 * the other adds it to an output object.
 */
#include <gtest/gtest.h>

#include "model/RecordHelpers.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

TEST(RecordHelpers, StringOr) {
    EXPECT_EQ(stringOr(Json(""), "def"), "");
    EXPECT_EQ(stringOr(Json("x"), "def"), "x");
    EXPECT_EQ(stringOr(Json(3), "def"), "def");
    EXPECT_EQ(stringOr(Json(), "def"), "def");
    // Looking up an absent member gives a value that is not a string, so it takes the same
    // fallback as null.
    EXPECT_EQ(stringOr(J(R"({"a": 1})")["missing"], "def"), "def");
}

TEST(RecordHelpers, ObjectOr) {
    EXPECT_EQ(objectOr(J("{}"), J(R"({"d": 1})")), Json::emptyObject());
    EXPECT_EQ(objectOr(J("[1]"), J(R"({"d": 1})")), J(R"({"d": 1})"));
    EXPECT_EQ(objectOr(J(R"({"a": {"b": 2}})"), Json()), J(R"({"a": {"b": 2}})"));
}

TEST(RecordHelpers, CollectExtrasKeepsUnknownMembersInOrder) {
    EXPECT_EQ(collectExtras(Json(5), {"a"}).dump(), "{}");
    EXPECT_EQ(collectExtras(J(R"({"b": 1, "x": [2], "a": 3, "y": {"z": null}})"), {"a", "b"}).dump(),
              R"({"x":[2],"y":{"z":null}})");
    const std::string_view keys[] = {"x"};
    // Keys match whole names, so "x" removes "x" and leaves "xx".
    EXPECT_EQ(collectExtras(J(R"({"x": 1, "xx": 2})"), std::span<const std::string_view>(keys)).dump(),
              R"({"xx":2})");
}

TEST(RecordHelpers, WriteExtrasNeverOverridesWhatTheWriterSet) {
    Json target = J(R"({"x": 1})");
    writeExtras(target, J(R"({"x": 9, "z": 2})"));
    EXPECT_EQ(target.dump(), R"({"x":1,"z":2})");
    // Extras that are not an object add nothing and leave the target as it was.
    writeExtras(target, J("[1, 2]"));
    writeExtras(target, Json());
    EXPECT_EQ(target.dump(), R"({"x":1,"z":2})");
    writeExtras(target, target); // writing a record's extras onto itself changes nothing
    EXPECT_EQ(target.dump(), R"({"x":1,"z":2})");
}

TEST(RecordHelpers, OptionalTexts) {
    EXPECT_EQ(optionalStringToJson(std::string("a")), Json("a"));
    EXPECT_TRUE(optionalStringToJson(std::nullopt).isNull());
    EXPECT_EQ(optionalUtf16FromJson(Json("")), std::u16string());
    EXPECT_EQ(optionalUtf16FromJson(Json("\xC3\xB1" "\xF0\x9F\x98\x80")), std::u16string(u"\u00F1\U0001F600"));
    EXPECT_FALSE(optionalUtf16FromJson(Json()).has_value());
    EXPECT_FALSE(optionalUtf16FromJson(Json(1)).has_value());
}
