// Texts the bidirectional algorithm would resolve to level 1 throughout, known from the
// characters' own classes without running it: right-to-left letters, marks and neutrals only
// (no left-to-right letter, no digit, no embedding, override or isolate). Under a right-to-left
// paragraph every such character resolves to level 1, so the runs are the text's script runs.
// Redrawing a right-to-left line, and laying out an Arabic or Hebrew paragraph, thus skip the
// algorithm's own run lists, which cost more than the shaping of the words.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "fonts/Bidi.h"

namespace nolvar::fonts {

// True when the text holds at least one right-to-left letter and, besides those, only marks and
// neutral characters.
bool resolvesWhollyRightToLeft(std::u32string_view points);

// directionalRuns(points, rightToLeft) for a text that resolvesWhollyRightToLeft, or that holds
// only marks and neutrals when `rightToLeft`; nothing for any other text, which needs the
// algorithm.
std::optional<std::vector<DirectionalRun>> whollyRightToLeftRuns(std::u32string_view points, bool rightToLeft);

} // namespace nolvar::fonts
