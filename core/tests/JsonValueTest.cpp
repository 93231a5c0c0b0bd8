/*
 * Pins down what callers may rely on in the Json value type: construction, typed reads with
 * fallbacks, key handling, editing, equality, copying and moving. The free conversions
 * jsonToNumber and jsonToString and the Result wrapper are checked after that. Larger groups of
 * cases sit in local tables, each walked by one loop, so a new case is usually one new row. The
 * tests share only constants and two small helpers, so they do not depend on the order they run
 * in.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/Json.h"
#include "core/LenientJson.h"
#include "core/Result.h"

using nolvar::core::Json;
using nolvar::core::Result;

namespace {

// NaN does not equal itself, so a row that expects it needs std::isnan or a fallback value; a
// plain EXPECT_EQ against it would fail even on a correct result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Json obj(std::initializer_list<Json::Member> members) { return Json::object(members); }

// Returns the keys in stored order, so a test can check placement as well as presence. A value
// that is not an object gives an empty list, because objectRef() is then empty.
std::vector<std::string> keysOf(const Json& value) {
    std::vector<std::string> keys;
    for (const auto& m : value.objectRef()) keys.push_back(m.key);
    return keys;
}

TEST(JsonValue, ConstructorsGiveTheirTypes) {
    EXPECT_EQ(Json().getType(), Json::Type::Null);
    EXPECT_EQ(Json(true).getType(), Json::Type::Bool);
    const Json five(5);
    EXPECT_TRUE(five.isNumber());
    EXPECT_EQ(five.asNumber(), 5.0);
    EXPECT_TRUE(Json("text").isString());
    // The cast selects the C string constructor; a null pointer there has to read as empty text.
    EXPECT_EQ(Json(static_cast<const char*>(nullptr)).stringRef(), "");
    // The explicit length 3 keeps the zero byte and the b after it. Built from the literal alone,
    // the string would end after the a.
    EXPECT_TRUE(Json(std::string("a\0b", 3)).isString());
    EXPECT_EQ(Json(std::string("a\0b", 3)).stringRef().size(), 3u);
    EXPECT_TRUE(Json::array().isArray());
    EXPECT_EQ(Json::array().size(), 0u);
    EXPECT_TRUE(Json::emptyObject().isObject());
    EXPECT_EQ(Json(Json::Array{1, "x"}).size(), 2u);
}

// The fallback 77 is for NaN and for values that are not numbers, so the text "12" is not parsed.
// Infinities and numbers out of range clamp to the int limits instead. 2147483647.4 rounds down to
// INT_MAX, and -0.5 goes to -1 because halves move away from zero.
TEST(JsonValue, AsIntRoundsHalvesAwayAndSaturates) {
    struct Case {
        Json value;
        int expected;
    };
    const Case cases[] = {
        {Json(2.5), 3},          {Json(-2.5), -3},        {Json(2.4999), 2},
        {Json(-0.5), -1},        {Json(1e10), INT_MAX},   {Json(-1e10), INT_MIN},
        {Json(kInf), INT_MAX},   {Json(-kInf), INT_MIN},  {Json(2147483647.4), INT_MAX},
        {Json(-2147483648.0), INT_MIN},                   {Json(kNaN), 77},
        {Json(true), 77},        {Json("12"), 77},        {Json(), 77},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.asInt(77), c.expected) << c.value.dump();
}

TEST(JsonValue, ReadersGiveFallbacksForOtherTypes) {
    const Json text("abc");
    EXPECT_EQ(text.asBool(true), true);
    EXPECT_EQ(text.asNumber(1.5), 1.5);
    EXPECT_EQ(text.asString("z"), "abc");
    // A number is not turned into text here; asString gives its fallback. jsonToString is the one
    // that converts.
    EXPECT_EQ(Json(3).asString("z"), "z");
    EXPECT_EQ(text.size(), 0u);
    EXPECT_TRUE(text.arrayRef().empty());
    EXPECT_TRUE(text.objectRef().empty());
    EXPECT_EQ(text.find("a"), nullptr);
    EXPECT_TRUE(Json(Json::Array{1}).stringRef().empty());

    // Missing things read as the one shared Null.
    const Json list(Json::Array{1, 2});
    // Index 2 is one past the end of a list of two. Addresses are compared, since a fresh Null
    // would be equal by value and hide the difference.
    EXPECT_EQ(&list.at(2), &nolvar::core::sharedNullJson());
    EXPECT_EQ(list.at(1), Json(2));
    EXPECT_TRUE(list["a"].isNull());
    EXPECT_TRUE(Json()["a"].isNull());
    const Json o = obj({{"a", Json()}});
    EXPECT_TRUE(o["a"].isNull());
    EXPECT_TRUE(o["b"].isNull());
    // Indexing reads the same for a key that holds Null and for an absent key. Only find tells
    // them apart: a pointer for the first, nullptr for the second.
    EXPECT_NE(o.find("a"), nullptr);
    EXPECT_EQ(o.find("b"), nullptr);
}

TEST(JsonValue, KeysAreComparedAsBytes) {
    Json o = Json::emptyObject();
    o.set("a", 1);
    o.set("A", 2);
    // The view has length 2, so its zero byte is part of the key and it must not collide with the
    // plain "a" set above.
    o.set(std::string_view("a\0", 2), 3);
    o.set("", 4);
    EXPECT_EQ(o.size(), 4u);
    EXPECT_EQ(o["a"], Json(1));
    EXPECT_EQ(o["A"], Json(2));
    EXPECT_EQ(o[std::string_view("a\0", 2)], Json(3));
    EXPECT_EQ(o[""], Json(4));

    // Keys of one length that differ only in their last byte, short and long.
    const std::string keys[] = {"abcdefgh", "abcdefgi", std::string(16, 'k'), std::string(15, 'k') + "l",
                                std::string(40, 'k'), std::string(39, 'k') + "l"};
    Json many = Json::emptyObject();
    for (int i = 0; i < 6; ++i) many.set(keys[i], i);
    EXPECT_EQ(many.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(many[keys[i]], Json(i)) << keys[i];
    // Seventeen k's is one more than a stored key of sixteen and a prefix of the stored key of
    // forty, so a lookup that compared only a common prefix would wrongly find something.
    EXPECT_EQ(many.find(std::string(17, 'k')), nullptr);
    EXPECT_NE(Json(std::string(39, 'k') + "l"), Json(std::string(40, 'k')));
}

TEST(JsonValue, ObjectWithRepeatedKeyKeepsFirstPlaceAndLastValue) {
    // The third entry writes 3 into the slot the first one made, so a stays ahead of b.
    const Json o = obj({{"a", 1}, {"b", 2}, {"a", 3}});
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o["a"], Json(3));
    EXPECT_EQ(o["b"], Json(2));
}

// A braced literal moves its values in; what it names (a Json, a Member) is copied and stays.
TEST(JsonValue, BracedObjectLeavesNamedValuesAlone) {
    const Json nested = obj({{"x", 1}});
    const Json::Member member("m", std::string(40, 'k'));
    const std::string text(40, 'y');
    const Json o = Json::object({{"a", nested},
                                 {"b", Json::array()},
                                 {"a", Json(Json::Array{1, 2})},
                                 member,
                                 {"c", text},
                                 {"d", obj({{"deep", nested}})}});
    // Six entries give five keys: the second "a" replaces the value of the first but not its
    // place, which is why "a" still leads.
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"a", "b", "m", "c", "d"}));
    EXPECT_EQ(o["a"], Json(Json::Array{1, 2}));
    EXPECT_EQ(o["m"], Json(std::string(40, 'k')));
    EXPECT_EQ(o["c"], Json(text));
    EXPECT_EQ(o["d"]["deep"], nested);
    // From here the sources are checked after the build. Had object() moved out of a named value,
    // the copy inside o would still look right and only these lines would fail.
    EXPECT_EQ(nested, obj({{"x", 1}}));
    EXPECT_EQ(member.value, Json(std::string(40, 'k')));
    EXPECT_EQ(text, std::string(40, 'y'));
}

TEST(JsonValue, SetReplacesInPlaceAndConvertsOtherTypes) {
    Json o = obj({{"a", 1}, {"b", 2}, {"c", 3}});
    // set returns a reference to the stored value. It is read at once, before the next set adds a
    // member, and no test here relies on it lasting beyond that.
    Json& stored = o.set("b", "new");
    EXPECT_EQ(stored, Json("new"));
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"a", "b", "c"}));
    o.set("d", 4);
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"a", "b", "c", "d"}));

    // set on an array drops the elements and starts an object, so the size ends at 1 and not 3.
    Json list(Json::Array{1, 2});
    list.set("k", true);
    EXPECT_TRUE(list.isObject());
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list["k"], Json(true));

    // Converting releases what the value held.
    Json text("abc");
    text.push(1);
    EXPECT_EQ(text, Json(Json::Array{1}));
    // The raw field is read on purpose: stringRef() gives empty text for an array anyway and would
    // not show a leftover.
    EXPECT_TRUE(text.string.empty());
    Json object = obj({{"x", 1}});
    // Called only for its effect: asking for the mutable array converts the object even though
    // nothing is added.
    object.arrayMut();
    EXPECT_TRUE(object.isArray());
    EXPECT_TRUE(object.members.empty());
}

TEST(JsonValue, SetOfItselfCopiesFirst) {
    Json o = obj({{"a", 1}});
    // The argument is the very object being changed. The value stored must be the state before the
    // call, {"a":1}, with no "self" inside it.
    o.set("self", o);
    EXPECT_EQ(o["self"], obj({{"a", 1}}));
    Json list(Json::Array{1});
    list.push(list);
    EXPECT_EQ(list.dump(), "[1,[1]]");
}

// erase reports whether it removed something. Unlike set and push, it leaves a value of another
// type as it is, so a failed erase on a list must not convert it.
TEST(JsonValue, EraseRemovesOnlyAnExistingKeyOfAnObject) {
    Json o = obj({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_TRUE(o.erase("b"));
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(o.erase("b"));
    EXPECT_EQ(o.size(), 2u);

    Json list(Json::Array{1});
    EXPECT_FALSE(list.erase("a"));
    EXPECT_EQ(list, Json(Json::Array{1}));
}

TEST(JsonValue, Equality) {
    struct Case {
        Json a;
        Json b;
        bool equal;
    };
    // Member order does not matter but element order does, and types are not converted, so 1
    // differs from both true and "1". Zero equals negative zero and NaN differs from itself, as
    // for plain doubles.
    const Case cases[] = {
        {obj({{"a", 1}, {"b", 2}}), obj({{"b", 2}, {"a", 1}}), true},
        {obj({{"a", 1}}), obj({{"a", 1}, {"b", 2}}), false},
        {obj({{"a", 1}}), obj({{"a", 2}}), false},
        {obj({{"a", 1}}), obj({{"b", 1}}), false},
        {Json(Json::Array{1, 2}), Json(Json::Array{2, 1}), false},
        {Json(Json::Array{1, 2}), Json(Json::Array{1, 2}), true},
        {Json(Json::Array{1}), Json(Json::Array{1, 1}), false},
        {Json(1), Json(true), false},
        {Json(1), Json("1"), false},
        {Json(kNaN), Json(kNaN), false},
        {Json(0.0), Json(-0.0), true},
        {Json(), Json(), true},
        {Json(), Json::emptyObject(), false},
        {Json::array(), Json::emptyObject(), false},
        {Json(std::string("a\0b", 3)), Json(std::string("a\0c", 3)), false},
        {Json(false), Json(false), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.dump() << " vs " << c.b.dump();
        // Checked apart from ==, so that the two operators stay exact opposites, for NaN too.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(JsonValue, EqualityIgnoresPayloadsOfOtherTypes) {
    Json a(1);
    Json b(1);
    // The payload fields can be written directly, which leaves two numbers with leftovers of other
    // types. Comparison has to look only at the payload that the type selects.
    a.string = "stale";
    b.elements.push_back(Json(2));
    EXPECT_EQ(a, b);
}

TEST(JsonValue, MovedFromValuesKeepTheirTypeWithEmptyPayloads) {
    Json list(Json::Array{1, 2});
    Json taken(std::move(list));
    EXPECT_TRUE(list.isArray()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(taken.size(), 2u);

    Json text(std::string(100, 'x'));
    Json other;
    other = std::move(text);
    EXPECT_TRUE(text.isString()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(text.stringRef().empty());

    // Assigning a value with an empty text over one with text leaves no text behind.
    Json target("old text");
    target = Json(Json::Array{1});
    EXPECT_TRUE(target.string.empty());
    EXPECT_EQ(target, Json(Json::Array{1}));

    Json number(4.5);
    Json moved(std::move(number));
    // A number has no payload to empty, so the source still reads 4.5 after the move.
    EXPECT_EQ(number.asNumber(), 4.5); // NOLINT(bugprone-use-after-move)

    Json self = obj({{"a", 1}});
    // Through the alias, source and target are one object. A move assignment that cleared its
    // target first would lose {"a":1}.
    Json& alias = self;
    self = std::move(alias);
    EXPECT_EQ(self, obj({{"a", 1}}));
}

TEST(JsonValue, CopyIsDeep) {
    Json original = obj({{"list", Json(Json::Array{1, 2})}});
    Json copy = original;
    // find on a non-const value allows changes in place. The key was set above, so the pointer is
    // not null. A shared list would show three elements in the original too.
    copy.find("list")->push(3);
    EXPECT_EQ(original["list"].size(), 2u);
    EXPECT_EQ(copy["list"].size(), 3u);
}

TEST(JsonValue, JsonToNumber) {
    struct Case {
        Json value;
        double expected; // NaN means NaN
    };
    // Surrounding white space is dropped and blank text counts as 0, but the rest must be one
    // whole decimal number or a name such as Infinity. Text too large or too small for a double,
    // 1e999 or 1e-400, gives NaN rather than infinity or zero.
    const Case cases[] = {
        {Json(" \t12.5\r\n"), 12.5},
        {Json(""), 0.0},
        {Json(" \v\f "), 0.0},
        {Json("+3"), 3.0},
        {Json("-4"), -4.0},
        {Json("1e3"), 1000.0},
        {Json("Infinity"), kInf},
        {Json("-INF"), -kInf},
        {Json("nan"), kNaN},
        {Json(".5"), 0.5},
        {Json("0x10"), kNaN},
        {Json("12abc"), kNaN},
        {Json("1e999"), kNaN},
        {Json("1e-400"), kNaN},
        {Json("++3"), kNaN},
        {Json("+"), kNaN},
        {Json("1 2"), kNaN},
        {Json(true), 1.0},
        {Json(false), 0.0},
        {Json(), 0.0},
        {Json(7.25), 7.25},
        {Json::array(), kNaN},
        {Json::emptyObject(), kNaN},
    };
    for (const auto& c : cases) {
        const double got = nolvar::core::jsonToNumber(c.value);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.value.dump() << " gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.value.dump();
        }
    }
    // The subnormal range is read, not refused.
    const double tiny = nolvar::core::jsonToNumber(Json("1e-310"));
    EXPECT_GT(tiny, 0.0);
    // min() is the smallest normal double, about 2.2e-308, so 1e-310 must land between zero and
    // it.
    EXPECT_LT(tiny, std::numeric_limits<double>::min());
}

TEST(JsonValue, JsonToString) {
    struct Case {
        Json value;
        const char* expected;
    };
    // Text comes back without quotes on its own but quoted inside an array, where the array is
    // written as JSON. NaN keeps its name while infinity becomes null.
    const Case cases[] = {
        {Json(), "null"},
        {Json(false), "false"},
        {Json(true), "true"},
        {Json(7), "7"},
        {Json(0.5), "0.5"},
        {Json(kNaN), "NaN"},
        {Json(kInf), "null"},
        {Json("as is \"x\""), "as is \"x\""},
        {Json::emptyObject(), "[object Object]"},
        {obj({{"a", 1}}), "[object Object]"},
        {Json::array(), "[]"},
        {Json(Json::Array{1, "a"}), "[1,\"a\"]"},
    };
    for (const auto& c : cases) EXPECT_EQ(nolvar::core::jsonToString(c.value), c.expected);
}

TEST(Result, HoldsValueOrError) {
    Result<int> good(4);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 4);
    // Reading the side that is not held throws, so callers test ok() first. The cast to void
    // discards the result on purpose.
    EXPECT_THROW((void)good.error(), std::logic_error);

    Result<int> bad = nolvar::core::fail("No se pudo.");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "No se pudo.");
    EXPECT_THROW((void)bad.value(), std::logic_error);

    // Without a type argument, Result carries Unit: success with no data to return.
    Result<> nothing = nolvar::core::Unit{};
    EXPECT_TRUE(nothing.ok());

    Result<Json> moved(Json(Json::Array{1}));
    Json taken = moved.take();
    EXPECT_EQ(taken.size(), 1u);
}

} // namespace
