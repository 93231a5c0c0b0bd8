/*
 * Pins down how loosely typed JSON props become character and paragraph formats, and how raw props
 * objects are patched, merged and compared. Input mostly starts as JSON text, goes through J into
 * a Json value, then through runPropsFromJson or paraPropsFromJson, and the resulting format is
 * compared with literals. Bad or missing input is expected to fall back to a default or to no
 * value rather than to raise an error. Several tests are tables of input and expectation, where a
 * failing row prints its input. The last groups test the operations and scalar readers directly.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "model/Props.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

// Null, an array, an empty object and a bare number must give the same format, so callers need not
// check the JSON type before reading props.
TEST(CharProps, DefaultsForValuesThatAreNotProps) {
    for (const char* text : {"null", "[1, 2]", "{}", "7"}) {
        const CharFormat f = runPropsFromJson(J(text));
        EXPECT_EQ(f.font, "Aptos") << text;
        EXPECT_EQ(f.size, 11.0);
        EXPECT_EQ(f.underline, "none");
        EXPECT_EQ(f.color, "auto");
        EXPECT_TRUE(f.highlight.empty());
        // The flags are joined into one check, so a failure shows that some flag is set but not
        // which one.
        EXPECT_FALSE(f.bold || f.italic || f.strike || f.sub || f.sup || f.allCaps || f.smallCaps);
        EXPECT_FALSE(f.inserted || f.deleted);
        EXPECT_EQ(f.spacing, 0.0);
        EXPECT_TRUE(f.effect.isNull());
    }
}

// Each row sets only the members under test. Sizes must be positive numbers, so 0, -3 and the
// string "12" give 11. Flags go by truthiness, so "no", [] and {} turn bold on, while 0, "" and
// null leave it off. For the same reason "del": {} marks a deletion. When both ins and del are
// present, the author comes from ins, and from del only if ins has none: "ins": true with del
// author "Autor" gives "Autor".
TEST(CharProps, FieldRules) {
    struct Case {
        const char* props;
        // A predicate rather than a whole expected format, so a row says nothing about the fields
        // it leaves out.
        std::function<bool(const CharFormat&)> check;
    } cases[] = {
        {R"({"size": 0})", [](const CharFormat& f) { return f.size == 11.0; }},
        {R"({"size": -3})", [](const CharFormat& f) { return f.size == 11.0; }},
        {R"({"size": "12"})", [](const CharFormat& f) { return f.size == 11.0; }},
        {R"({"size": 10.5})", [](const CharFormat& f) { return f.size == 10.5; }},
        {R"({"font": ""})", [](const CharFormat& f) { return f.font == "Aptos"; }},
        {R"({"font": "Georgia"})", [](const CharFormat& f) { return f.font == "Georgia"; }},
        {R"({"underline": true})", [](const CharFormat& f) { return f.underline == "single"; }},
        {R"({"underline": false})", [](const CharFormat& f) { return f.underline == "none"; }},
        {R"({"underline": ""})", [](const CharFormat& f) { return f.underline == "none"; }},
        {R"({"underline": "double"})", [](const CharFormat& f) { return f.underline == "double"; }},
        {R"({"underline": 1})", [](const CharFormat& f) { return f.underline == "none"; }},
        {R"({"highlight": "none"})", [](const CharFormat& f) { return f.highlight.empty(); }},
        {R"({"highlight": "auto"})", [](const CharFormat& f) { return f.highlight.empty(); }},
        {R"({"highlight": "yellow"})", [](const CharFormat& f) { return f.highlight == "yellow"; }},
        {R"({"color": ""})", [](const CharFormat& f) { return f.color == "auto"; }},
        {R"({"color": "FF0000"})", [](const CharFormat& f) { return f.color == "FF0000"; }},
        {R"({"bold": 0})", [](const CharFormat& f) { return !f.bold; }},
        {R"({"bold": ""})", [](const CharFormat& f) { return !f.bold; }},
        {R"({"bold": null})", [](const CharFormat& f) { return !f.bold; }},
        {R"({"bold": "no"})", [](const CharFormat& f) { return f.bold; }},
        {R"({"bold": []})", [](const CharFormat& f) { return f.bold; }},
        {R"({"bold": {}})", [](const CharFormat& f) { return f.bold; }},
        {R"({"spacing": -20.5})", [](const CharFormat& f) { return f.spacing == -20.5; }},
        {R"({"link": "", "linkTip": "t"})", [](const CharFormat& f) { return f.link.empty() && f.linkTip == "t"; }},
        {R"({"ins": {"a": "Ana"}, "del": {"a": "Autor"}})",
         [](const CharFormat& f) { return f.inserted && f.deleted && f.changeAuthor == "Ana"; }},
        {R"({"ins": true, "del": {"a": "Autor"}})",
         [](const CharFormat& f) { return f.inserted && f.deleted && f.changeAuthor == "Autor"; }},
        {R"({"ins": {"a": 5}})", [](const CharFormat& f) { return f.inserted && f.changeAuthor.empty(); }},
        {R"({"del": {}, "ins": 0})", [](const CharFormat& f) { return !f.inserted && f.deleted; }},
        {R"({"effect": {"glow": 1}})", [](const CharFormat& f) { return f.effect == J(R"({"glow": 1})"); }},
        {R"({"effect": "glow"})", [](const CharFormat& f) { return f.effect.isNull(); }},
        {R"({"sub": 1, "sup": "x", "strike": true, "allCaps": 2, "smallCaps": [0]})",
         [](const CharFormat& f) { return f.sub && f.sup && f.strike && f.allCaps && f.smallCaps; }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.check(runPropsFromJson(J(c.props)))) << c.props;
}

// JSON text cannot spell infinity or NaN, so these values are set on the object directly instead
// of being parsed by J.
TEST(CharProps, NonFiniteNumbersFallBack) {
    Json p = Json::emptyObject();
    p.set("size", std::numeric_limits<double>::infinity());
    p.set("spacing", std::numeric_limits<double>::quiet_NaN());
    const CharFormat f = runPropsFromJson(p);
    EXPECT_EQ(f.size, 11.0);
    EXPECT_EQ(f.spacing, 0.0);
}

// Halves round upward, not away from zero: 2.5 gives 3 but -2.5 gives -2. Values beyond the int
// range stop at its limits, so 1e12 becomes 2147483647. The positive check on line comes before
// rounding: 0 and -5 fall back to 276, yet 0.4 passes and then rounds to 0. An absent widowControl
// means true, while an explicit null means false, so a missing member and a null one must stay
// distinct.
TEST(ParaProps, NumbersAndWords) {
    struct Case {
        const char* props;
        std::function<bool(const ParaFormat&)> check;
    } cases[] = {
        {"{}", [](const ParaFormat& f) {
             return f.align == "left" && f.line == 276 && f.lineRule == "auto" && f.before == 0 && f.after == 160 &&
                    f.widowControl && !f.numbering && !f.dropCap && !f.outlineLvl && f.tabs.empty() &&
                    f.shading.empty() && !f.borders.top && !f.borders.left && !f.borders.bottom && !f.borders.right;
         }},
        {R"({"line": 0})", [](const ParaFormat& f) { return f.line == 276; }},
        {R"({"line": -5})", [](const ParaFormat& f) { return f.line == 276; }},
        {R"({"line": 0.4})", [](const ParaFormat& f) { return f.line == 0; }},
        {R"({"line": 360.5})", [](const ParaFormat& f) { return f.line == 361; }},
        {R"({"line": 1e12})", [](const ParaFormat& f) { return f.line == 2147483647; }},
        {R"({"before": 2.5})", [](const ParaFormat& f) { return f.before == 3; }},
        {R"({"before": -2.5})", [](const ParaFormat& f) { return f.before == -2; }},
        {R"({"after": "12"})", [](const ParaFormat& f) { return f.after == 160; }},
        {R"({"after": 0})", [](const ParaFormat& f) { return f.after == 0; }},
        {R"({"left": 720, "right": -1e12, "first": -360.4})",
         [](const ParaFormat& f) { return f.left == 720 && f.right == -2147483647 - 1 && f.first == -360; }},
        {R"({"align": "", "lineRule": ""})", [](const ParaFormat& f) { return f.align == "left" && f.lineRule == "auto"; }},
        {R"({"align": "both", "lineRule": "exact"})",
         [](const ParaFormat& f) { return f.align == "both" && f.lineRule == "exact"; }},
        {R"({"widowControl": null})", [](const ParaFormat& f) { return !f.widowControl; }},
        {R"({"widowControl": false})", [](const ParaFormat& f) { return !f.widowControl; }},
        {R"({"widowControl": 1})", [](const ParaFormat& f) { return f.widowControl; }},
        {R"({"keepNext": 1, "keepLines": "y", "pageBreakBefore": true, "contextualSpacing": {}})",
         [](const ParaFormat& f) { return f.keepNext && f.keepLines && f.pageBreakBefore && f.contextualSpacing; }},
        {R"({"shading": "auto"})", [](const ParaFormat& f) { return f.shading.empty(); }},
        {R"({"shading": "D9D9D9"})", [](const ParaFormat& f) { return f.shading == "D9D9D9"; }},
        {R"({"outlineLvl": 1.5})", [](const ParaFormat& f) { return f.outlineLvl == 2; }},
        {R"({"outlineLvl": 42})", [](const ParaFormat& f) { return f.outlineLvl == 42; }}, // not clamped
        {R"({"outlineLvl": "1"})", [](const ParaFormat& f) { return !f.outlineLvl; }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.check(paraPropsFromJson(J(c.props)))) << c.props;
}

// A bare number is shorthand for a left tab without a leader. Zero and the string "x" are dropped.
// The two stops at 360 keep their input order, center before left, which an unstable sort would
// not guarantee.
TEST(ParaProps, TabStopsAreFilteredAndStablySorted) {
    const ParaFormat f =
        paraPropsFromJson(J(R"({"tabs": [720, {"pos": 360, "type": "center", "leader": "dot"}, 0, "x", {"pos": 360}]})"));
    const std::vector<TabStop> expected = {{360, "center", "dot"}, {360, "left", ""}, {720, "left", ""}};
    EXPECT_EQ(f.tabs, expected);

    // Here positions are filtered after rounding: 0.4 becomes 0 and is dropped, while 0.5 becomes
    // 1 and stays. An empty type reads as left, and the leader "none" is stored as an empty
    // string.
    const ParaFormat g = paraPropsFromJson(
        J(R"({"tabs": [-5, 0.4, 0.5, {"pos": 100, "type": "", "leader": "none"}, {"pos": 50, "leader": ""}, [1], null]})"));
    const std::vector<TabStop> expectedG = {{1, "left", ""}, {50, "left", ""}, {100, "left", ""}};
    EXPECT_EQ(g.tabs, expectedG);
    // A lone stop object is not accepted in place of the array, although the same object inside an
    // array would count.
    EXPECT_TRUE(paraPropsFromJson(J(R"({"tabs": {"pos": 10}})")).tabs.empty());
}

// The level is truncated, not rounded, and held within 0 to 8: 1.9 gives 1, 9.7 gives 8 and -3
// gives 0. A level that is missing or not a number gives 0. The listId decides whether numbering
// exists: the number 3 becomes "3" and an empty string is kept, but a missing or null id gives no
// numbering.
TEST(ParaProps, Numbering) {
    struct Case {
        const char* props;
        // Comparing optionals covers presence too: a row expecting nullopt fails if any reference
        // comes back.
        std::optional<NumberingRef> expected;
    } cases[] = {
        {R"({"numbering": {"listId": "n1", "level": 9.7}})", NumberingRef{"n1", 8}},
        {R"({"numbering": {"listId": "n1", "level": 1.9}})", NumberingRef{"n1", 1}},
        {R"({"numbering": {"listId": "n1", "level": -3}})", NumberingRef{"n1", 0}},
        {R"({"numbering": {"listId": "n1", "level": "2"}})", NumberingRef{"n1", 0}},
        {R"({"numbering": {"listId": "n1"}})", NumberingRef{"n1", 0}},
        {R"({"numbering": {"listId": 3, "level": 2}})", NumberingRef{"3", 2}},
        {R"({"numbering": {"listId": "", "level": 2}})", NumberingRef{"", 2}},
        {R"({"numbering": {"level": 2}})", std::nullopt},
        {R"({"numbering": {"listId": null}})", std::nullopt},
        {R"({"numbering": "n1"})", std::nullopt},
        {R"({"numbering": null})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(paraPropsFromJson(J(c.props)).numbering, c.expected) << c.props;
}

// A line count of 0 counts as not given and yields 3, whereas 1 is raised to 2 and 40 is lowered
// to 10. The type match is case sensitive, so "IN-MARGIN" falls back to in-text. A plain string is
// only tested for being "none" or empty; "in-margin" given that way still yields in-text.
TEST(ParaProps, DropCaps) {
    struct Case {
        const char* props;
        std::optional<DropCap> expected;
    } cases[] = {
        {R"({"dropCap": true})", DropCap{"in-text", 3}},
        {R"({"dropCap": {"type": "in-margin", "lines": 1}})", DropCap{"in-margin", 2}},
        {R"({"dropCap": {"lines": 40}})", DropCap{"in-text", 10}},
        {R"({"dropCap": {"lines": 0}})", DropCap{"in-text", 3}},
        {R"({"dropCap": {"lines": 4.5}})", DropCap{"in-text", 5}},
        {R"({"dropCap": {"type": "IN-MARGIN"}})", DropCap{"in-text", 3}},
        {R"({"dropCap": "in-margin"})", DropCap{"in-text", 3}},
        {R"({"dropCap": 2})", DropCap{"in-text", 3}},
        {R"({"dropCap": {}})", DropCap{"in-text", 3}},
        {R"({"dropCap": "none"})", std::nullopt},
        {R"({"dropCap": {"type": "none", "lines": 4}})", std::nullopt},
        {R"({"dropCap": false})", std::nullopt},
        {R"({"dropCap": ""})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(paraPropsFromJson(J(c.props)).dropCap, c.expected) << c.props;
}

TEST(ParaProps, Borders) {
    // The styles nil and none mean no border at all, even when a size is given.
    EXPECT_FALSE(borderFromJson(J(R"({"style": "nil"})")));
    EXPECT_FALSE(borderFromJson(J(R"({"style": "none", "sz": 4})")));
    EXPECT_FALSE(borderFromJson(J(R"("single")")));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into separate macro arguments.
    EXPECT_EQ(borderFromJson(J("{}")), (Border{"single", 0, 0, "auto"}));
    EXPECT_EQ(borderFromJson(J(R"({"style": "double", "sz": 6.5, "space": -1, "color": "FF0000"})")),
              (Border{"double", 7, -1, "FF0000"}));
    EXPECT_EQ(borderFromJson(J(R"({"style": "", "sz": "4", "color": ""})")), (Border{"single", 0, 0, "auto"}));

    // An empty object is enough to create a border with default values, but the number 1 is not,
    // and nil removes the side.
    const ParaFormat f = paraPropsFromJson(J(R"({"borders": {"top": {}, "bottom": {"style": "nil"}, "right": 1}})"));
    EXPECT_TRUE(f.borders.top.has_value());
    EXPECT_FALSE(f.borders.left || f.borders.bottom || f.borders.right);
    EXPECT_FALSE(paraPropsFromJson(J(R"({"borders": [{}]})")).borders.top);
}

// The two operations differ on null: applyPropsPatch removes the member, mergeProps stores the
// null. Comparing dumps also fixes member order: an overwritten size keeps its place and the new
// italic goes last.
TEST(PropsOps, PatchMergeEmptyEqual) {
    EXPECT_EQ(applyPropsPatch(J(R"({"bold": true, "size": 12})"), J(R"({"bold": null, "italic": true, "size": 14})")).dump(),
              R"({"size":14,"italic":true})");
    Json target = J(R"({"bold": true, "size": 12})");
    mergeProps(target, J(R"({"bold": null, "italic": true, "size": 14})"));
    EXPECT_EQ(target.dump(), R"({"bold":null,"size":14,"italic":true})");

    // A base that is not an object counts as empty, and a patch that is not an object changes
    // nothing.
    EXPECT_EQ(applyPropsPatch(Json(3), J(R"({"a": null, "b": 1})")).dump(), R"({"b":1})");
    EXPECT_EQ(applyPropsPatch(J(R"({"a": 1})"), J("[1]")).dump(), R"({"a":1})");

    // The target ends up an object even when neither side was one.
    Json notObject = Json("x");
    mergeProps(notObject, Json(5));
    EXPECT_EQ(notObject.dump(), "{}");
    Json nested = J(R"({"numbering": {"listId": "n1", "level": 2}})");
    mergeProps(nested, J(R"({"numbering": {"level": 3}})"));
    EXPECT_EQ(nested.dump(), R"({"numbering":{"level":3}})"); // replaced whole, never merged member by member
    // Target and source are the same object here, so merging must cope with reading from what it
    // writes to.
    Json self = J(R"({"a": 1})");
    mergeProps(self, self);
    EXPECT_EQ(self.dump(), R"({"a":1})");

    EXPECT_TRUE(propsEmpty(Json()));
    EXPECT_TRUE(propsEmpty(J("{}")));
    EXPECT_TRUE(propsEmpty(J("[1]")));
    // A member holding null still counts as content, which is also why propsEqual below tells it
    // apart from a missing member.
    EXPECT_FALSE(propsEmpty(J(R"({"a": null})")));

    // Values that are not objects compare as empty props, so an array equals a number. Member
    // order does not matter, unlike in the dump comparisons above.
    EXPECT_TRUE(propsEqual(Json(), J("{}")));
    EXPECT_TRUE(propsEqual(J("[1]"), Json(2)));
    EXPECT_FALSE(propsEqual(J("{}"), J(R"({"a": 1})")));
    EXPECT_TRUE(propsEqual(J(R"({"a": 1, "b": 2})"), J(R"({"b": 2, "a": 1})")));
    EXPECT_FALSE(propsEqual(J(R"({"a": 1})"), J(R"({"a": 1, "b": null})")));

    EXPECT_EQ(objectOrEmpty(J("[1]")).dump(), "{}");
    EXPECT_EQ(objectOrEmpty(J(R"({"a": [1]})")).dump(), R"({"a":[1]})");
}

// The exact text is compared, so adding, removing or reordering a default member means updating
// these strings.
TEST(PropsOps, DefaultObjectsHaveTheirMembersInOrder) {
    EXPECT_EQ(defaultCharProps().dump(),
              R"({"font":"Aptos","size":11,"bold":false,"italic":false,"underline":"none","strike":false,)"
              R"("sub":false,"sup":false,"color":"auto","highlight":null,"allCaps":false,"smallCaps":false})");
    EXPECT_EQ(defaultParaProps().dump(),
              R"({"align":"left","line":276,"before":0,"after":160,"left":0,"right":0,"first":0,"tabs":[],)"
              R"("keepNext":false,"widowControl":true,"numbering":null})");
    // Resolved, the defaults are the default formats.
    const ParaFormat p = paraPropsFromJson(defaultParaProps());
    EXPECT_EQ(p.line, 276);
    EXPECT_EQ(p.after, 160);
    EXPECT_TRUE(p.widowControl);
    EXPECT_EQ(runPropsFromJson(defaultCharProps()).font, "Aptos");
}

// Truthiness follows the JavaScript rules: NaN, -0.0 and "" are false, while "0" and empty
// containers are true.
TEST(LenientReaders, TruthAndNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Truth {
        Json value;
        bool expected;
    } truths[] = {{Json(), false}, {Json(false), false}, {Json(true), true}, {Json(0), false},
                  {Json(nan), false}, {Json(-0.0), false}, {Json(inf), true}, {Json(0.1), true},
                  {Json(""), false}, {Json("0"), true}, {Json::array(), true}, {Json::emptyObject(), true}};
    for (const Truth& t : truths) EXPECT_EQ(isTruthy(t.value), t.expected) << t.value.dump();

    // Only NaN takes the fallback. Other values are cut toward zero, so -2.9 gives -2, and
    // infinity stops at the int maximum.
    EXPECT_EQ(saturateToInt(nan, 9), 9);
    EXPECT_EQ(saturateToInt(3e9, 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would not give an int.
    EXPECT_EQ(saturateToInt(-3e9, 0), -2147483647 - 1);
    EXPECT_EQ(saturateToInt(-2.9, 0), -2);
    EXPECT_EQ(saturateToInt(inf, 0), 2147483647);

    // Unlike saturateToInt, roundedIntOr sends infinity to the fallback, here 5, while the finite
    // 1e12 still saturates. Numeric strings and booleans are not converted.
    struct Rounded {
        Json value;
        int expected;
    } rounded[] = {{Json(1e12), 2147483647}, {Json("7"), 5}, {Json(2.5), 3}, {Json(-2.5), -2},
                   {Json(-2.6), -3}, {Json(inf), 5}, {Json(nan), 5}, {Json(true), 5}, {Json(), 5}};
    for (const Rounded& r : rounded) EXPECT_EQ(roundedIntOr(r.value, 5), r.expected) << r.value.dump();

    // An empty string is treated like a missing one, and a number is not turned into text.
    EXPECT_EQ(nonEmptyStringOr(Json(""), "d"), "d");
    EXPECT_EQ(nonEmptyStringOr(Json("x"), "d"), "x");
    EXPECT_EQ(nonEmptyStringOr(Json(1), "d"), "d");
}
