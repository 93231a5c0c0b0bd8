#include "layout/Hyphenation.h"

#include "core/Unicode.h"

namespace nolvar::layout {

namespace {

bool inAlphabet(char16_t c)
{
    return (c >= u'a' && c <= u'z') || std::u16string_view(u"áéíóúüñ").find(c) != std::u16string_view::npos;
}

// The syllable break offsets of the word, ascending; empty when it is not split.
std::vector<int> syllableBreaks(std::u16string_view word)
{
    std::vector<int> breaks;
    const std::size_t n = word.size();
    if (n < 3) return breaks;
    // Lower-casing keeps the length, and only the units of the alphabet matter, so the word is
    // read unit by unit without a lower-cased copy. The ASCII branch works on UTF-16 units (not
    // the bytes of core/Ascii.h) and spares the table lookup for the common letters.
    auto lower = [&](std::size_t i) {
        const char16_t c = word[i];
        if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
        return static_cast<char16_t>(core::toLowerUnit(c));
    };
    for (std::size_t i = 0; i < n; ++i)
        if (!inAlphabet(lower(i))) return breaks;
    std::size_t c = 0;
    for (;;) {
        while (c < n && !isVowel(lower(c))) ++c;
        if (c >= n) break;
        ++c;
        while (c < n && isVowel(lower(c)) && !(isStrongVowel(lower(c - 1)) && isStrongVowel(lower(c)))) ++c;
        if (c >= n) break;
        std::size_t i = c;
        while (i < n && !isVowel(lower(i))) ++i;
        if (i >= n) break;
        const std::size_t k = i - c;
        auto pairAt = [&](std::size_t at) {
            const char16_t pair[2] = {lower(at), lower(at + 1)};
            return isInseparableCluster(std::u16string_view(pair, 2));
        };
        std::size_t b = 0;
        if (k <= 1) b = c;
        else if (k == 2) b = pairAt(c) ? c : c + 1;
        else b = pairAt(i - 2) ? i - 2 : i - 1;
        if (b > 0 && b < n) breaks.push_back(static_cast<int>(b));
        c = i;
    }
    return breaks;
}

} // namespace

bool isStrongVowel(char16_t u) { return std::u16string_view(u"aeoáéóíú").find(u) != std::u16string_view::npos; }

bool isVowel(char16_t u) { return isStrongVowel(u) || u == u'i' || u == u'u' || u == u'ü'; }

bool isInseparableCluster(std::u16string_view pair)
{
    static constexpr std::u16string_view kPairs[] = {u"pr", u"pl", u"br", u"bl", u"fr", u"fl", u"tr", u"dr", u"cr",
                                                     u"cl", u"gr", u"gl", u"kr", u"kl", u"tl", u"ch", u"ll", u"rr"};
    for (const auto p : kPairs)
        if (p == pair) return true;
    return false;
}

std::vector<std::u16string> splitSyllables(std::u16string_view word)
{
    std::vector<std::u16string> out;
    std::size_t from = 0;
    for (const int b : syllableBreaks(word)) {
        if (static_cast<std::size_t>(b) > from) out.emplace_back(word.substr(from, b - from));
        from = static_cast<std::size_t>(b);
    }
    if (from < word.size() || out.empty()) out.emplace_back(word.substr(from));
    return out;
}

std::vector<int> hyphenationPoints(std::u16string_view word)
{
    std::vector<int> points;
    const int n = static_cast<int>(word.size());
    if (n <= 4) return points;
    int previous = 0;
    for (const int b : syllableBreaks(word)) {
        if (b == previous) continue; // an empty syllable
        previous = b;
        if (b >= 2 && n - b >= 2) points.push_back(b);
    }
    return points;
}

} // namespace nolvar::layout
