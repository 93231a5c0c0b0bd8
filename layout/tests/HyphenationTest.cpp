/*
 * Checks how a word is cut into syllables and at which of those cuts a line may break. The main
 * table runs both calls on the same word, so each row shows which cuts are dropped: a break leaves
 * at least two letters on either side, and the four-letter words get none. Smaller tests cover the
 * letter classes and a very long word.
 */
#include "layout/Hyphenation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Unicode.h"

using namespace nolvar::layout;

namespace {

std::string joined(const std::vector<std::u16string>& syllables)
{
    std::string out;
    // Testing out instead of an index keeps the hyphen off the first syllable; an empty list gives
    // an empty string.
    for (const auto& s : syllables) out += (out.empty() ? "" : "-") + nolvar::core::utf16ToUtf8(s);
    return out;
}

} // namespace

TEST(Hyphenation, Table)
{
    struct Case {
        std::u16string word;
        std::string syllables;
        // Offsets count UTF-16 units, not bytes: the accented letter of obs-tá-cu-lo counts once,
        // which gives 3, 5 and 7.
        std::vector<int> points;
    };
    const Case cases[] = {
        {u"palabra", "pa-la-bra", {2, 4}},
        {u"carro", "ca-rro", {2}},
        {u"calle", "ca-lle", {2}},
        {u"mucho", "mu-cho", {2}},
        {u"obstáculo", "obs-tá-cu-lo", {3, 5, 7}},
        {u"poeta", "po-e-ta", {2, 3}},
        {u"ciudad", "ciu-dad", {3}},
        {u"tranvía", "tran-ví-a", {4}},
        {u"Ecuador", "E-cua-dor", {4}},
        {u"ahora", "a-ho-ra", {3}},
        {u"atlántico", "a-tlán-ti-co", {5, 7}},
        {u"extraordinario", "ex-tra-or-di-na-rio", {2, 5, 7, 9, 11}},
        {u"pingüino", "pin-güi-no", {3, 6}},
        {u"murciélago", "mur-cié-la-go", {3, 6, 8}},
        {u"PALABRA", "PA-LA-BRA", {2, 4}},
        {u"niños", "ni-ños", {2}},
        {u"rayo", "ra-yo", {}},
        {u"casa", "ca-sa", {}},
        {u"niño", "ni-ño", {}},
        {u"hola", "ho-la", {}},
        {u"façade", "façade", {}},
        {u"l'aigua", "l'aigua", {}},
        {u"x2", "x2", {}},
        {u"abc1def", "abc1def", {}},
        {u"ab", "ab", {}},
        {u"\U0001D44E\U0001D44Fcasa", "\U0001D44E\U0001D44Fcasa", {}},
        {u"", "", {}},
    };
    for (const auto& c : cases) {
        const std::string word = nolvar::core::utf16ToUtf8(c.word);
        EXPECT_EQ(joined(splitSyllables(c.word)), c.syllables) << word;
        EXPECT_EQ(hyphenationPoints(c.word), c.points) << word;
    }
}

TEST(Hyphenation, Classes)
{
    for (const char16_t v : std::u16string(u"aeoáéóíú")) EXPECT_TRUE(isStrongVowel(v));
    for (const char16_t v : std::u16string(u"iuü")) {
        EXPECT_FALSE(isStrongVowel(v));
        EXPECT_TRUE(isVowel(v));
    }
    // Upper case is no vowel here, though PALABRA in the table splits just as palabra does.
    EXPECT_FALSE(isVowel(u'A'));
    EXPECT_FALSE(isVowel(u'y'));
    EXPECT_TRUE(isInseparableCluster(u"tl"));
    EXPECT_FALSE(isInseparableCluster(u"st"));
    EXPECT_FALSE(isInseparableCluster(u"TR"));
}

TEST(Hyphenation, LongWordCostsLittle)
{
    // A letter run of a million units: every other offset is a break; nothing else is built.
    const std::u16string word(1000000, u'a');
    const auto points = hyphenationPoints(word);
    // Ends the test on an empty result, because front() and back() need an element.
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), 2);
    EXPECT_EQ(points.back(), 999998);
}
