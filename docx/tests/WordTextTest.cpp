#include "docx/WordText.h"

#include "core/Dates.h"
#include "core/Unicode.h"
#include "io/Xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using namespace std::string_literals;

TEST(WordTextClean, PlainRecordTextIsEscapedInOnePassAsXmlTextWouldBe) {
    struct Case {
        std::u16string in;
        bool plain;
    };
    for (const Case& c : std::vector<Case>{
             {u"", true},
             {u"a & b <c> \"d\" 'e'", true},
             {u" caf\u00e9 \u65e5\u672c ", true},
             {u"\U0001F600x\u2028\u00a0", true},
             {u"\ufffd\ufffd", true},
             {u"tab\there", false},
             {u"line\nfeed", false},
             {u"del\u007f", false},
             {u"non\ufffe", false},
             {u"non\uffff", false},
             {std::u16string(u"lone") + char16_t(0xD800), false},
             {char16_t(0xDC00) + std::u16string(u"low"), false},
         }) {
        SCOPED_TRACE(core::utf16ToUtf8(c.in));
        std::string out = "<w:t>";
        EXPECT_EQ(appendPlainXmlText(c.in, out), c.plain);
        EXPECT_EQ(out, c.plain ? "<w:t>" + xmlText(cleanXmlText(core::utf16ToUtf8(c.in))) : "<w:t>");
    }
}

TEST(WordTextClean, ControlsBecomeSpacesOrDisappear) {
    struct Case { std::string in; std::string out; };
    for (const Case& c : std::vector<Case>{
             {"a\r\nb\rc\td\ne", "a b c d e"},
             {"\r\n\r\n", "  "},
             {"x\0y\vz\f!\x7F?"s, "xyz!?"},
             {"a\xEF\xBF\xBF" "b\xEF\xBF\xBE" "c", "abc"},           // U+FFFF and U+FFFE
             {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                       // U+FFFD stays
             {"\xEF\xBF", "\xEF\xBF"},                               // a cut sequence stays
             {"\xEF\xBB\xBF" "caf\xC3\xA9", "\xEF\xBB\xBF" "caf\xC3\xA9"},
             {"\xFF\x80", "\xFF\x80"},                               // not repaired here
             // A clean lead of any length, then the same rules.
             {"a\xC3\xB1o limpio", "a\xC3\xB1o limpio"},
             {"hola\r\nmundo\r", "hola mundo "},
             {"texto\xEF\xBF\xBE" "fin\x01", "textofin"},
             {"caf\xC3\xA9\xEF\xBF", "caf\xC3\xA9\xEF\xBF"},
         })
        EXPECT_EQ(cleanXmlText(c.in), c.out);
}

// The clean lead is looked at several bytes at a time: a byte to clean is found at any offset,
// beside multi-byte characters and bytes just above or below the ones that count.
TEST(WordTextClean, ABadByteIsFoundWhereverItLies) {
    const std::string clean = "a \xC3\xB1~\xE2\x80\x94\xEE\xF0\x9F\x98\x80" "bcdefghijklmnopqrstuvwxyz";
    struct Bad { std::string in; std::string out; };
    const Bad bads[] = {{"\x01", ""}, {"\x1F", ""}, {"\t", " "}, {"\x7F", ""}, {"\r\n", " "},
                        {"\xEF\xBF\xBE", ""}, {"\xEF\xBF\xBF", ""}, {"\0"s, ""}};
    for (std::size_t at = 0; at <= clean.size(); ++at)
        for (const Bad& bad : bads)
            EXPECT_EQ(cleanXmlText(clean.substr(0, at) + bad.in + clean.substr(at)),
                      clean.substr(0, at) + bad.out + clean.substr(at))
                << "at " << at;
    EXPECT_EQ(cleanXmlText(clean), clean);
}

TEST(WordTextXml, EscapedValidAndFreeOfForbiddenCharacters) {
    struct Case { std::string in; std::string out; };
    for (const Case& c : std::vector<Case>{
             {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
             {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
             {"\xFF", "\xEF\xBF\xBD"},
             {"\xC3(", "\xEF\xBF\xBD("},
             // Dropping the control byte joins EF BF BE into U+FFFE after the walk has passed it.
             {"a\xEF\xBF\x01\xBE" "b", "ab"},
             {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // an encoded surrogate
         })
        EXPECT_EQ(xmlText(c.in), c.out);
}

TEST(WordTextXml, RandomBytesAlwaysParseAsContentAndAttribute) {
    std::mt19937 random(20261212);
    // Bytes weighted toward the troublesome ones: controls, UTF-8 lead and continuation bytes,
    // markup characters and the bytes of U+FFFE.
    const std::string pool = "\x00\x01\x09\x0A\x0D\x1F\x7F<>&\"' a\xC3\xA9\xEF\xBF\xBE\x80\xED\xF4\xF5\xFF"s;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            bytes += (random() % 4 == 0) ? static_cast<char>(random() & 0xFF) : pool[random() % pool.size()];
        const std::string text = xmlText(bytes);
        ASSERT_TRUE(core::isValidUtf8(text));
        ASSERT_EQ(text.find("\xEF\xBF\xBE"), std::string::npos);
        ASSERT_EQ(text.find("\xEF\xBF\xBF"), std::string::npos);
        const std::string document = "<r a=\"" + text + "\" b='" + text + "'>" + text + "</r>";
        ASSERT_TRUE(io::parseXml(document, io::kXmlMaxDepth).has_value()) << document;
    }
}

TEST(WordTextDates, FormatCountsBackwardsBefore1970) {
    struct Case { std::int64_t seconds; const char* text; };
    for (const Case& c : std::vector<Case>{{0, "1970-01-01T00:00:00Z"},
                                           {-1, "1969-12-31T23:59:59Z"},
                                           {86400, "1970-01-02T00:00:00Z"},
                                           {951782400, "2000-02-29T00:00:00Z"},
                                           {-62167219200, "0000-01-01T00:00:00Z"},
                                           {-62162121600, "0000-02-29T00:00:00Z"}, // year 0 is a leap year
                                           {253402300799, "9999-12-31T23:59:59Z"},
                                           {-2208988800, "1900-01-01T00:00:00Z"}})
        EXPECT_EQ(formatIsoDateTime(c.seconds), c.text) << c.seconds;
    // The extremes of the range still give a text, not a crash.
    EXPECT_FALSE(formatIsoDateTime(std::numeric_limits<std::int64_t>::min()).empty());
    EXPECT_FALSE(formatIsoDateTime(std::numeric_limits<std::int64_t>::max()).empty());
}

TEST(WordTextDates, NormalizeAcceptedShapes) {
    struct Case { const char* in; const char* out; };
    for (const Case& c : std::vector<Case>{
             {"2024-03-05", "2024-03-05T00:00:00Z"},
             {" 2024-03-05T10:20 ", "2024-03-05T10:20:00Z"},
             {"2024-03-05t10:20:30,5z", "2024-03-05T10:20:30Z"},
             {"2024-03-05T10:20:30.123456Z", "2024-03-05T10:20:30Z"},
             {"2024-03-05T10:20:30.", "2024-03-05T10:20:30Z"},
             {"2024-03-05T10:20:30+02:00", "2024-03-05T08:20:30Z"},
             {"2024-03-05T10:20:30-05", "2024-03-05T15:20:30Z"},
             {"2024-03-05T10:20+02:", "2024-03-05T08:20:00Z"},
             {"2024-03-05 23:30-0130", "2024-03-06T01:00:00Z"},
             {"2023-02-31", "2023-03-03T00:00:00Z"},
             {"2024-02-31", "2024-03-02T00:00:00Z"},
             {"2024-03-05T24:00Z", "2024-03-06T00:00:00Z"},
             {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z"},
             {"0000-01-01T00:00:00+01:00", "-001-12-31T23:00:00Z"},
             {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z"},
         })
        EXPECT_EQ(normalizeIsoDateTime(c.in), std::optional<std::string>(c.out)) << c.in;
}

TEST(WordTextDates, NormalizeRefusedShapes) {
    for (const char* text : {"2024-3-5", "2024-03-05T10", "2024-03-05T10:20:30+2", "2024-03-05X", "2024-00-10",
                             "2024-03-32", "2024-03-05T10:60", "20240305", "20240305T102030Z", "", "2024-03-0",
                             "2024-03-05T", "2024-03-05T1", "2024-03-05T10:2", "2024-03-05T25:00",
                             "2024-03-05T10:20:61", "2024-03-05T10:20:3", "2024-03-05T10:20Zx",
                             "2024-03-05T10:20+02:3", "2024-03-05T10:20+0230x", "2024-03-05T10:20.5",
                             "2024-13-01", "+2024-03-05", "2024/03/05", "T10:20", "24-03-05", "2024-W10-2"})
        EXPECT_EQ(normalizeIsoDateTime(text), std::nullopt) << text;
}

TEST(WordTextDates, RoundTripFromYear0000To9999) {
    const std::int64_t first = -62167219200;  // 0000-01-01T00:00:00Z
    const std::int64_t last = 253402300799;   // 9999-12-31T23:59:59Z
    std::mt19937_64 random(7);
    std::vector<std::int64_t> moments{first, last, -1, 0, 951868799, 951868800};
    for (int i = 0; i < 20000; ++i) moments.push_back(first + static_cast<std::int64_t>(random() % (last - first + 1)));
    for (std::int64_t seconds : moments) {
        const std::string text = formatIsoDateTime(seconds);
        ASSERT_EQ(normalizeIsoDateTime(text), std::optional<std::string>(text)) << seconds;
    }
}

TEST(WordTextDates, OrNowFallsBackToTheClock) {
    EXPECT_EQ(isoDateTimeOrNow("2024-03-05"), "2024-03-05T00:00:00Z");
    for (const char* text : {"", "yesterday"}) {
        const std::int64_t before = core::unixTimeMillis() / 1000;
        const std::string now = isoDateTimeOrNow(text);
        const std::int64_t after = core::unixTimeMillis() / 1000;
        ASSERT_EQ(now.size(), 20u) << now;
        EXPECT_GE(now, formatIsoDateTime(before));
        EXPECT_LE(now, formatIsoDateTime(after));
    }
}

TEST(WordTextLocale, SpanishCodes) {
    for (const char* code : {"es", "ES", "es-ES", "es-419", "Es.utf8", "eS@euro"}) EXPECT_TRUE(isSpanishLocale(code)) << code;
    for (const char* code : {"e", "", "en-US", "est", "es1", "es_ES", "se", "pt-BR"}) EXPECT_FALSE(isSpanishLocale(code)) << code;
}

} // namespace
} // namespace nolvar::docx
