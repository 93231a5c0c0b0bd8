// Spelling squiggles: a red wave under each misspelled word's rectangle, only on screen. Periods
// are counted with an integer and only those over the page are drawn, so a rectangle far off
// the page or absurdly wide costs nothing.
#include <algorithm>
#include <cmath>

#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

namespace {

constexpr double kPeriod = 6.0;

bool finiteRect(const MisspellingRect& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace

void PageRenderer::paintSquiggles()
{
    std::vector<MisspellingRect> rects;
    for (const MisspellingRect& r : options.misspellings)
        if (r.pageNumber == page.pageNumber) rects.push_back(r);
    if (options.misspellingProvider)
        for (const MisspellingRect& r : options.misspellingProvider(page.pageNumber))
            if (r.pageNumber == page.pageNumber) rects.push_back(r);

    for (const MisspellingRect& r : rects) {
        if (!(r.width > 0) || !(r.height > 0) || !finiteRect(r)) continue;
        const float x = static_cast<float>(r.x);
        const float y = static_cast<float>(r.y);
        const float right = static_cast<float>(r.x + r.width);
        if (!std::isfinite(x) || !std::isfinite(right) || !std::isfinite(static_cast<float>(r.y + r.height))) continue;
        const float f = static_cast<float>(r.y + r.height) - 3;
        const float g = f + 2.2f; // the wave's centre line

        // Period k spans x + 6k to x + 6k + 6; periods start while they are left of `right`.
        const double periods = std::ceil((static_cast<double>(right) - x) / kPeriod);
        const double firstOnPage = std::floor((-static_cast<double>(x) - kPeriod) / kPeriod) + 1;
        const double endOnPage = std::ceil((page.width - static_cast<double>(x)) / kPeriod);
        const double first = std::max(firstOnPage, 0.0);
        const double end = std::min(periods, endOnPage);
        // Past 2^52 periods a double no longer tells one period from the next: such a word
        // starts ~10^16 px off the page, and is skipped.
        if (!(first < end) || !(end < 0x1p52)) continue;

        juce::Path wave;
        const long long firstPeriod = static_cast<long long>(first);
        const long long endPeriod = static_cast<long long>(end);
        wave.startNewSubPath(static_cast<float>(x + kPeriod * static_cast<double>(firstPeriod)), g);
        for (long long k = firstPeriod; k < endPeriod; ++k) {
            const float hx = static_cast<float>(x + kPeriod * static_cast<double>(k));
            wave.quadraticTo(hx + 1.5f, f + 0.4f, hx + 3, g);
            wave.quadraticTo(hx + 4.5f, f + 4, hx + 6, g);
        }
        canvas.save();
        canvas.clipRect({x, y, right - x, static_cast<float>(r.height) + 1});
        canvas.strokePath(wave, 1, misspellingColour, {}, false);
        canvas.restore();
    }
}

} // namespace nolvar::render::detail
