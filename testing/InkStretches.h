// Where a page image holds ink, column by column: for tests that find the words of a line of
// text on a PNG.
#pragma once

#include <utility>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace nolvar::test {

// The columns with a dark pixel (brightness below one half), as [first, past-last) stretches
// from the left, gaps of at most `gap` px closed.
std::vector<std::pair<int, int>> inkStretches(const juce::Image& image, int gap);

} // namespace nolvar::test
