#include "render/PageExport.h"

#include <algorithm>
#include <cmath>

namespace nolvar::render {

juce::Image renderPageToImage(const model::Document& document, const layout::LayoutEngine& engine, int pageIndex,
                              double scale, const PaintOptions& options)
{
    const std::vector<layout::Page>& pages = engine.pages();
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= pages.size()) return {};
    return renderPageImage(document, pages[static_cast<std::size_t>(pageIndex)], scale, options);
}

std::optional<PageImageSize> pageImageSizeAt(const layout::LayoutEngine& engine, int pageIndex, double scale)
{
    const std::vector<layout::Page>& pages = engine.pages();
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= pages.size()) return std::nullopt;
    return pageImageSize(pages[static_cast<std::size_t>(pageIndex)], scale);
}

double picturePixelScale(PageFormat format, double scale)
{
    if (format == PageFormat::Pdf) return kPdfMetafilePixelsPerInch / 96;
    return std::isnan(scale) ? 1.0 : std::max(scale, 1.0);
}

} // namespace nolvar::render
