#include "io/HtmlWriter.h"

#include "core/Unicode.h"
#include "io/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace nolvar::io {
namespace {

// Page text goes eight units at a time where it can: whatever the text and wherever in it a
// special character, a character of two or three bytes or a surrogate falls, the bytes must
// be those of converting and then escaping, after whatever the page already holds.
TEST(HtmlText, WritesWhatConvertingThenEscapingGives) {
    const char16_t loneHigh[] = {u'a', char16_t(0xD800), u'b'};
    const std::u16string specials[] = {u"&", u"<", u">", u"\"", u"'", u"\u00F1", u"\u07FF", u"\u0800", u"\u20AC",
                                       u"\uFFFF", u"\U0001F600", std::u16string(loneHigh, 3), std::u16string(1, u'\0')};
    std::vector<std::pair<std::string, std::u16string>> cases = {
        {"empty", u""},
        {"short plain", u"abc"},
        {"eight plain", u"abcdefgh"},
        {"every special", u"a<b & \"c\" 'd' >"},
    };
    // Each special character at every place in and around two blocks of eight.
    for (const std::u16string& special : specials) {
        for (std::size_t at = 0; at <= 20; ++at) {
            std::u16string text(20, u'x');
            text.insert(at, special);
            cases.push_back({"special at " + std::to_string(at), text});
        }
    }
    // Long enough for the sums to be emptied on the way, every unit as long as it can be.
    cases.push_back({"many quotes", std::u16string(70001, u'"')});
    cases.push_back({"many euros", std::u16string(70001, u'\u20AC')});
    // Long texts go in slices: a pair across a slice's end, or just after it, must stay whole.
    for (const std::size_t before : {65535u, 65536u, 65537u}) {
        cases.push_back({"pair after " + std::to_string(before),
                         std::u16string(before, u'x') + u"\U0001F600&\u00E9" + std::u16string(20, u'y')});
    }
    std::u16string mixed;
    for (int i = 0; i < 9000; ++i) mixed += u"plain text&\u00E1\u20AC<>\"";
    cases.push_back({"mixed", mixed});

    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::string out = "<p>";
        appendHtmlText(text, out);
        const std::string expected = "<p>" + xmlEscape(core::utf16ToUtf8(text));
        ASSERT_EQ(out.size(), expected.size());
        EXPECT_EQ(out, expected);
    }
}

TEST(HtmlText, EscapedBytesAppendWhatXmlEscapeGives) {
    const std::string cases[] = {"", "plain", "a<b & \"c\" 'd' >", "&&&", "\xC3\xB1<", std::string("\0<", 2)};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string out = "id=\"";
        appendHtmlEscaped(text, out);
        EXPECT_EQ(out, "id=\"" + xmlEscape(text));
    }
}

// Control characters go wherever they stand: in the sixteen-byte steps and in the tail, next to
// C2 lead bytes that begin kept letters (¿, º) and to the tab, line feed, form feed and carriage
// return that a page may hold.
TEST(HtmlText, ControlCharactersLeaveThePageAndEverythingElseStays) {
    const std::string longText(40, 'x');
    const struct Case {
        std::string page, expected;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a\x01" "b\x7F" "c\xC2\x85" "d\xC2\x9F" "e", "abcde"},
        {"\xC2\xBFqu\xC3\xA9? n.\xC2\xBA \xC2\xA0", "\xC2\xBFqu\xC3\xA9? n.\xC2\xBA \xC2\xA0"},
        {"t\tl\nf\fr\r", "t\tl\nf\fr\r"},
        {std::string("\0\0", 2) + longText + "\x1B" + longText + "\xC2\x80", longText + longText},
        {longText + "\xC2", longText + "\xC2"},
        {longText.substr(0, 15) + "\xC2\x81" + longText, longText.substr(0, 15) + longText},
    };
    for (const Case& c : cases) {
        std::string page = c.page;
        dropHtmlForbiddenCharacters(page);
        EXPECT_EQ(page, c.expected) << testing::PrintToString(c.page);
    }
}

// Noncharacters go too, three bytes (U+FDD0 to U+FDEF, U+FFFE, U+FFFF) or four (the last two
// code points of the other planes), in the sixteen-byte steps and in the tail; their neighbours
// (U+FDCF, U+FDF0, U+FFFD, U+1FFFD, U+1F600) and a character cut short at the end stay.
TEST(HtmlText, NoncharactersLeaveThePageAndTheirNeighboursStay) {
    const std::string longText(40, 'x');
    const std::string kept = "\xEF\xB7\x8F" "\xEF\xB7\xB0" "\xEF\xBF\xBD" "\xF0\x9F\xBF\xBD" "\xF0\x9F\x98\x80";
    const std::string dropped = "\xEF\xB7\x90" "\xEF\xB7\xAF" "\xEF\xBF\xBE" "\xEF\xBF\xBF" "\xF0\x9F\xBF\xBE"
                                "\xF0\xAF\xBF\xBF" "\xF3\xAF\xBF\xBE" "\xF4\x8F\xBF\xBF";
    const struct Case {
        std::string page, expected;
    } cases[] = {
        {"a" + dropped + "b", "ab"},
        {longText + dropped + longText + dropped, longText + longText},
        {kept + longText + kept, kept + longText + kept},
        {longText.substr(0, 13) + "\xEF\xBF\xBE" + longText, longText.substr(0, 13) + longText},
        {longText.substr(0, 14) + "\xF4\x8F\xBF\xBE" + longText, longText.substr(0, 14) + longText},
        {longText + "\xEF\xBF", longText + "\xEF\xBF"},
        {longText + "\xF4\x8F\xBF", longText + "\xF4\x8F\xBF"},
    };
    for (const Case& c : cases) {
        std::string page = c.page;
        dropHtmlForbiddenCharacters(page);
        EXPECT_EQ(page, c.expected) << testing::PrintToString(c.page);
    }
}

} // namespace
} // namespace nolvar::io
