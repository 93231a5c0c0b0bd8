#include "media/MetafileSize.h"

#include <algorithm>
#include <cmath>

namespace nolvar::media {

std::optional<std::pair<int, int>> chooseImageSize(double w, double h)
{
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return std::nullopt;
    const double longSide = std::max(w, h);
    const double target = std::clamp(std::round(2 * longSide), 1024.0, 2048.0);
    const double f = target / longSide;
    double iw = w * f;
    double ih = h * f;
    const double product = iw * ih;
    if (product > 4000000) {
        const double k = std::sqrt(4000000 / product);
        iw *= k;
        ih *= k;
    }
    const int outW = std::max(1, static_cast<int>(std::round(iw)));
    const int outH = std::max(1, static_cast<int>(std::round(ih)));
    return std::make_pair(outW, outH);
}

std::optional<std::pair<int, int>> metafileImageSize(double width96, double height96,
                                                     const std::optional<BoxPixels>& box)
{
    const auto ceiling = chooseImageSize(width96, height96);
    if (!ceiling || !box || !std::isfinite(box->width) || !std::isfinite(box->height))
        return ceiling;
    const auto [iw, ih] = *ceiling;
    // One factor for both sides keeps the picture's proportions; the box may differ from them,
    // and the larger factor covers it both ways.
    const double f = std::max({box->width / iw, box->height / ih, 0.0});
    if (!(f < 1))
        return ceiling;
    // A hair under a whole pixel is that pixel: the factor's rounding must not add one.
    const auto side = [f](int ceilingSide) {
        return std::clamp(static_cast<int>(std::ceil(ceilingSide * f - 1e-6)), 1, ceilingSide);
    };
    return std::make_pair(side(iw), side(ih));
}

} // namespace nolvar::media
