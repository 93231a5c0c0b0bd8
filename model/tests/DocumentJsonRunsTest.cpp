/*
 * Pins how runs are read from JSON and written back, kind by kind. A table sends texts through a
 * reader and the writer and compares the output byte for byte, once for the reader that leaves its
 * tree intact and once for the one that takes the values out of it. Further tests look into the
 * record itself, because the written text does not show which field holds a value. The last one
 * builds trees by hand to compare the two readers on duplicate keys.
 */
#include <gtest/gtest.h>

#include "DocumentJsonTestUtil.h"
#include "model/DocumentJson.h"

namespace nolvar::model {
namespace {

using test::RewriteCase;
using test::parseOrDie;
using test::rewrite;

class RunRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RunRewrite, WritesWhatItRead) {
    // Both readers get the same text and the same expected output, so a change made to one of them
    // and forgotten in the other fails here.
    EXPECT_EQ(rewrite(GetParam().input, inlineFromJson, inlineToJson), GetParam().written);
    EXPECT_EQ(rewrite(GetParam().input, takeInlineFromJson, inlineToJson), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunRewrite,
    ::testing::Values(
        RewriteCase{R"({"t":"text","text":"Título","char":{"bold":true}})", R"({"t":"text","text":"Título","char":{"bold":true}})"},
        RewriteCase{R"({"char":{"i":1},"text":"a","t":"text","x":1})", R"({"t":"text","text":"a","char":{"i":1},"x":1})"},
        RewriteCase{R"({"t":"text","text":5})", R"({"t":"text","text":""})"},
        RewriteCase{R"({"t":"text","char":"bold"})", R"({"t":"text","text":""})"},
        RewriteCase{R"({"t":"tab"})", R"({"t":"tab"})"},
        RewriteCase{R"({"t":"tab","char":{}})", R"({"t":"tab","char":{}})"},
        // A member that only another kind models is kept.
        RewriteCase{R"({"t":"tab","text":"x","type":"page"})", R"({"t":"tab","text":"x","type":"page"})"},
        RewriteCase{R"({"t":"break"})", R"({"t":"break","type":"line"})"},
        RewriteCase{R"({"t":"break","type":"page"})", R"({"t":"break","type":"page"})"},
        RewriteCase{R"({"t":"break","type":"odd"})", R"({"t":"break","type":"odd"})"},
        RewriteCase{R"({"t":"field"})", R"({"t":"field","code":"","result":""})"},
        RewriteCase{R"({"t":"field","code":"PAGE","result":3})", R"({"t":"field","code":"PAGE","result":"3"})"},
        RewriteCase{R"({"t":"field","result":null})", R"({"t":"field","code":"","result":""})"},
        RewriteCase{R"({"t":"field","result":[1,true]})", R"({"t":"field","code":"","result":"[1,true]"})"},
        RewriteCase{R"({"t":"field","result":{"a":1}})", R"({"t":"field","code":"","result":"[object Object]"})"},
        RewriteCase{R"({"t":"image"})", R"({"t":"image","rid":"","w":0,"h":0})"},
        RewriteCase{R"({"t":"image","rid":"img1.png","w":100.5,"h":"50","dx":0,"dy":"3"})",
                    R"({"t":"image","rid":"img1.png","w":101,"h":0})"},
        RewriteCase{R"({"char":{},"dy":-7.5,"dx":20,"alignV":"top","relV":"page","relH":"margin","align":"left","wrap":"square","alt":"Logo","h":2,"w":1,"rid":"r","t":"image"})",
                    R"({"t":"image","rid":"r","w":1,"h":2,"alt":"Logo","wrap":"square","align":"left","relH":"margin","relV":"page","alignV":"top","dx":20,"dy":-7,"char":{}})"},
        RewriteCase{R"({"t":"image","alt":1,"wrap":null,"align":[],"relH":{},"relV":true,"alignV":2})",
                    R"({"t":"image","rid":"","w":0,"h":0})"},
        RewriteCase{R"({"t":"image","alt":""})", R"({"t":"image","rid":"","w":0,"h":0,"alt":""})"},
        RewriteCase{R"({"t":"math","src":"x^2"})", R"({"t":"math","src":"x^2","alt":""})"},
        RewriteCase{R"({"t":"math","ast":null,"alt":"equis"})", R"({"t":"math","src":"","alt":"equis"})"},
        RewriteCase{R"({"t":"math","ast":{"k":"sup"},"src":"x^2","alt":"x"})", R"({"t":"math","src":"x^2","alt":"x","ast":{"k":"sup"}})"},
        RewriteCase{R"({"t":"math","ast":0})", R"({"t":"math","src":"","alt":"","ast":0})"},
        // Unknown runs: every member comes back, "t" first when it was a string.
        RewriteCase{R"({"text":"a","char":{"bold":true}})", R"({"text":"a","char":{"bold":true}})"},
        RewriteCase{R"({"t":7,"text":"a"})", R"({"text":"a"})"},
        RewriteCase{R"({"x":1,"t":"foo","char":{"b":1}})", R"({"t":"foo","x":1,"char":{"b":1}})"},
        RewriteCase{R"({"t":"Text","text":"a"})", R"({"t":"Text","text":"a"})"}));

TEST(RunJson, ReadsKindsAndFields) {
    struct Case {
        const char* input;
        InlineKind kind;
    };
    // The tag is matched exactly: "Text" with a capital, an empty tag and a missing tag give
    // Unknown.
    const Case cases[] = {
        {R"({"t":"text"})", InlineKind::Text},   {R"({"t":"tab"})", InlineKind::Tab},
        {R"({"t":"break"})", InlineKind::Break}, {R"({"t":"field"})", InlineKind::Field},
        {R"({"t":"image"})", InlineKind::Image}, {R"({"t":"math"})", InlineKind::Math},
        {R"({})", InlineKind::Unknown},          {R"({"t":""})", InlineKind::Unknown},
        {R"({"t":"Text"})", InlineKind::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(inlineFromJson(parseOrDie(c.input)).kind, c.kind) << c.input;

    // An unknown run leaves text and charProps unfilled even though its JSON has both members.
    // Filling them as well would give the writer two sources for one member.
    const Inline unknown = inlineFromJson(parseOrDie(R"({"text":"a","char":{"bold":true}})"));
    EXPECT_TRUE(unknown.text.empty());
    EXPECT_TRUE(unknown.charProps.isNull());
    EXPECT_TRUE(unknown.t.empty());

    // Text is held as UTF-16, so the emoji takes two code units and the string has three.
    const Inline text = inlineFromJson(parseOrDie(R"({"t":"text","text":"a😀"})"));
    EXPECT_EQ(text.text, u"a\U0001F600");

    const Inline field = inlineFromJson(parseOrDie(R"({"t":"field","result":true})"));
    EXPECT_EQ(field.text, u"true");

    // For math, the JSON member alt lands in text and the field alt stays unset; the image below
    // does the opposite. Code that needs this value must go by the kind.
    const Inline math = inlineFromJson(parseOrDie(R"({"t":"math","alt":"x"})"));
    EXPECT_EQ(math.text, u"x");
    EXPECT_FALSE(math.alt.has_value());

    const Inline image = inlineFromJson(parseOrDie(R"({"t":"image","alt":"x"})"));
    ASSERT_TRUE(image.alt.has_value());
    EXPECT_EQ(*image.alt, u"x");
    EXPECT_TRUE(image.text.empty());
}

// A high surrogate without its partner (0xD83D) and a low one (0xDE00) have no UTF-8 form. Both
// are expected as U+FFFD, the bytes EF BF BD, so that the output remains valid UTF-8.
TEST(RunJson, LoneSurrogatesAreWrittenAsReplacementCharacters) {
    Inline text;
    text.text = u"a";
    text.text.push_back(char16_t(0xD83D));
    EXPECT_EQ(inlineToJson(text).dump(), "{\"t\":\"text\",\"text\":\"a\xEF\xBF\xBD\"}");

    // A default Inline is written as a text run, so another kind needs both kind and t set by
    // hand.
    Inline image;
    image.kind = InlineKind::Image;
    image.t = "image";
    image.alt = std::u16string(1, char16_t(0xDE00));
    EXPECT_EQ(inlineToJson(image).dump(), "{\"t\":\"image\",\"rid\":\"\",\"w\":0,\"h\":0,\"alt\":\"\xEF\xBF\xBD\"}");
}

// Taking a run out of its tree reads the record that reading it in place reads, also for trees
// no parser makes: a modelled key listed twice (the first one counts), members of other kinds.
TEST(RunJson, TakingARunReadsTheSameRecord) {
    using core::Json;
    const auto member = [](const char* key, Json value) { return Json::Member(key, std::move(value)); };
    // Fills the member list directly, so that a key can stand in it twice and in a chosen order.
    const auto objectOf = [](std::vector<Json::Member> members) {
        Json run = Json::emptyObject();
        run.members = std::move(members);
        return run;
    };
    const Json bold = Json::object({{"bold", true}});
    // Several rows put a wrongly typed value before a good one, or repeat "t" with another kind.
    // Those are the places where a reader that moves values out while walking the members could
    // settle on a different one than a reader that looks keys up.
    const std::vector<Json> runs = {
        objectOf({member("t", "text"), member("text", "a\xC3\xB1o")}),
        objectOf({member("t", "text"), member("text", "uno"), member("text", "dos")}),
        objectOf({member("t", "text"), member("text", 5), member("text", "dos")}),
        objectOf({member("t", "text"), member("char", bold), member("char", Json::object({{"i", 1}}))}),
        objectOf({member("t", "text"), member("char", "x"), member("char", bold)}),
        objectOf({member("t", "text"), member("char", Json::emptyObject())}),
        objectOf({member("z", 1), member("t", "text"), member("type", "page"), member("z", 2), member("rid", "r")}),
        objectOf({member("t", "text"), member("t", "tab"), member("text", "x")}),
        objectOf({member("t", "tab"), member("t", "text"), member("text", "x")}),
        objectOf({member("t", "image"), member("rid", "r"), member("char", bold), member("q", Json::array())}),
    };
    for (const Json& run : runs) {
        SCOPED_TRACE(run.dump());
        // Only the copy is consumed; run has to stay whole because the right-hand side still reads
        // it.
        Json taken = run;
        EXPECT_TRUE(takeInlineFromJson(std::move(taken)) == inlineFromJson(run));
    }
}

} // namespace
} // namespace nolvar::model
