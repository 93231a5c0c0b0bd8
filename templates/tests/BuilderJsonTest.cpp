// The builder's JSON helpers: snippets, merging, runs, cells, widths and the page setup.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TemplateTestUtil.h"

namespace nolvar::templates {
namespace {

using test::J;

// Checks the JSON helpers that paragraphs, cells and pages are built from, and the state a new
// builder starts in. Tables of cases run through one helper each and stream the input or a label,
// so a failure names its case. Where a test compares dump() text, member order and absent keys
// count as much as the values. The last two tests use a live builder, whose usable width depends
// on its current section and whose ids advance with each request.
TEST(StyleSnippet, ReplacesColourVariablesLongestNameFirst)
{
    struct Case {
        const char* snippet;
        const char* expected;
    };
    // $ACCENT is a prefix of $ACCENT_DARK: replaced first, it would leave "#2F5496_DARK". $SHADE
    // and $SHADE_HEAD, $GRAY and $GRAY_LIGHT have the same overlap. Names are replaced in keys as
    // well as in values, repeated ones each time, and an unknown name such as $PURPLE stays as
    // written.
    const Case cases[] = {
        {R"({"color":"$ACCENT_DARK"})", R"({"color":"#1F3763"})"},
        {R"({"color":"$ACCENT"})", R"({"color":"#2F5496"})"},
        {R"({"t":"$GRAY_LIGHT $GRAY"})", R"({"t":"#808080 #595959"})"},
        {R"({"a":"$SHADE_HEAD","b":"$SHADE","c":"$LINE"})", R"({"a":"#D9E2F3","b":"#F2F2F2","c":"#BFBFBF"})"},
        {R"({"$ACCENT":"$ACCENT$ACCENT"})", R"({"#2F5496":"#2F5496#2F5496"})"},
        {R"({"color":"$PURPLE"})", R"({"color":"$PURPLE"})"},
        {R"({"size":8.5})", R"({"size":8.5})"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseStyleSnippet(c.snippet), J(c.expected)) << c.snippet;
}

TEST(StyleSnippet, MalformedSnippetThrowsWithTheParserText)
{
    // Caught by hand because the message is checked as well as the exception type.
    try {
        parseStyleSnippet("{bold:true}");
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        // rfind with position 0 can match only at the start, so this is a prefix test; the column
        // number and the rest of the parser's text stay free to change.
        EXPECT_EQ(std::string(e.what()).rfind("Templates: invalid JSON: Invalid JSON at line 1, column ", 0), 0u)
            << e.what();
    }
}

// The merge is shallow: {"x":1} under "a" is replaced whole by {"y":2}, not joined with it. A base
// that is not an object counts as an empty one, and an overlay that is not an object changes
// nothing, so [1,2] with null gives {}. In the last case "align" keeps the first place it had in
// the base although the overlay names it second.
TEST(MergeJson, OverlayReplacesInPlaceAndAppendsOneLevelDeep)
{
    struct Case {
        Json base;
        Json overlay;
        const char* expected; // compact text: member order matters
    };
    const Case cases[] = {
        {J(R"({"a":1,"b":2})"), J(R"({"b":3,"c":4})"), R"({"a":1,"b":3,"c":4})"},
        {Json(), J(R"({"x":1})"), R"({"x":1})"},
        {J(R"({"a":1})"), Json("text"), R"({"a":1})"},
        {J(R"({"a":{"x":1}})"), J(R"({"a":{"y":2}})"), R"({"a":{"y":2}})"},
        {J("[1,2]"), Json(), "{}"},
        {J(R"({"align":"justify"})"), J(R"({"before":120,"align":"left"})"), R"({"align":"left","before":120})"},
    };
    for (const Case& c : cases) EXPECT_EQ(mergeJson(c.base, c.overlay).dump(), c.expected) << c.expected;
}

// The default lies under a run's own properties: with bold and size 10 as default, a run of size
// 12 ends bold at 12. A null default and an empty one differ for a run given as an object: null
// leaves it alone, while {} still writes a "char" key. A plain string with an empty default gets
// no such key. Breaks and tabs never take the default.
TEST(Runs, RunSpecsBecomeRunsWithTheDefaultCharUnderTheirOwn)
{
    struct Case {
        const char* label;
        Json runs;
        Json defaultChar;
        const char* expected;
    };
    const Case cases[] = {
        {"null", Json(), J(R"({"bold":true})"), "[]"},
        {"empty string", Json(""), J(R"({"bold":true})"), "[]"},
        {"string", Json("a"), J(R"({"size":9})"), R"([{"t":"text","text":"a","char":{"size":9}}])"},
        {"string, empty default", Json("a"), J("{}"), R"([{"t":"text","text":"a"}])"},
        {"run's own props win", J(R"(["a",{"t":"text","text":"b","char":{"size":12}}])"),
         J(R"({"bold":true,"size":10})"),
         R"([{"t":"text","text":"a","char":{"bold":true,"size":10}},{"t":"text","text":"b","char":{"bold":true,"size":12}}])"},
        {"empty default still sets char", J(R"({"t":"text","text":"b"})"), J("{}"),
         R"([{"t":"text","text":"b","char":{}}])"},
        {"no default leaves the run", J(R"({"t":"text","text":"b"})"), Json(), R"([{"t":"text","text":"b"}])"},
        {"other runs untouched", J(R"([{"t":"break","type":"page"}])"), J(R"({"bold":true})"),
         R"([{"t":"break","type":"page"}])"},
        {"numbers, bools, nested arrays dropped", J(R"([1,true,["x"],null,"",{"t":"tab"}])"), Json(),
         R"([{"t":"tab"}])"},
        {"a number alone", Json(5), Json(), "[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(runsFromJson(c.runs, c.defaultChar).dump(), c.expected) << c.label;
}

TEST(Runs, TextRunCarriesOnlyNonEmptyProps)
{
    EXPECT_EQ(textRun("x").dump(), R"({"t":"text","text":"x"})");
    EXPECT_EQ(textRun("x", J("{}")).dump(), R"({"t":"text","text":"x"})");
    EXPECT_EQ(textRun("x", J(R"({"bold":true})")).dump(), R"({"t":"text","text":"x","char":{"bold":true}})");
}

// The snippet is merged over the finished cell, so its "text" replaces the argument in place and
// its colour names are resolved. In the signature cell each entry of "paras" is one paragraph: the
// line to sign on, the first argument as a bold run, and the second as plain text.
TEST(Cells, TextAndSignatureCellsMergeTheirSnippet)
{
    EXPECT_EQ(textCell("a").dump(), R"({"text":"a"})");
    EXPECT_EQ(textCell("a", R"({"shading":"$SHADE","text":"b"})").dump(), R"({"text":"b","shading":"#F2F2F2"})");
    EXPECT_EQ(signatureCell("N", "C").dump(),
              R"({"paras":["______________________________",[{"t":"text","text":"N","char":{"bold":true}}],"C"]})");
    EXPECT_EQ(signatureCell("N", "C", R"({"para":{"align":"center"}})")["para"], J(R"({"align":"center"})"));
}

// Halves go towards positive infinity, so -2.5 gives -2, where std::round would give -3.
TEST(Numbers, RoundToIntSendsHalvesUp)
{
    const std::pair<double, int> cases[] = {{2.5, 3},  {-2.5, -2},      {2.49, 2},
                                            {-0.5, 0}, {5590.04, 5590}, {4513.0, 4513}};
    for (const auto& [x, expected] : cases) EXPECT_EQ(roundToInt(x), expected) << x;
}

// The widths must add up to the total: 10000 over 3 gives 3333 twice and 3334 last. A count below
// one is taken as a single column of the full width.
TEST(Numbers, EqualWidthsGiveTheRemainderToTheLast)
{
    struct Case {
        int total;
        int n;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {9000, 4, {2250, 2250, 2250, 2250}},
        {10000, 3, {3333, 3333, 3334}},
        {500, 0, {500}},
        {500, 1, {500}},
        {500, -3, {500}},
    };
    for (const Case& c : cases) EXPECT_EQ(equalWidths(c.total, c.n), c.expected) << c.total << "/" << c.n;
}

TEST(PageSetup, A4SectionWithTheMarginOnEverySide)
{
    EXPECT_EQ(pageSetupJson(1440, false).dump(),
              R"({"id":"sec1","page":{"w":11906,"h":16838,"orient":"portrait","margins":{"top":1440,"right":1440,)"
              R"("bottom":1440,"left":1440},"headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":708}},)"
              R"("headers":{"default":null,"first":null,"even":null},"footers":{"default":null,"first":null,)"
              R"("even":null},"differentFirst":false,"differentEven":false,"linkToPrevious":true})");
    // Landscape has to swap width and height as well as set "orient"; the flag alone would leave a
    // portrait page.
    const Json landscape = pageSetupJson(1134, true);
    EXPECT_EQ(landscape["page"]["w"].asInt(), 16838);
    EXPECT_EQ(landscape["page"]["h"].asInt(), 11906);
    EXPECT_EQ(landscape["page"]["orient"].asString(), "landscape");
}

// The width is the page less both side margins: 11906 - 2 × 1440 = 9026, and in landscape 16838 -
// 2 × 1134 = 14570. It is worked out from the section at the time of the call, so a template must
// set its section before it sizes anything by this width. A section without a page gives 0.
TEST(PageSetup, UsableWidthFollowsTheCurrentSection)
{
    TemplateBuilder b = test::freshBuilder();
    EXPECT_EQ(b.usableWidth(), 9026);
    b.section = pageSetupJson(1134, true);
    EXPECT_EQ(b.usableWidth(), 14570);
    b.section = Json("not a section");
    EXPECT_EQ(b.usableWidth(), 0);
}

// Asking for an id uses it up. The exact ids expected of tables and paragraphs therefore depend on
// the order in which helpers ask for them.
TEST(Builder, StartsFromTheDateTextsAndHandsOutIdsInOrder)
{
    TemplateBuilder b = test::freshBuilder();
    EXPECT_EQ(b.dateText, "9 de diciembre de 2026");
    EXPECT_EQ(b.yearText, "2026");
    EXPECT_EQ(b.section, pageSetupJson(1440, false));
    EXPECT_TRUE(b.pageBorder.isNull());
    EXPECT_EQ(b.nextBlockId(), "b1");
    EXPECT_EQ(b.nextBlockId(), "b2");
    EXPECT_EQ(b.nextBlockId(), "b3");
}

} // namespace
} // namespace nolvar::templates
