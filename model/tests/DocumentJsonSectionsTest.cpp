/*
 * Pins how a section, with its nested page, margins and columns, is read from JSON and written
 * back. Most rows change one or two members and expect the rest at their defaults, which the
 * macros spell out once as JSON fragments. The comparison is byte for byte, so member order counts
 * as much as the values. Two further tests inspect the records directly: one for a section built
 * in code, one for limits and for the difference between absent and null.
 */
#include <gtest/gtest.h>

#include "DocumentJsonTestUtil.h"
#include "model/DocumentJson.h"

namespace nolvar::model {
namespace {

using test::RewriteCase;
using test::parseOrDie;
using test::rewrite;

// The written form of the default page, to keep the table rows readable.
#define DEFAULT_MARGINS R"("margins":{"top":1440,"right":1440,"bottom":1440,"left":1440})"
#define DEFAULT_COLUMNS R"("columns":{"count":1,"spacing":708})"
// Adjacent string literals are joined at compile time, so these pieces form one JSON text. A
// change to a default page value in the model has to be repeated here, or most rows of the table
// fail.
#define DEFAULT_PAGE R"("page":{"w":11906,"h":16838,"orient":"portrait",)" DEFAULT_MARGINS R"(,"headerDist":720,"footerDist":720,)" DEFAULT_COLUMNS "}"
#define EMPTY_SLOTS R"({"default":null,"first":null,"even":null})"
// Begins without a comma, so a row has to supply the one between the page and this tail.
#define DEFAULT_TAIL R"("headers":)" EMPTY_SLOTS R"(,"footers":)" EMPTY_SLOTS R"(,"differentFirst":false,"differentEven":false,"linkToPrevious":true)"

class SectionRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(SectionRewrite, WritesWhatItRead) {
    EXPECT_EQ(rewrite(GetParam().input, sectionFromJson, sectionToJson), GetParam().written);
}

// In columns, absent and empty differ: widths left out is not written, while [] and {"a":1} both
// come back as null. A wrong entry in the list holds its place as 0, so [4000,"x",4500.4] becomes
// [4000,0,4500]. The members sep and hyphenation follow truthiness when present and are omitted
// when absent. A start that is not a string, such as 2, is dropped.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionRewrite,
    ::testing::Values(
        RewriteCase{R"({})", R"({"id":"sec1",)" DEFAULT_PAGE "," DEFAULT_TAIL "}"},
        RewriteCase{R"("x")", R"({"id":"sec1",)" DEFAULT_PAGE "," DEFAULT_TAIL "}"},
        RewriteCase{R"({"id":""})", R"({"id":"",)" DEFAULT_PAGE "," DEFAULT_TAIL "}"},
        RewriteCase{R"({"id":7,"page":3})", R"({"id":"sec1",)" DEFAULT_PAGE "," DEFAULT_TAIL "}"},
        // Orientation follows the size unless given.
        RewriteCase{R"({"page":{"w":16838,"h":11906}})",
                    R"({"id":"sec1","page":{"w":16838,"h":11906,"orient":"landscape",)" DEFAULT_MARGINS
                    R"(,"headerDist":720,"footerDist":720,)" DEFAULT_COLUMNS "}," DEFAULT_TAIL "}"},
        RewriteCase{R"({"page":{"w":16838,"h":11906,"orient":"portrait"}})",
                    R"({"id":"sec1","page":{"w":16838,"h":11906,"orient":"portrait",)" DEFAULT_MARGINS
                    R"(,"headerDist":720,"footerDist":720,)" DEFAULT_COLUMNS "}," DEFAULT_TAIL "}"},
        RewriteCase{R"({"page":{"w":100,"h":100,"orient":""}})",
                    R"({"id":"sec1","page":{"w":100,"h":100,"orient":"",)" DEFAULT_MARGINS
                    R"(,"headerDist":720,"footerDist":720,)" DEFAULT_COLUMNS "}," DEFAULT_TAIL "}"},
        // Ints are rounded half up, never clamped; other types keep the default.
        RewriteCase{R"({"page":{"w":12240.5,"h":-5,"headerDist":"1","footerDist":null,"margins":{"top":0,"right":-1.5,"bottom":true,"x":1}}})",
                    R"({"id":"sec1","page":{"w":12241,"h":-5,"orient":"landscape","margins":{"top":0,"right":-1,"bottom":1440,"left":1440,"x":1},"headerDist":720,"footerDist":720,)" DEFAULT_COLUMNS
                    "}," DEFAULT_TAIL "}"},
        // Kept members of page, margins and columns stay in their own objects.
        RewriteCase{R"({"page":{"z":1,"columns":{"q":2,"count":2,"widths":[4000,"x",4500.4],"sep":1},"margins":7}})",
                    R"({"id":"sec1","page":{"w":11906,"h":16838,"orient":"portrait",)" DEFAULT_MARGINS
                    R"(,"headerDist":720,"footerDist":720,"columns":{"count":2,"spacing":708,"widths":[4000,0,4500],"sep":true,"q":2},"z":1},)" DEFAULT_TAIL "}"},
        RewriteCase{R"({"page":{"columns":{"widths":[],"sep":null}}})",
                    R"({"id":"sec1","page":{"w":11906,"h":16838,"orient":"portrait",)" DEFAULT_MARGINS
                    R"(,"headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":708,"widths":null,"sep":false}},)" DEFAULT_TAIL "}"},
        RewriteCase{R"({"page":{"columns":{"widths":{"a":1}}}})",
                    R"({"id":"sec1","page":{"w":11906,"h":16838,"orient":"portrait",)" DEFAULT_MARGINS
                    R"(,"headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":708,"widths":null}},)" DEFAULT_TAIL "}"},
        // Switches.
        RewriteCase{R"({"linkToPrevious":null,"differentFirst":"y","differentEven":0,"start":"continuous","hyphenation":0})",
                    R"({"id":"sec1",)" DEFAULT_PAGE R"(,"headers":)" EMPTY_SLOTS R"(,"footers":)" EMPTY_SLOTS
                    R"(,"differentFirst":true,"differentEven":false,"linkToPrevious":false,"start":"continuous","hyphenation":false})"},
        RewriteCase{R"({"start":2,"hyphenation":"x"})",
                    R"({"id":"sec1",)" DEFAULT_PAGE "," DEFAULT_TAIL R"(,"hyphenation":true})"},
        // Header and footer slots are kept whatever they hold; other members come last.
        RewriteCase{R"({"foo":1,"headers":{"default":"h1"}})",
                    R"({"id":"sec1",)" DEFAULT_PAGE R"(,"headers":{"default":"h1"},"footers":)" EMPTY_SLOTS
                    R"(,"differentFirst":false,"differentEven":false,"linkToPrevious":true,"foo":1})"},
        RewriteCase{R"({"footers":null,"headers":[]})",
                    R"({"id":"sec1",)" DEFAULT_PAGE R"(,"headers":[],"footers":null,"differentFirst":false,"differentEven":false,"linkToPrevious":true})"}));

TEST(SectionJson, MakeSectionHasEmptySlotsAndDefaults) {
    const Section section = makeSection("s9");
    EXPECT_EQ(section.id, "s9");
    EXPECT_EQ(section.page.w, 11906);
    EXPECT_EQ(section.page.h, 16838);
    EXPECT_EQ(section.page.columns.count, 1);
    EXPECT_TRUE(section.linkToPrevious);
    // The header and footer slots live in extras, not in fields of their own, so code that
    // replaces extras removes them from the record too.
    EXPECT_EQ(section.extras.dump(), R"({"headers":)" EMPTY_SLOTS R"(,"footers":)" EMPTY_SLOTS "}");
    EXPECT_EQ(sectionToJson(section).dump(), R"({"id":"s9",)" DEFAULT_PAGE "," DEFAULT_TAIL "}");
}

TEST(SectionJson, ReadsFields) {
    const Section s = sectionFromJson(parseOrDie(
        R"({"page":{"w":1e12,"h":-1e12,"columns":{"count":3,"spacing":400,"widths":null}},"linkToPrevious":false})"));
    // 1e12 does not fit an int and is expected to saturate at the largest one; a plain cast from
    // double would be undefined behaviour.
    EXPECT_EQ(s.page.w, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(s.page.h, -2147483647 - 1);
    // No orient was given, so it follows from the size just read: the width exceeds the height,
    // which gives landscape.
    EXPECT_EQ(s.page.orient, "landscape");
    EXPECT_EQ(s.page.columns.count, 3);
    EXPECT_EQ(s.page.columns.spacing, 400);
    // The flag records that widths was there, though null. The empty list alone could not tell
    // this from a missing member, and the writer puts out null in one case and nothing in the
    // other.
    EXPECT_TRUE(s.page.columns.widthsPresent);
    EXPECT_TRUE(s.page.columns.widths.empty());
    EXPECT_FALSE(s.page.columns.sep.has_value());
    EXPECT_FALSE(s.linkToPrevious);
    // An unset optional stands for a member that was absent and will not be written, whereas
    // linkToPrevious is a plain flag that falls back to true.
    EXPECT_FALSE(s.start.has_value());
    EXPECT_FALSE(s.hyphenation.has_value());
}

} // namespace
} // namespace nolvar::model
