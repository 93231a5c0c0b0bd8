/*
 * Pins the exact bytes that XML escaping writes. One test compares the two string escapers on text
 * holding the special characters; the other sends a table of UTF-16 texts through the appending
 * escaper and holds each result against a literal and against conversion followed by xmlEscape.
 */
#include "io/XmlEscape.h"

#include "core/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace nolvar::io {
namespace {

TEST(XmlEscape, EscapesQuotesButApostropheOnlyOnRequest) {
    const std::string text = "a<b & \"c\" 'd' >";
    EXPECT_EQ(xmlEscape(text), "a&lt;b &amp; &quot;c&quot; 'd' &gt;");
    EXPECT_EQ(xmlEscapeApos(text), "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;");
    // Non-ASCII bytes pass unchanged: ñ stays C3 B1 and does not become a character reference.
    EXPECT_EQ(xmlEscape("\xC3\xB1"), "\xC3\xB1");
}

// The page writer escapes UTF-16 text straight into its output; it must write what converting
// and then escaping writes, after whatever the output already holds.
TEST(XmlEscape, Utf16TextAppendsWhatConvertingThenEscapingGives) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    const char16_t lone[] = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00), char16_t(0xDBFF)};
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII with every special", u"a<b & \"c\" 'd' >", "a&lt;b &amp; &quot;c&quot; 'd' &gt;"},
        {"two and three bytes", u"\u00F1\u07FF\u0800\u20AC\uFFFF", "\xC3\xB1\xDF\xBF\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {"surrogate pairs", u"\U0001F600<\U0010FFFF", "\xF0\x9F\x98\x80&lt;\xF4\x8F\xBF\xBF"},
        {"lone surrogates become U+FFFD", std::u16string(lone, 5),
         "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"controls pass", std::u16string(u"\0\t\x7F", 3), std::string("\0\t\x7F", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "<p>";
        appendXmlEscaped(c.text, out);
        EXPECT_EQ(out, "<p>" + c.expected);
        // Skips the three bytes of "<p>", leaving what the call appended.
        EXPECT_EQ(out.substr(3), xmlEscape(core::utf16ToUtf8(c.text)));
    }
}

} // namespace
} // namespace nolvar::io
