// A measurer without fonts, for layout tests: every width and height follows from the format's
// pixel size, so expected layouts can be worked out by hand.
#pragma once

#include <string>
#include <string_view>

#include "layout/Measurer.h"

namespace nolvar::test {

// em = fontPixelSize of the format. A UTF-16 unit of the display text is 0.5 em wide, a U+0020
// 0.25 em, each plus the effect's "spacing" px; ascent 0.75 em, descent 0.25 em. At 12 pt
// (16 px) letters are 8 px and spaces 4 px. Counts its calls.
class FakeMeasurer final : public layout::Measurer {
public:
    double textWidth(std::u16string_view text, const model::CharFormat& format) override;
    layout::FontMetrics fontMetrics(const model::CharFormat& format) override;
    void clearCaches() override {}
    std::string resolveFamily(std::string_view family) override { return std::string(family); }

    int calls() const { return widthCalls + metricsCalls; }

    int widthCalls = 0;
    int metricsCalls = 0;
};

} // namespace nolvar::test
