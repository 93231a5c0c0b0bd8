/*
 * Works out text metrics by arithmetic on the pixel size alone, counting each call.
 */
#include "testing/FakeMeasurer.h"

#include "layout/DisplayText.h"

namespace nolvar::test {

double FakeMeasurer::textWidth(std::u16string_view text, const model::CharFormat& format)
{
    ++widthCalls;
    const double em = layout::fontPixelSize(format);
    const double spacing = format.effect["spacing"].asNumber(0.0);
    double width = 0.0;
    // Spacing is added after the last unit too. At 16 px with 1 px spacing, displayed "a b" is 9 +
    // 5 + 9 = 23 px.
    for (const char16_t c : layout::displayText(text, format)) width += (c == u' ' ? 0.25 : 0.5) * em + spacing;
    return width;
}

layout::FontMetrics FakeMeasurer::fontMetrics(const model::CharFormat& format)
{
    ++metricsCalls;
    const double em = layout::fontPixelSize(format);
    return {0.75 * em, 0.25 * em, em};
}

} // namespace nolvar::test
