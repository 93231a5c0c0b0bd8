#include "layout/LineBreaks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Unicode.h"

using namespace nolvar::layout;

namespace {

// The pieces of a word between its break opportunities, joined by "|".
std::string pieces(std::u16string_view word)
{
    std::string out;
    forEachWordPiece(word, [&](std::size_t begin, std::size_t end) {
        if (!out.empty()) out += "|";
        out += nolvar::core::utf16ToUtf8(word.substr(begin, end - begin));
    });
    return out;
}

} // namespace

TEST(LineBreaks, WhereAWordMayBreak)
{
    struct Case {
        const char* name;
        std::u16string word;
        std::string pieces;
    };
    const Case cases[] = {
        // Before and after each ideograph and kana; Latin letters before or after one break
        // from it.
        {"ideographs", u"从第二章", "从|第|二|章"},
        {"kana", u"ひらがなカタカナ", "ひ|ら|が|な|カ|タ|カ|ナ"},
        // Korean words are written between spaces: neither syllables nor jamo (compatibility
        // and halfwidth) break, but an ideograph among them still does.
        {"Hangul syllables", u"한국어", "한국어"},
        {"first and last syllables", u"가힣", "가힣"},
        {"compatibility jamo", u"ㅋㅋㅋㅎ", "ㅋㅋㅋㅎ"},
        {"halfwidth jamo", u"ﾡￂￜ", "ﾡￂￜ"},
        {"Hangul with punctuation", u"동등하다.", "동등하다."},
        {"Hangul beside an ideograph", u"한國어", "한|國|어"},
        {"Latin before and after", u"Study从第Guided", "Study|从|第|Guided"},
        {"digits", u"第2章", "第|2|章"},
        {"extension B, a surrogate pair each", u"\U00020000\U00020001a", "\U00020000|\U00020001|a"},
        {"compatibility ideographs", u"\uF900\uFA10", "\uF900|\uFA10"},
        // No break before closing punctuation, full stops, small kana and the prolonged sound
        // mark, nor after opening punctuation.
        {"fullwidth comma after Latin", u"Study，从第", "Study，|从|第"},
        {"full stop and ideographic comma", u"中。文、字", "中。|文、|字"},
        {"corner brackets", u"「中文」。", "「中|文」。"},
        {"white corner brackets and parentheses", u"『中』（文）", "『中』|（文）"},
        {"exclamation, question, colon, semicolon", u"中！文？字：词；", "中！|文？|字：|词；"},
        {"ASCII punctuation", u"中,文.字)", "中,|文.|字)"},
        {"ASCII opening parenthesis", u"中(文", "中|(文"},
        // Small kana and the prolonged sound mark may start a line (the normal rule).
        {"prolonged sound mark and small kana", u"コーヒーちゃ", "コ|ー|ヒ|ー|ち|ゃ"},
        {"small katakana, halfwidth and phonetic extensions", u"ァッｯｰㇰ", "ァ|ッ|ｯ|ｰ|ㇰ"},
        {"iteration mark", u"人々", "人々"},
        {"curly quotes open and close", u"中“文”中", "中|“文”|中"},
        {"percent and currency", u"中%文￥中", "中%|文|￥中"},
        {"between closing and opening East Asian punctuation", u"说。「你」", "说。|「你」"},
        {"ellipsis", u"中……", "中……"},
        {"no line starts with a hyphen or an en dash", u"中\u2010文\u2013字", "中\u2010|文\u2013|字"},
        {"combining mark stays with its letter", u"中\u0301文", "中\u0301|文"},
        // Glue holds on both sides.
        {"no-break space", u"中\u00A0文", "中\u00A0文"},
        {"word joiner", u"中\u2060文", "中\u2060文"},
        // Words without ideographs do not break.
        {"Latin", u"hello-world,", "hello-world,"},
        {"Arabic", u"مدرسة", "مدرسة"},
        {"Thai", u"ภาษาไทย", "ภาษาไทย"},
        {"emoji", u"a😀b", "a😀b"},
        {"Latin in brackets", u"(ab)", "(ab)"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pieces(c.word), c.pieces) << c.name;
}

TEST(LineBreaks, KindsOfTheCharactersBesideIdeographs)
{
    EXPECT_EQ(breakKind(U'中'), BreakKind::Ideographic);
    EXPECT_EQ(breakKind(U'\u3002'), BreakKind::WideClosing); // 。
    EXPECT_EQ(breakKind(U'\u300C'), BreakKind::WideOpening); // 「
    EXPECT_EQ(breakKind(U')'), BreakKind::NoBreakBefore);
    EXPECT_EQ(breakKind(U'('), BreakKind::NoBreakAfter);
    EXPECT_EQ(breakKind(U'\u00A0'), BreakKind::NoBreakEither);
    EXPECT_EQ(breakKind(U'a'), BreakKind::Other);
    EXPECT_EQ(breakKind(U'-'), BreakKind::BreakAfter);
    EXPECT_EQ(breakKind(U'\u3000'), BreakKind::BreakAfter);
    EXPECT_EQ(breakKind(U'\u30FC'), BreakKind::Ideographic); // ー
    EXPECT_EQ(breakKind(U'\uAC00'), BreakKind::Other);       // 가
    EXPECT_EQ(breakKind(U'\U0001F600'), BreakKind::Other); // emoji stay out
    EXPECT_EQ(breakKind(U'\U0010FFFF'), BreakKind::Other);
    EXPECT_FALSE(mayHoldIdeograph(u"Latin, ελληνικά, русский, עברית, العربية"));
    EXPECT_TRUE(mayHoldIdeograph(u"a中"));
}

// Where the text of one run ends and the next begins inside a word, whatever their formats.
TEST(LineBreaks, WhereRunsMeetInAWord)
{
    struct Case {
        const char* name;
        std::u16string before;
        std::u16string after;
        bool breaks;
    };
    const Case cases[] = {
        {"Latin word cut in two", u"inter", u"nacional", false},
        {"Korean word cut in two", u"행동", u"하여야", false},
        {"Arabic word cut in two", u"مدر", u"سة", false},
        {"full stop before a letter", u"end.", u"Next", false},
        {"opening parenthesis ends the run", u"a(", u"b", false},
        {"closing parenthesis starts the run", u"a", u")b", false},
        {"emoji after a letter", u"a", u"😀", false},
        {"Latin after an emoji pair", u"😀", u"a", false},
        {"after a hyphen", u"well-", u"known", true},
        {"after an en dash", u"1990\u2013", u"2000", true},
        // A soft hyphen breaks as a hyphenation point of the whole word, with its hyphen.
        {"after a soft hyphen", u"inter\u00AD", u"nacional", false},
        {"after a soft hyphen, before an ideograph", u"中\u00AD", u"文", true},
        {"after an ideographic space", u"中\u3000", u"a", true},
        {"hyphen before a closing bracket", u"a-", u")", false},
        {"hyphen before a no-break space", u"a-", u"\u00A0b", false},
        {"between ideographs", u"中", u"文", true},
        {"ideograph after a Latin letter", u"a", u"中", true},
        {"Latin after a surrogate-pair ideograph", u"\U00020000", u"a", true},
        {"before a small kana", u"コ", u"ー", true},
        {"before an ideographic full stop", u"中", u"。", false},
        {"after an opening corner bracket", u"「", u"中", false},
        {"combining mark starting the run", u"e", u"\u0301x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(breaksAtRunCut(c.before, c.after), c.breaks) << c.name;
}

// Where a word breaks at its soft hyphens, with a hyphen drawn.
TEST(LineBreaks, SoftHyphenHeads)
{
    struct Case {
        const char* name;
        std::u16string word;
        std::vector<int> heads;
    };
    const Case cases[] = {
        {"one", u"inter\u00ADnacional", {6}},
        {"two", u"in\u00ADter\u00ADna", {3, 7}},
        {"none", u"internacional", {}},
        {"ending the word", u"inter\u00AD", {}},
        {"beginning the word", u"\u00ADinter", {}},
        {"two in a row: after the second", u"a\u00AD\u00ADb", {3}},
        {"before a comma", u"a\u00AD,b", {}},
        {"before a closing bracket", u"a\u00AD)", {}},
        {"before an ideograph", u"中\u00AD文", {2}},
    };
    for (const Case& c : cases) EXPECT_EQ(softHyphenHeads(c.word), c.heads) << c.name;
}
