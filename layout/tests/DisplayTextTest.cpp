/*
 * Checks the pixel size worked out for a character format and the text shown for it, by comparing
 * plain inputs with literal results.
 */
#include "layout/DisplayText.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using nolvar::layout::displayText;
using nolvar::layout::fontPixelSize;
using nolvar::model::CharFormat;

namespace {

CharFormat formatOf(double size, bool sub = false, bool sup = false)
{
    CharFormat f;
    f.size = size;
    f.sub = sub;
    f.sup = sup;
    return f;
}

} // namespace

TEST(FontPixelSize, SizesAndScripts)
{
    struct Case {
        CharFormat format;
        double px;
    };
    // Results are rounded to hundredths, and only after the script factor: 14.6667 x 0.65 gives
    // 9.53, whereas rounding to 14.67 first would give 9.54. Sizes that are not positive and
    // finite count as 11 pt.
    const Case cases[] = {
        {formatOf(11), 14.67},
        {formatOf(0), 14.67},
        {formatOf(-3), 14.67},
        {formatOf(std::numeric_limits<double>::quiet_NaN()), 14.67},
        {formatOf(std::numeric_limits<double>::infinity()), 14.67},
        {formatOf(10.5), 14.0},
        {formatOf(12, false, true), 10.4},
        {formatOf(12, true, false), 10.4},
        {formatOf(11, true, true), 9.53}, // 14.6667 x 0.65 = 9.5333
        {formatOf(72), 96.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(fontPixelSize(c.format), c.px, 1e-9) << "size " << c.format.size;
}

TEST(DisplayText, CapitalsOnlyForAllCaps)
{
    CharFormat plain;
    CharFormat all;
    all.allCaps = true;
    CharFormat small;
    small.smallCaps = true;

    // ß stays as it is, because its capital form would be two letters long.
    EXPECT_EQ(displayText(u"año ß", all), u"AÑO ß");
    EXPECT_EQ(displayText(u"año", small), u"año");
    EXPECT_EQ(displayText(u"año", plain), u"año");
    // A character outside the BMP keeps its surrogate pair.
    EXPECT_EQ(displayText(u"a\U0001F600", all), u"A\U0001F600");
}
