// Stub of the page export: replaced by the painters' own sources.
#include "render/PageExport.h"

#include "core/NotAvailable.h"

namespace nolvar::render {

namespace {
std::string refusal(PageFormat format) { return core::notAvailableYet(format == PageFormat::Pdf ? "pdf output" : "png output"); }
} // namespace

core::Result<> writePdfFile(const model::Document&, const layout::LayoutEngine&, const std::filesystem::path&,
                            const PdfOptions&)
{
    return core::fail(refusal(PageFormat::Pdf));
}

juce::Image renderPageToImage(const model::Document&, const layout::LayoutEngine&, int, double, const PaintOptions&)
{
    return {};
}

core::Result<std::string> exportPages(const model::Document&, const std::filesystem::path&, PageFormat format,
                                      std::optional<int>, std::optional<double>)
{
    return core::fail(refusal(format));
}

bool pageExportBuilt() { return false; }

} // namespace nolvar::render
