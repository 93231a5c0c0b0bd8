#include "spell/Suggestions.h"

#include <algorithm>

#include "spell/EditWalk.h"
#include "spell/SmallAndGreat.h"
#include "spell/SpellCheck.h"
#include "spell/SpellLetters.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

constexpr View kAlphabet = EditWalk::kAlphabet;
constexpr std::size_t kMaxTwoEditUnits = 9;
constexpr int kTwoEditProbes = 20000;
// Tier 2 walks about 68 strings for an n-unit word; no Spanish word comes near this length,
// and a pasted run of letters must not cost its square.
constexpr std::size_t kMaxEditUnits = EditWalk::kMaxUnits;
// The one-edit tier's made forms cost a word-form test for each of the 68 or so strings a unit of
// the word gives, and each test costs more as the word grows (prefixes tried at every depth): a
// long run of letters would cost their product. Past this length they are left out, as the
// two-edit tier leaves out words past nine units; a word of this length or more is one the
// lexicon lists or one a typo left far from any made form, and the accent and confusion tiers
// still try the made forms of the whole word.
constexpr std::size_t kMaxMadeEditUnits = 24;

std::u16string replaceEvery(View w, View from, View to) {
    std::u16string out;
    out.reserve(w.size());
    for (std::size_t i = 0; i < w.size();) {
        if (w.substr(i).starts_with(from)) {
            out.append(to);
            i += from.size();
        } else {
            out.push_back(w[i++]);
        }
    }
    return out;
}

// Every `from` whose next unit (in w itself) is one of `next` becomes `to`.
std::u16string replaceBefore(View w, char16_t from, char16_t to, View next) {
    std::u16string out(w);
    for (std::size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == from && next.find(w[i + 1]) != View::npos) out[i] = to;
    return out;
}

// The word without its accents, and with an acute accent on each of its vowels in turn.
std::vector<std::u16string> accentVariants(View w) {
    const std::u16string bare = stripAccents(w);
    std::vector<std::u16string> out = {bare};
    for (std::size_t i = 0; i < bare.size(); ++i) {
        const std::size_t vowel = View(u"aeiou").find(bare[i]);
        if (vowel == View::npos) continue;
        out.push_back(bare);
        out.back()[i] = u"áéíóú"[vowel];
    }
    return out;
}

// Tier 3: add(e2) for each e2 of each e one edit from the word, in the order of editsOf, that
// may be a word, until kTwoEditProbes of them are spent. Each spends a probe whether or not it
// is looked up; the edits of e past a prefix of e that starts no word keep that prefix, and are
// spent without a look.
template <typename Add>
void addTwoEditCandidates(const Lexicon& lexicon, const EditWalk& word, Add&& add) {
    int budget = kTwoEditProbes;
    char16_t eText[kMaxTwoEditUnits + 1], e2Text[kMaxTwoEditUnits + 2];
    word.walk([&](const Edit& first, std::uint64_t) {
        const EditWalk e(word.text(first, eText));
        std::size_t deadFrom = e.size() + 1;
        for (std::size_t units = 1; units <= e.size(); ++units)
            if (!lexicon.mayStartWord(e.prefixHash(units))) {
                deadFrom = units;
                break;
            }
        return e.walk(
            [&](const Edit& second, std::uint64_t hash) {
                if (budget-- <= 0) return false;
                // e itself is one edit from the word: tier 2 has given it its lower tier.
                if (second.kind != EditKind::Itself && lexicon.mayContain(hash)) add(e.text(second, e2Text));
                return true;
            },
            deadFrom,
            [&](std::size_t skipped) {
                budget -= static_cast<int>(std::min<std::size_t>(skipped, kTwoEditProbes));
                return budget > 0;
            });
    });
}

} // namespace

std::vector<std::u16string> confusionVariants(std::u16string_view w) {
    constexpr View front = u"eéií";
    constexpr View back = u"aáoóuú";
    std::vector<std::u16string> out;
    out.reserve(16);
    out.push_back(replaceEvery(w, u"b", u"v"));
    out.push_back(replaceEvery(w, u"v", u"b"));
    out.push_back(replaceEvery(w, u"ll", u"y"));
    out.push_back(replaceEvery(w, u"y", u"ll"));
    out.push_back(replaceBefore(w, u'g', u'j', front));
    out.push_back(replaceBefore(w, u'j', u'g', front));
    out.push_back(replaceEvery(w, u"s", u"c"));
    out.push_back(replaceBefore(w, u'c', u's', front));
    out.push_back(replaceEvery(w, u"z", u"c"));
    out.push_back(replaceBefore(w, u'c', u'z', back));
    out.emplace_back(!w.empty() && w.front() == u'h' ? w.substr(1) : w);
    out.push_back(!w.empty() && View(u"aáeéiíoóuú").find(w.front()) != View::npos ? u"h" + std::u16string(w)
                                                                                   : std::u16string(w));
    out.push_back(replaceEvery(w, u"x", u"s"));
    out.push_back(replaceEvery(w, u"k", u"qu"));
    out.push_back(replaceEvery(w, u"nb", u"mb"));
    out.push_back(replaceEvery(w, u"np", u"mp"));
    return out;
}

std::vector<std::u16string> editsOf(std::u16string_view w) {
    const std::size_t n = w.size();
    std::vector<std::u16string> out;
    out.reserve(68 * n + 68);
    U16Set seen;
    seen.max_load_factor(1.0f);
    seen.reserve(68 * n + 68);
    auto keep = [&](std::u16string s) {
        if (seen.insert(s).second) out.push_back(std::move(s));
    };
    for (std::size_t i = 0; i <= n; ++i) {
        if (i < n) keep(std::u16string(w.substr(0, i)) + std::u16string(w.substr(i + 1)));
        if (i + 1 < n) {
            std::u16string t(w);
            std::swap(t[i], t[i + 1]);
            keep(std::move(t));
        }
        for (char16_t letter : kAlphabet) {
            if (i < n) {
                std::u16string s(w);
                s[i] = letter;
                keep(std::move(s));
            }
            std::u16string s(w);
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), letter);
            keep(std::move(s));
        }
    }
    return out;
}

CollationKey spanishCollationKey(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return {static_cast<std::uint32_t>(unit - 47), 0};
    if (unit >= u'a' && unit <= u'z') return {static_cast<std::uint32_t>(2 * unit - 94), 0};
    switch (unit) {
    case u'á': return {100, 1};
    case u'é': return {108, 1};
    case u'í': return {116, 1};
    case u'ó': return {128, 1};
    case u'ú': return {140, 1};
    case u'ü': return {140, 2};
    case u'ñ': return {127, 0};
    default: return {static_cast<std::uint32_t>(unit) + 1000, 0};
    }
}

int changesBetween(std::u16string_view a, std::u16string_view b, int cap) {
    // Common ends cost nothing.
    while (!a.empty() && !b.empty() && a.front() == b.front()) a.remove_prefix(1), b.remove_prefix(1);
    while (!a.empty() && !b.empty() && a.back() == b.back()) a.remove_suffix(1), b.remove_suffix(1);
    const std::size_t n = a.size(), m = b.size(), band = static_cast<std::size_t>(std::max(cap, 0));
    if ((n > m ? n - m : m - n) >= band) return cap;
    // Three rows of the table (a swap looks two back), each filled within `band` of its diagonal:
    // a cell further off is at least cap, and a cell never filled holds cap.
    std::vector<int> rows[3] = {std::vector<int>(m + 1, cap), std::vector<int>(m + 1, cap),
                                std::vector<int>(m + 1, cap)};
    for (std::size_t j = 0; j <= std::min(m, band); ++j) rows[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        std::vector<int>& row = rows[i % 3];
        const std::vector<int>& above = rows[(i + 2) % 3];
        const std::vector<int>& twoAbove = rows[(i + 1) % 3];
        const std::size_t from = i > band ? i - band : 0, to = std::min(m, i + band);
        if (from > 0) row[from - 1] = cap;
        for (std::size_t j = from; j <= to; ++j) {
            int d = static_cast<int>(i);
            if (j > 0) {
                d = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, twoAbove[j - 2] + 1);
            }
            row[j] = std::min(d, cap);
        }
    }
    return rows[n % 3][m];
}

bool compareCandidates(const SpellCandidate& a, const SpellCandidate& b) {
    auto group = [](const SpellCandidate& c) { return c.tier >= 3 ? 2 : c.made && c.tier > 0 ? 1 : 0; };
    if (group(a) != group(b)) return group(a) < group(b);
    if (a.tier != b.tier) return a.tier < b.tier;
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.changes != b.changes) return a.changes < b.changes;
    const std::size_t common = std::min(a.word.size(), b.word.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ka = spanishCollationKey(a.word[i]).primary, kb = spanishCollationKey(b.word[i]).primary;
        if (ka != kb) return ka < kb;
    }
    if (a.word.size() != b.word.size()) return a.word.size() < b.word.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto ka = spanishCollationKey(a.word[i]).secondary, kb = spanishCollationKey(b.word[i]).secondary;
        if (ka != kb) return ka < kb;
    }
    return a.word < b.word;
}

std::vector<std::u16string> SpellChecker::suggest(std::u16string_view word, std::size_t max) const {
    const std::u16string w = normalizeWord(word);
    struct Entry {
        int tier;
        int rank;
        bool made;
    };
    U16Map<Entry> candidates(16);
    candidates.max_load_factor(1.0f);
    // A word the rules make of a listed one (a verb with its pronouns, a prefixed word, an adverb
    // in -mente, a plural) is a candidate where the checker would accept it, in the accent and
    // confusion tiers and, while fewer than max candidates were found, the one-edit tier; the
    // two-edit tier probes listed words only. A long run of letters gets none: its variants would
    // cost their square.
    const bool withMadeForms = w.size() <= kMaxEditUnits;
    // A diminutive or a superlative is offered for a word written with one (jovenita, lucesita,
    // fácilísimo), never made of a word a slip fell on (trompita for trompeta).
    auto keepsItsSuffix = [&](View c) {
        for (const SuffixEnding& e : suffixEndings())
            if (c.ends_with(e.text)) return stripAccents(w).ends_with(stripAccents(e.text));
        return true;
    };
    auto addCandidate = [&](View c, int tier, bool orMade = false) {
        if (c == w) return;
        if (auto it = candidates.find(c); it != candidates.end()) {
            it->second.tier = std::min(it->second.tier, tier);
            return;
        }
        if (lexicon_->mayContain(probeHash(c)) && lexicon_->contains(c)) {
            candidates.emplace(std::u16string(c), Entry{tier, lexicon_->frequencyRank(c), false});
            return;
        }
        // A made form of a confusion or an edit follows the listed words of one slip; one of the
        // accent tier stands with them (compareCandidates).
        if (orMade && keepsItsSuffix(c) && mayBeMadeForm(c) && isOfferedForm(c) &&
            !applySpellingRules(c))
            candidates.emplace(std::u16string(c), Entry{tier, kUnranked, true});
    };
    // The words spelt as `of` with accents (Lexicon::wordsForAccentlessKey).
    auto addAccentedTwins = [&](View of, int tier) {
        if (const auto* twins = lexicon_->wordsForAccentlessKey(stripAccents(of)))
            for (const auto& t : *twins) addCandidate(t, tier);
    };

    // The word as written without its accents is one of its twins (fue for fué, vio for vió); a
    // confusion's is not, being a change of accent besides (hablo for abló, which habló is not).
    addCandidate(stripAccents(w), 0);
    addAccentedTwins(w, 0);
    // The made forms spelt as the word but for its accents (previsualización, déjeme).
    if (withMadeForms)
        for (const std::u16string& v : accentVariants(w)) addCandidate(v, 0, true);
    for (const std::u16string& s : confusionVariants(w)) {
        if (s == w) continue;
        addCandidate(s, 1, withMadeForms);
        addAccentedTwins(s, 1);
    }
    if (w.size() <= kMaxEditUnits) {
        const EditWalk word(w);
        char16_t text[kMaxEditUnits + 1];
        // w itself is never a candidate.
        word.walk([&](const Edit& edit, std::uint64_t hash) {
            if (edit.kind != EditKind::Itself && lexicon_->mayContain(hash)) addCandidate(word.text(edit, text), 2);
            return true;
        });
        // Each made form costs a word-form test: like the two-edit tier, they are looked for only
        // while the listed words left room.
        if (candidates.size() < max && w.size() <= kMaxMadeEditUnits)
            word.walk([&](const Edit& edit, std::uint64_t) {
                if (edit.kind == EditKind::Itself) return true;
                if (const View c = word.text(edit, text); mayBeMadeForm(c)) addCandidate(c, 2, true);
                return true;
            });
        if (candidates.size() < max && w.size() <= kMaxTwoEditUnits)
            addTwoEditCandidates(*lexicon_, word, [&](View e2) { addCandidate(e2, 3); });
    }

    std::vector<SpellCandidate> sorted;
    sorted.reserve(candidates.size());
    for (auto& [candidate, entry] : candidates)
        sorted.push_back({candidate, entry.tier, entry.rank, entry.made, changesBetween(w, candidate, kMostChangesCounted)});
    std::sort(sorted.begin(), sorted.end(), compareCandidates);
    std::vector<std::u16string> out;
    for (std::size_t i = 0; i < sorted.size() && i < max; ++i) out.push_back(std::move(sorted[i].word));
    return out;
}

} // namespace nolvar::spell
