#include "core/PaperSizes.h"

#include <array>
#include <cstdlib>

namespace nolvar::core {

namespace {

constexpr std::array<PaperSize, 8> kPaperSizes{{
    {"A4", 11906, 16838},
    {"Letter", 12240, 15840},
    {"A3", 16838, 23811},
    {"A5", 8391, 11906},
    {"B5", 9979, 14173},
    {"Legal", 12240, 20160},
    {"Executive", 10440, 15120},
    {"Tabloid", 15840, 24480},
}};

bool within(int a, int b, int tolerance) {
    // Widened so that extreme arguments cannot overflow the difference.
    return std::llabs(static_cast<long long>(a) - b) <= tolerance;
}

} // namespace

std::span<const PaperSize> paperSizes() noexcept { return kPaperSizes; }

std::optional<PaperSize> pageSizeName(int width, int height, int tolerance) {
    for (const PaperSize& row : kPaperSizes) {
        const bool upright = within(width, row.width, tolerance) && within(height, row.height, tolerance);
        const bool turned = within(width, row.height, tolerance) && within(height, row.width, tolerance);
        if (upright || turned) return row;
    }
    return std::nullopt;
}

} // namespace nolvar::core
