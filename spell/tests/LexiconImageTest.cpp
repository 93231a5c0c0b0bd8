// The lexicon the program carries ready made: written at build time from the tables and rules
// being built, read in place, and answering every lookup as the content worked out at run time
// from the same tables does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "spell/LexiconBuild.h"
#include "spell/LexiconImage.h"
#include "spell/ProbeHash.h"
#include "spell/SpellLetters.h"
#include "spell/Stress.h"

#include "SpellTestSupport.h"

using namespace nolvar::spell;
using nolvar::test::utf8;

namespace {

bool inside(std::span<const std::byte> image, const void* p) {
    const auto* at = static_cast<const std::byte*>(p);
    return at >= image.data() && at < image.data() + image.size();
}

// What a lexicon built at run time from `c` answered for encliticStresses, before lexicons
// were read from an image.
std::uint8_t stressesOf(const LexiconContent& c, std::u16string_view key) {
    if (c.variant == 1) return c.words.contains(key) || c.byAccentlessKey.contains(key) ? 0xff : 0;
    if (!c.accentlessVerbForms.contains(key)) return 0;
    if (const auto unspelt = c.unspeltStresses.find(key); unspelt != c.unspeltStresses.end()) return unspelt->second;
    return std::uint8_t(1u << std::min(syllablesAfterStress(key), 7));
}

// Strings one slip from `w`: a letter dropped, added, doubled or changed, two swapped, accents
// taken off; most are no word, some are other words.
std::vector<std::u16string> slipsOf(const std::u16string& w) {
    std::vector<std::u16string> out = {w + u's', w + u"mente", w.substr(1), stripAccents(w)};
    if (!w.empty()) out.push_back(w.substr(0, w.size() - 1));
    if (w.size() >= 2) out.push_back(std::u16string{w[1], w[0]} + w.substr(2));
    if (w.size() >= 3) out.push_back(w.substr(0, 2) + u'ñ' + w.substr(3));
    return out;
}

} // namespace

TEST(LexiconImage, ProgramCarriesTheImageOfItsOwnTables)
{
    // Written in another process, at build time: the same tables give the same bytes.
    const LexiconContent content = buildLexiconContent(0);
    const std::vector<std::byte> written = writeLexiconImage(content);
    const std::span<const std::byte> prebuilt = prebuiltLexiconImage();
    ASSERT_EQ(prebuilt.size(), written.size());
    EXPECT_EQ(std::memcmp(prebuilt.data(), written.data(), written.size()), 0);

    // The shared lexicon reads the program's image where it lies: nothing is built at start.
    const auto lexicon = Lexicon::shared(0);
    const Lexicon::WordList* esta = lexicon->wordsForAccentlessKey(u"esta");
    ASSERT_NE(esta, nullptr);
    EXPECT_TRUE(inside(prebuilt, esta));
    EXPECT_EQ(lexicon->size(), content.words.size());
}

TEST(LexiconImage, AnswersAsTheContentOfTheTables)
{
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        const LexiconContent c = buildLexiconContent(variant);
        const Lexicon& lexicon = *Lexicon::shared(variant);
        ASSERT_EQ(lexicon.variant(), variant);
        ASSERT_EQ(lexicon.size(), c.words.size());
        // The frequency list's position, else the field the word's value carries.
        auto rankOf = [&](std::u16string_view w) {
            if (const auto known = c.frequencyRank.find(w); known != c.frequencyRank.end()) return known->second;
            const auto word = c.words.find(w);
            const std::uint32_t field = word == c.words.end() ? 0 : (word->second & kFrequencyField) >> kFrequencyShift;
            return field == 0 ? 9999 : 1000 + static_cast<int>((kFrequencyField >> kFrequencyShift) - field);
        };
        auto listOf = [&](std::u16string_view key) {
            const Lexicon::WordList* list = lexicon.wordsForAccentlessKey(key);
            return list ? std::vector<std::u16string>(list->begin(), list->end()) : std::vector<std::u16string>();
        };
        auto same = [&](const std::u16string& w) {
            const auto known = c.words.find(w);
            const auto mask = lexicon.wordMask(w);
            ASSERT_EQ(mask.has_value(), known != c.words.end()) << utf8(w);
            if (mask) {
                ASSERT_EQ(*mask, known->second & ~kFrequencyField) << utf8(w);
            }
            ASSERT_EQ(lexicon.contains(w), mask.has_value()) << utf8(w);
            ASSERT_EQ(lexicon.frequencyRank(w), rankOf(w)) << utf8(w);
            ASSERT_EQ(lexicon.encliticStresses(w), stressesOf(c, w)) << utf8(w);
            ASSERT_EQ(lexicon.containsAccentless(w), stressesOf(c, w) != 0) << utf8(w);
            const auto twins = c.byAccentlessKey.find(w);
            ASSERT_EQ(listOf(w), twins == c.byAccentlessKey.end() ? std::vector<std::u16string>() : twins->second)
                << utf8(w);
        };
        // Every word; the slips of one word in eight, which the maps' order picks.
        std::size_t seen = 0;
        for (const auto& [w, mask] : c.words) {
            ASSERT_TRUE(lexicon.mayContain(probeHash(w))) << utf8(w);
            for (std::size_t units = 0; units <= w.size(); ++units)
                ASSERT_TRUE(lexicon.mayStartWord(probeHash(std::u16string_view(w).substr(0, units)))) << utf8(w);
            same(w);
            if (seen++ % 8 == 0)
                for (const std::u16string& slip : slipsOf(w)) same(slip);
        }
        for (const auto& [key, list] : c.byAccentlessKey) same(key);
        for (const auto& form : c.accentlessVerbForms) same(form);
        for (const auto& [w, rank] : c.frequencyRank) same(w);
        same(u"");
    }
}
