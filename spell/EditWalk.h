// The distinct strings one edit away from a short word, walked in the order editsOf lists them
// (Suggestions.h), each handed over as a description with its probeHash (ProbeHash.h) put
// together from the word's prefix and suffix hashes: no string is written out unless the caller
// asks for it. The suggestion search walks tens of thousands of these for each unknown word,
// and almost none of them is a word.
//
// An edit repeats an earlier one exactly when it deletes or inserts next to an equal unit
// (deleting the second "l" of "ll" gives what deleting the first gave; inserting "l" after an
// "l" what inserting it before gave), or when it gives the word itself again (a unit swapped
// with an equal neighbour or put for itself); no other two edits of a word give the same
// string. The walk leaves the repeats out and hands the word itself over once, as `Itself`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "spell/ProbeHash.h"

namespace nolvar::spell {

enum class EditKind : std::uint8_t { Deletion, Transposition, Substitution, Insertion, Itself };

struct Edit {
    EditKind kind;
    std::uint8_t at;    // the position edited: the unit deleted, replaced or swapped with the next, or
                        // the unit the insertion goes before (the length: after the last)
    char16_t letter;    // the letter put in by a substitution or an insertion
};

class EditWalk {
public:
    static constexpr std::size_t kMaxUnits = 40;
    static constexpr std::u16string_view kAlphabet = u"abcdefghijklmnñopqrstuvwxyzáéíóúü";

    // `word` has at most kMaxUnits units.
    explicit EditWalk(std::u16string_view word) noexcept : n_(word.size()) {
        prefix_[0] = 0;
        for (std::size_t i = 0; i < n_; ++i) {
            units_[i] = word[i];
            prefix_[i + 1] = prefix_[i] * kProbeBase + word[i];
        }
        suffix_[n_] = 0;
        for (std::size_t i = n_; i-- > 0;) suffix_[i] = units_[i] * probePower(n_ - 1 - i) + suffix_[i + 1];
    }

    std::size_t size() const noexcept { return n_; }
    std::u16string_view word() const noexcept { return {units_, n_}; }
    // probeHash of the first `units` units.
    std::uint64_t prefixHash(std::size_t units) const noexcept { return prefix_[units]; }

    // Calls visit(edit, hash) for each distinct edit in order until it returns false, and
    // returns false when it did.
    template <typename Visit>
    bool walk(Visit&& visit) const {
        return walk(visit, n_ + 1, [](std::size_t) { return true; });
    }

    // The same for the edits at positions before `deadFrom`; the edits at `deadFrom` and after
    // all keep the word's first `deadFrom` units, which the caller knows to start no word, so
    // they are only counted: skipRest(their number) is called once, and its result returned.
    template <typename Visit, typename SkipRest>
    bool walk(Visit&& visit, std::size_t deadFrom, SkipRest&& skipRest) const {
        const std::size_t n = n_;
        const char16_t* e = units_;
        bool itselfGiven = false;
        std::size_t i = 0;
        for (; i <= n && i < deadFrom; ++i) {
            const auto at = static_cast<std::uint8_t>(i);
            auto itself = [&] {
                if (itselfGiven) return true;
                itselfGiven = true;
                return visit(Edit{EditKind::Itself, at, 0}, prefix_[n]);
            };
            if (i < n && !(i > 0 && e[i] == e[i - 1]) &&
                !visit(Edit{EditKind::Deletion, at, 0}, prefix_[i] * probePower(n - 1 - i) + suffix_[i + 1]))
                return false;
            if (i + 1 < n) {
                if (e[i] == e[i + 1]) {
                    if (!itself()) return false;
                } else if (!visit(Edit{EditKind::Transposition, at, 0},
                                  prefix_[i] * probePower(n - i) + e[i + 1] * probePower(n - i - 1) +
                                      e[i] * probePower(n - i - 2) + suffix_[i + 2])) {
                    return false;
                }
            }
            // The hash of a letter put at position i is base + letter · step.
            const std::uint64_t insertionBase = prefix_[i] * probePower(n - i + 1) + suffix_[i];
            const std::uint64_t insertionStep = probePower(n - i);
            const std::uint64_t substitutionBase = i < n ? prefix_[i] * probePower(n - i) + suffix_[i + 1] : 0;
            const std::uint64_t substitutionStep = i < n ? probePower(n - i - 1) : 0;
            for (char16_t letter : kAlphabet) {
                if (i < n) {
                    if (letter == e[i]) {
                        if (!itself()) return false;
                    } else if (!visit(Edit{EditKind::Substitution, at, letter},
                                      substitutionBase + letter * substitutionStep)) {
                        return false;
                    }
                }
                if (i > 0 && e[i - 1] == letter) continue;
                if (!visit(Edit{EditKind::Insertion, at, letter}, insertionBase + letter * insertionStep)) return false;
            }
        }
        if (i > n) return true;
        // What the loop above would have handed over from position i on.
        std::size_t rest = 0;
        auto itself = [&] {
            rest += !itselfGiven;
            itselfGiven = true;
        };
        for (; i <= n; ++i) {
            rest += i < n && !(i > 0 && e[i] == e[i - 1]);
            if (i + 1 < n) {
                if (e[i] == e[i + 1]) itself();
                else ++rest;
            }
            if (i < n) {
                if (inAlphabet(e[i])) {
                    rest += kAlphabet.size() - 1;
                    itself();
                } else {
                    rest += kAlphabet.size();
                }
            }
            rest += kAlphabet.size() - (i > 0 && inAlphabet(e[i - 1]));
        }
        return skipRest(rest);
    }

    // The text of `edit`, written into `out`, which has room for size() + 1 units.
    std::u16string_view text(const Edit& edit, char16_t* out) const noexcept {
        const std::size_t i = edit.at;
        for (std::size_t k = 0; k < n_; ++k) out[k] = units_[k];
        switch (edit.kind) {
        case EditKind::Deletion:
            for (std::size_t k = i; k + 1 < n_; ++k) out[k] = units_[k + 1];
            return {out, n_ - 1};
        case EditKind::Transposition:
            out[i] = units_[i + 1];
            out[i + 1] = units_[i];
            return {out, n_};
        case EditKind::Substitution:
            out[i] = edit.letter;
            return {out, n_};
        case EditKind::Insertion:
            for (std::size_t k = n_; k > i; --k) out[k] = units_[k - 1];
            out[i] = edit.letter;
            return {out, n_ + 1};
        case EditKind::Itself:
            break;
        }
        return {out, n_};
    }

private:
    static bool inAlphabet(char16_t c) noexcept { return kAlphabet.find(c) != std::u16string_view::npos; }

    char16_t units_[kMaxUnits];
    std::size_t n_;
    std::uint64_t prefix_[kMaxUnits + 1]; // probeHash of the first i units
    std::uint64_t suffix_[kMaxUnits + 1]; // probeHash of the units from i on
};

} // namespace nolvar::spell
