// The wildcard language, translated into the regular-expression language.
#include "edit/Find.h"

namespace nolvar::edit {
namespace {

// The hyphen is not in this set because it is plain text outside brackets; wildcardToRegex writes
// bracket sets itself and does not pass them through here.
bool isRegexSpecial(char32_t c)
{
    return std::u32string_view(U".*+?^${}()|[]\\").find(c) != std::u32string_view::npos;
}

} // namespace

std::u32string escapeRegex(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (isRegexSpecial(c)) out += U'\\';
        out += c;
    }
    return out;
}

std::u32string wildcardToRegex(std::u32string_view pattern)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char32_t c = pattern[i];
        if (c == '\\') {
            // A backslash with nothing after it stands for itself, so "a\" becomes "a\\".
            if (i + 1 == pattern.size()) {
                out += U"\\\\";
                ++i;
            } else {
                // The escaped character is literal even if the regex language gives the pair a
                // meaning: "\d" yields "d", not a digit class.
                out += escapeRegex(pattern.substr(i + 1, 1));
                i += 2;
            }
        } else if (c == '*') {
            // The class also covers line breaks, and the lazy "*?" ends at the nearest
            // continuation.
            out += U"[\\s\\S]*?";
            ++i;
        } else if (c == '?') {
            out += U"[\\s\\S]";
            ++i;
        } else if (c == '[') {
            // The first "]" closes the set, even after a backslash. Without one, the "[" is
            // literal.
            const std::size_t close = pattern.find(U']', i + 1);
            if (close == std::u32string_view::npos) {
                out += U"\\[";
                ++i;
                continue;
            }
            std::u32string_view content = pattern.substr(i + 1, close - i - 1);
            const bool negated = !content.empty() && content.front() == '!';
            if (negated) content.remove_prefix(1);
            if (content.empty()) {
                out += negated ? U"\\[!\\]" : U"\\[\\]";
            } else {
                out += negated ? U"[^" : U"[";
                for (char32_t m : content) {
                    // The hyphen stays unescaped so that "[0-9]" remains a range; a reversed
                    // "[z-a]" also goes through and fails later, when the regex is compiled.
                    if (m == '[' || m == '\\' || m == ']' || m == '^') out += U'\\';
                    out += m;
                }
                out += U']';
            }
            i = close + 1;
        } else {
            out += escapeRegex(pattern.substr(i, 1));
            ++i;
        }
    }
    return out;
}

} // namespace nolvar::edit
