/*
 * Scans the image column by column, stopping at a column's first dark pixel, and merges near
 * columns into stretches.
 */
#include "testing/InkStretches.h"

namespace nolvar::test {

std::vector<std::pair<int, int>> inkStretches(const juce::Image& image, int gap)
{
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < image.getWidth(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.getHeight() && !ink; ++y) ink = image.getPixelAt(x, y).getBrightness() < 0.5f;
        if (!ink) continue;
        // With gap 2, ink at 7 extends [3, 5) to [3, 8); ink at 8 starts a new stretch.
        if (!out.empty() && x - out.back().second <= gap)
            out.back().second = x + 1;
        else
            out.emplace_back(x, x + 1);
    }
    return out;
}

} // namespace nolvar::test
