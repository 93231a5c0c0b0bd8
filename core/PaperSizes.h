// The named paper sizes a page setup is reported by.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace nolvar::core {

struct PaperSize {
    std::string_view name;
    int width = 0;  // twips
    int height = 0; // twips, the portrait height
};

// The paper size table, in lookup order.
std::span<const PaperSize> paperSizes() noexcept;
// The first row that the page matches upright or turned within the tolerance, with the
// table's portrait values.
std::optional<PaperSize> pageSizeName(int width, int height, int tolerance);

} // namespace nolvar::core
