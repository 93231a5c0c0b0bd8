#include "spell/Suggestions.h"

#include <algorithm>
#include <cstring>

#include "spell/SpellCheck.h"
#include "spell/SpellLetters.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

constexpr View kAlphabet = u"abcdefghijklmnñopqrstuvwxyzáéíóúü";
constexpr std::size_t kMaxTwoEditUnits = 9;
constexpr int kTwoEditProbes = 20000;
// Tier 2 builds about 68 strings of n units for an n-unit word; no Spanish word comes near
// this length, and a pasted run of letters must not cost gigabytes.
constexpr std::size_t kMaxEditUnits = 40;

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

// The distinct strings one edit from a word of at most kMaxTwoEditUnits + 1 units, in the
// order of editsOf, handed to a visitor with their hash, without a string, a vector or a set
// per candidate: tier 3 walks up to 20,000 of them for each unknown word. A candidate repeats
// an earlier one exactly when it deletes or inserts next to an equal unit (deleting the second
// "l" of "ll" gives what deleting the first gave; inserting "l" after an "l" what inserting it
// before gave), or when it is the word itself again (a unit swapped with an equal neighbour
// or replaced by itself); no other two edits of a word give the same string.
class EditWalker {
public:
    // Calls visit(candidate, probeHash of it) for each distinct edit of `e` until it returns
    // false; returns false when it did.
    template <typename Visit>
    bool walk(View e, Visit&& visit) {
        const std::size_t n = e.size();
        if (n + 1 > kMaxUnits) return true;
        char16_t buf[kMaxUnits];
        bool itselfGiven = false;
        auto emit = [&](std::size_t size) {
            const View s(buf, size);
            return visit(s, probeHash(s));
        };
        auto itself = [&] {
            if (itselfGiven) return true;
            itselfGiven = true;
            std::memcpy(buf, e.data(), n * sizeof(char16_t));
            return emit(n);
        };
        auto copy = [&](std::size_t to, std::size_t from, std::size_t count) {
            if (count) std::memcpy(buf + to, e.data() + from, count * sizeof(char16_t));
        };
        for (std::size_t i = 0; i <= n; ++i) {
            if (i < n && !(i > 0 && e[i] == e[i - 1])) {
                copy(0, 0, i);
                copy(i, i + 1, n - i - 1);
                if (!emit(n - 1)) return false;
            }
            if (i + 1 < n) {
                if (e[i] == e[i + 1]) {
                    if (!itself()) return false;
                } else {
                    copy(0, 0, n);
                    std::swap(buf[i], buf[i + 1]);
                    if (!emit(n)) return false;
                }
            }
            for (char16_t letter : kAlphabet) {
                if (i < n) {
                    if (letter == e[i]) {
                        if (!itself()) return false;
                    } else {
                        copy(0, 0, n);
                        buf[i] = letter;
                        if (!emit(n)) return false;
                    }
                }
                if (i > 0 && e[i - 1] == letter) continue;
                copy(0, 0, i);
                buf[i] = letter;
                copy(i + 1, i, n - i);
                if (!emit(n + 1)) return false;
            }
        }
        return true;
    }

private:
    static constexpr std::size_t kMaxUnits = kMaxTwoEditUnits + 2;
};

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

bool compareCandidates(const SpellCandidate& a, const SpellCandidate& b) {
    if (a.tier != b.tier) return a.tier < b.tier;
    if (a.rank != b.rank) return a.rank < b.rank;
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
    };
    U16Map<Entry> candidates(16);
    candidates.max_load_factor(1.0f);
    auto addCandidate = [&](View c, int tier) {
        if (c == w || !lexicon_->contains(c)) return;
        auto it = candidates.find(c);
        if (it == candidates.end()) candidates.emplace(std::u16string(c), Entry{tier, lexicon_->frequencyRank(c)});
        else it->second.tier = std::min(it->second.tier, tier);
    };
    auto addAccentTwins = [&](View of, int tier) {
        if (const auto* twins = lexicon_->wordsForAccentlessKey(stripAccents(of)))
            for (const auto& t : *twins) addCandidate(t, tier);
    };

    addAccentTwins(w, 0);
    for (const std::u16string& s : confusionVariants(w)) {
        if (s == w) continue;
        addCandidate(s, 1);
        addAccentTwins(s, 1);
    }
    if (w.size() <= kMaxEditUnits) {
        const std::vector<std::u16string> edits = editsOf(w);
        for (const auto& e : edits)
            if (lexicon_->mayContain(probeHash(e))) addCandidate(e, 2);
        if (candidates.size() < max && w.size() <= kMaxTwoEditUnits && !edits.empty()) {
            int budget = kTwoEditProbes;
            EditWalker walker;
            for (const auto& e : edits) {
                walker.walk(e, [&](View e2, std::uint64_t hash) {
                    if (budget-- <= 0) return false;
                    if (lexicon_->mayContain(hash)) addCandidate(e2, 3);
                    return true;
                });
                if (budget <= 0) break;
            }
        }
    }

    std::vector<SpellCandidate> sorted;
    sorted.reserve(candidates.size());
    for (auto& [candidate, entry] : candidates) sorted.push_back({candidate, entry.tier, entry.rank});
    std::sort(sorted.begin(), sorted.end(), compareCandidates);
    std::vector<std::u16string> out;
    for (std::size_t i = 0; i < sorted.size() && i < max; ++i) out.push_back(std::move(sorted[i].word));
    return out;
}

} // namespace nolvar::spell
