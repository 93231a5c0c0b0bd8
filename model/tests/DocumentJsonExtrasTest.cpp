/*
 * Checks the JSON readers and writers of comments, bookmarks, media items and tracking settings by
 * reading a text, writing the record back and comparing the result byte for byte with an expected
 * string. The tables thus pin member order, defaults and the treatment of wrong types at once.
 * Comments have a suite of their own, while the three smaller records share one fixture whose
 * integer parameter picks the reader and writer pair. Members that a record does not model are
 * expected after the modelled ones.
 */
#include <gtest/gtest.h>

#include "DocumentJsonTestUtil.h"
#include "model/DocumentJson.h"

namespace nolvar::model {
namespace {

using test::RewriteCase;
using test::parseOrDie;
using test::rewrite;

class CommentRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(CommentRewrite, WritesWhatItRead) {
    EXPECT_EQ(rewrite(GetParam().input, commentFromJson, commentToJson), GetParam().written);
}

// Numbers round half up, so a start of 3.5 is written as 4, while the string "7" is not converted
// and leaves end at 0. The resolved flag follows truthiness instead: the non-empty string "no"
// gives true. An empty author is kept, but an absent or wrongly typed one becomes "Autor". A
// numeric date passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Comments, CommentRewrite,
    ::testing::Values(
        RewriteCase{R"({})", R"({"id":"","author":"Autor","initials":"","date":null,"text":"","blockId":"","start":0,"end":0,"resolved":false,"replies":[]})"},
        RewriteCase{R"({"author":""})", R"({"id":"","author":"","initials":"","date":null,"text":"","blockId":"","start":0,"end":0,"resolved":false,"replies":[]})"},
        RewriteCase{R"({"author":5,"date":"2024-01-02T03:04:05Z"})",
                    R"({"id":"","author":"Autor","initials":"","date":"2024-01-02T03:04:05Z","text":"","blockId":"","start":0,"end":0,"resolved":false,"replies":[]})"},
        RewriteCase{R"({"date":1700000000000,"start":3.5,"end":"7","resolved":"no","replies":{"a":1}})",
                    R"({"id":"","author":"Autor","initials":"","date":1700000000000,"text":"","blockId":"","start":4,"end":0,"resolved":true,"replies":[]})"},
        RewriteCase{R"({"x":1,"replies":[{"text":"ok"}],"id":"c1","text":"Revisar","blockId":"b3","initials":"AG"})",
                    R"({"id":"c1","author":"Autor","initials":"AG","date":null,"text":"Revisar","blockId":"b3","start":0,"end":0,"resolved":false,"replies":[{"text":"ok"}],"x":1})"}));

class SmallRecordRewrite : public ::testing::TestWithParam<std::tuple<int, RewriteCase>> {};

// 0 bookmarks, 1 media, 2 tracking.
std::string rewriteSmallRecord(int kind, std::string_view text) {
    // A kind other than 0 or 1 falls through to tracking, so a new record type needs its own case
    // here before a suite is instantiated for it.
    switch (kind) {
    case 0: return rewrite(text, bookmarkFromJson, bookmarkToJson);
    case 1: return rewrite(text, mediaFromJson, mediaToJson);
    default: return rewrite(text, trackingFromJson, trackingToJson);
    }
}

TEST_P(SmallRecordRewrite, WritesWhatItRead) {
    const auto& [kind, c] = GetParam();
    EXPECT_EQ(rewriteSmallRecord(kind, c.input), c.written);
}

// Rounding half up moves a negative half towards zero: -2.5 becomes -2, not -3.
INSTANTIATE_TEST_SUITE_P(
    Bookmarks, SmallRecordRewrite,
    ::testing::Combine(::testing::Values(0),
                       ::testing::Values(RewriteCase{R"({})", R"({"name":"","blockId":"","offset":0})"},
                                         RewriteCase{R"({"x":true,"offset":-2.5,"name":"_Toc1"})",
                                                     R"({"name":"_Toc1","blockId":"","offset":-2,"x":true})"},
                                         RewriteCase{R"({"blockId":1,"offset":"3"})", R"({"name":"","blockId":"","offset":0})"})));

// Sizes stay fractional, unlike bookmark offsets: 640.5 comes back as it was, and -3 is not
// clamped. Input that is no object, such as 5, reads like an empty record.
INSTANTIATE_TEST_SUITE_P(
    Media, SmallRecordRewrite,
    ::testing::Combine(::testing::Values(1),
                       ::testing::Values(RewriteCase{R"(5)", R"({"file":"","w":0,"h":0,"mime":""})"},
                                         RewriteCase{R"({"mime":"image/png","h":"480","w":640.5,"file":"media/a.png","x":[]})",
                                                     R"({"file":"media/a.png","w":640.5,"h":0,"mime":"image/png","x":[]})"},
                                         RewriteCase{R"({"w":-3})", R"({"file":"","w":-3,"h":0,"mime":""})"})));

// Absent and null differ for showMarks: leaving it out gives true, null gives false.
INSTANTIATE_TEST_SUITE_P(
    Tracking, SmallRecordRewrite,
    ::testing::Combine(::testing::Values(2),
                       ::testing::Values(RewriteCase{R"(null)", R"({"enabled":false,"author":"Autor","showMarks":true})"},
                                         RewriteCase{R"([{"enabled":true}])", R"({"enabled":false,"author":"Autor","showMarks":true})"},
                                         RewriteCase{R"({})", R"({"enabled":false,"author":"Autor","showMarks":true})"},
                                         RewriteCase{R"({"showMarks":null})", R"({"enabled":false,"author":"Autor","showMarks":false})"},
                                         RewriteCase{R"({"v":2,"enabled":1,"author":"Ana"})",
                                                     R"({"enabled":true,"author":"Ana","showMarks":true,"v":2})"})));

// The written form has no member for bytes, so the tables above cannot check that reading leaves
// it unset.
TEST(MediaJson, KeepsBytesEmpty) {
    const MediaItem item = mediaFromJson(parseOrDie(R"({"file":"media/a.png","w":640.5})"));
    EXPECT_EQ(item.w, 640.5);
    EXPECT_FALSE(item.bytes);
}

} // namespace
} // namespace nolvar::model
