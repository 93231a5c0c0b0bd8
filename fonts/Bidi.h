// The bidirectional algorithm over a text (GNU FriBidi) and its cutting into directional runs:
// each run holds one embedding level and one script, so HarfBuzz can shape it with its own
// direction and script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nolvar::fonts {

struct ResolvedLevels {
    std::uint8_t paragraph = 0;        // the level of the text's first paragraph
    std::vector<std::uint8_t> levels;  // one per code point
};

// A paragraph separator (U+2029, U+0085, a line feed or carriage return, U+001C to U+001E) ends
// a paragraph of the algorithm and takes that paragraph's level; the text after it is resolved
// as a paragraph of its own. A paragraph's direction comes from its first strong character
// outside isolates (left to right when there is none), or is right to left when `rightToLeft`
// says so; whitespace at a paragraph's end and before tabs takes its level. Any depth of
// embeddings, overrides and isolates is safe: those past the deepest level (125) are taken out
// of the library's hands first, as the algorithm ignores them.
ResolvedLevels resolveLevels(std::u32string_view points, bool rightToLeft = false);

struct DirectionalRun {
    std::size_t start = 0; // code points, end exclusive
    std::size_t end = 0;
    std::uint8_t level = 0;
    std::uint32_t script = 0; // an hb_script_t
};

// The runs in logical order. Characters of no script of their own (spaces, digits,
// punctuation, combining marks) take the script of the character before them, or at the start
// the first one after them that has a script. `rightToLeft` as for resolveLevels.
std::vector<DirectionalRun> directionalRuns(std::u32string_view points, bool rightToLeft = false);

// A left-to-right text cut where its script changes, as directionalRuns cuts it, every run at
// level 0: the shaper takes one script for all it is given, so a Latin word before Devanagari
// would leave the Devanagari unshaped. A text below U+0370 is one run of no script named
// (HB_SCRIPT_INVALID: the shaper finds it).
std::vector<DirectionalRun> scriptRuns(std::u32string_view points);

} // namespace nolvar::fonts
