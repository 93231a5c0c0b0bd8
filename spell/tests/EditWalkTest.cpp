// The walk over one-edit strings that the suggestion search probes with, and the lexicon's quick
// filters it probes: the walk must give exactly editsOf's strings in editsOf's order with the
// hash of each, and a filter must never call a word or a word's prefix absent.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "spell/EditWalk.h"
#include "spell/Inflection.h"
#include "spell/Lexicon.h"
#include "spell/SpellLetters.h"
#include "spell/Suggestions.h"
#include "spell/WordTables.h"

#include "SpellTestSupport.h"

using namespace nolvar::spell;
using nolvar::test::utf8;

namespace {

struct Walked {
    std::u16string text;
    std::uint64_t hash;
    std::size_t at;
};

std::vector<Walked> walkAll(std::u16string_view word) {
    const EditWalk walk(word);
    std::vector<Walked> out;
    char16_t buffer[EditWalk::kMaxUnits + 1];
    walk.walk([&](const Edit& edit, std::uint64_t hash) {
        out.push_back({std::u16string(walk.text(edit, buffer)), hash, edit.at});
        return true;
    });
    return out;
}

} // namespace

TEST(EditWalk, GivesTheEditsInOrderWithTheirHashes)
{
    // Doubled and tripled letters, equal neighbours apart, letters outside the alphabet, accents,
    // the empty word, one letter, and the longest word walked.
    const std::u16string words[] = {u"",         u"a",         u"ab",        u"aa",         u"casa",
                                    u"llluvia",  u"aabbaa",    u"ççaso",     u"mañaña",     u"canción",
                                    u"abababab", u"zzkrtuvwx", u"pingüino",  u"ÁRBOL",      std::u16string(40, u'n'),
                                    u"desafortunadamenteinconstitucionalmente"};
    for (const std::u16string& word : words) {
        const auto walked = walkAll(word);
        const auto expected = editsOf(word);
        ASSERT_EQ(walked.size(), expected.size()) << utf8(word);
        for (std::size_t i = 0; i < walked.size(); ++i) {
            ASSERT_EQ(walked[i].text, expected[i]) << utf8(word) << " edit " << i;
            EXPECT_EQ(walked[i].hash, probeHash(expected[i])) << utf8(word) << " edit " << i;
        }
    }
}

TEST(EditWalk, EditsPastADeadPrefixAreCountedNotVisited)
{
    for (std::u16string_view word : {u"trabajo", u"llluvia", u"aabbaa", u"ççaso", u"", u"a", u"xx", u"mañaña"}) {
        const auto all = walkAll(word);
        for (std::size_t deadFrom = 0; deadFrom <= word.size() + 1; ++deadFrom) {
            const EditWalk walk(word);
            std::size_t visited = 0, skipped = 0, skipCalls = 0;
            const bool finished = walk.walk(
                [&](const Edit& edit, std::uint64_t hash) {
                    EXPECT_LT(edit.at, deadFrom);
                    EXPECT_EQ(hash, all[visited].hash);
                    ++visited;
                    return true;
                },
                deadFrom,
                [&](std::size_t count) {
                    skipped = count;
                    ++skipCalls;
                    return false;
                });
            // The visited edits are the full walk's up to the dead position; the rest are counted.
            std::size_t before = 0;
            while (before < all.size() && all[before].at < deadFrom) ++before;
            EXPECT_EQ(visited, before) << utf8(word) << " dead from " << deadFrom;
            EXPECT_EQ(skipped, all.size() - before) << utf8(word) << " dead from " << deadFrom;
            EXPECT_EQ(skipCalls, deadFrom <= word.size() ? 1u : 0u);
            EXPECT_EQ(finished, deadFrom > word.size());
            // Each counted edit keeps the first deadFrom units.
            for (std::size_t i = before; i < all.size(); ++i)
                EXPECT_EQ(all[i].text.substr(0, deadFrom), word.substr(0, deadFrom)) << utf8(all[i].text);
        }
    }
    // A walk stops when told to.
    std::size_t seen = 0;
    EXPECT_FALSE(EditWalk(u"trabajo").walk([&](const Edit&, std::uint64_t) { return ++seen < 5; }));
    EXPECT_EQ(seen, 5u);
}

TEST(EditWalk, FiltersNeverCallAWordOrItsPrefixAbsent)
{
    const auto lexicon = Lexicon::shared(0);
    const WordTables& t = wordTables();
    std::vector<std::u16string> words;
    for (auto table : {t.invariableWords, t.irregularForms, t.nouns, t.extraNouns, t.frequentWords})
        for (auto w : table) words.push_back(normalizeWord(w));
    for (auto w : t.adjectives)
        for (auto& f : adjectiveForms(w, 0)) words.push_back(std::move(f));
    for (auto w : t.arVerbs) conjugateVerb(w, u"", 0, words, nullptr);
    std::size_t checked = 0;
    for (const auto& w : words) {
        if (!lexicon->contains(w)) continue;
        ++checked;
        ASSERT_TRUE(lexicon->mayContain(probeHash(w))) << utf8(w);
        for (std::size_t units = 0; units <= w.size(); ++units)
            ASSERT_TRUE(lexicon->mayStartWord(probeHash(std::u16string_view(w).substr(0, units)))) << utf8(w);
    }
    EXPECT_GT(checked, 40000u);

    // A filter that lets everything through would still be right, but would leave the
    // suggestion search as slow as having none: random strings mostly fail.
    std::mt19937 random(47);
    std::size_t passWord = 0, passPrefix = 0;
    const int tries = 10000;
    for (int i = 0; i < tries; ++i) {
        std::u16string s;
        for (int k = 0; k < 9; ++k) s += EditWalk::kAlphabet[random() % EditWalk::kAlphabet.size()];
        passWord += lexicon->mayContain(probeHash(s));
        passPrefix += lexicon->mayStartWord(probeHash(std::u16string_view(s).substr(0, 4)));
    }
    EXPECT_LT(passWord, tries / 20u);
    EXPECT_LT(passPrefix, tries / 5u);
}
