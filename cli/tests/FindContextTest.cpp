// The context snippet of a find match, on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/FindContext.h"

namespace nolvar::cli {
namespace {

TEST(FindContext, Snippets)
{
    struct Case {
        std::u16string text;
        int start;
        int end;
        int radius;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {u"abcdef", 2, 4, 24, "ab[cd]ef"},
        {u"abcdef", 2, 4, 1, "...b[cd]e..."},
        {u"abcdef", 2, 4, 2, "ab[cd]ef"},
        {u"abcdef", -5, 99, 1, "[abcdef]"},
        {u"abcdef", 4, 2, 1, "...d[]e..."}, // the end is clamped up to the start
        {u"a\tb\nc\uFFFCd", 2, 3, 24, "a [b] c d"},
        // A surrogate pair at either edge of the context stays whole.
        {u"\U0001F600xy", 2, 3, 1, "\xf0\x9f\x98\x80[x]y"},
        {u"zz\U0001F600xy", 4, 5, 1, "...\xf0\x9f\x98\x80[x]y"},
        {u"ab\U0001F600c", 0, 2, 1, "[ab]\xf0\x9f\x98\x80..."},
        // A lone surrogate prints as U+FFFD.
        {std::u16string{u'a', char16_t(0xD800), u'b'}, 0, 3, 24, "[a\xef\xbf\xbd" "b]"},
    };
    for (const Case& c : cases) EXPECT_EQ(contextSnippet(c.text, c.start, c.end, c.radius), c.expected) << c.expected;
}

} // namespace
} // namespace nolvar::cli
