#include "cli/PageOutput.h"

#include "cli/Console.h"
#include "cli/HeapPolicy.h"
#include "cli/LaidOutDocument.h"
#include "cli/Messages.h"
#include "cli/Reports.h"
#include "core/WorkBudget.h"
#include "io/AtomicWrite.h"
#include "render/Messages.h"
#include "render/PageExport.h"
#include "render/PictureWarnings.h"

namespace nolvar::cli {

namespace {

core::Result<std::string> writePng(const model::Document& document, const layout::LayoutEngine& engine,
                                   const std::filesystem::path& path, int pageCount, std::optional<int> page,
                                   std::optional<double> scale)
{
    const int number = page.value_or(1);
    render::PaintOptions options;
    options.scale = scale.value_or(1.0);
    options.printing = true;
    const auto size = render::pageImageSizeAt(engine, number - 1, options.scale);
    if (size && !render::pageImageFits(*size))
        return core::fail(withPathPrefix(path, messages::pageImageTooLarge(number, size->width, size->height,
                                                                           render::kMaxImageSide,
                                                                           render::kMaxImagePixels)));
    const core::WorkStep step(render::messages::kPageImageTooLarge);
    // The page's pixels, then its PNG bytes, which take no more than the pixels do.
    if (size) core::chargeWork(static_cast<std::uint64_t>(size->width * size->height) * 4 * 2);
    const juce::Image image = render::renderPageToImage(document, engine, number - 1, options.scale, options);
    return writePngImage(image, path, number, pageCount);
}

} // namespace

core::Result<std::string> writePngImage(const juce::Image& image, const std::filesystem::path& path, int number,
                                        int pageCount)
{
    if (!image.isValid()) return core::fail(withPathPrefix(path, "could not render page " + std::to_string(number)));

    juce::MemoryOutputStream stream(256);
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, stream)) return core::fail(withPathPrefix(path, "could not encode the PNG image"));
    const auto* bytes = static_cast<const std::uint8_t*>(stream.getData());
    auto written = io::writeFileAtomically(path, std::span<const std::uint8_t>(bytes, stream.getDataSize()));
    if (!written.ok()) return core::fail(withPathPrefix(path, written.error()));
    return "PNG, page " + std::to_string(number) + " of " + std::to_string(pageCount) + ", " +
           std::to_string(image.getWidth()) + " x " + std::to_string(image.getHeight()) + " px";
}

namespace {

// The metafiles that stand on the pages about to be painted and would show blank there: a PNG
// paints one page (the first unless one is named), a PDF every page unless one is named.
void warnOfBlankPictures(const model::Document& document, const layout::LayoutEngine& engine,
                         render::PageFormat format, std::optional<int> page, std::optional<double> scale)
{
    const std::vector<layout::Page>& pages = engine.pages();
    render::PictureBoxes shown;
    if (page || format == render::PageFormat::Png) {
        const std::size_t index = static_cast<std::size_t>(page.value_or(1) - 1);
        if (index < pages.size()) render::addPictureBoxes(shown, document, pages[index]);
    } else {
        for (const layout::Page& each : pages) render::addPictureBoxes(shown, document, each);
    }
    const double pixelScale = render::picturePixelScale(format, scale.value_or(1.0));
    for (const std::string& warning : render::pictureWarnings(document, shown, pixelScale)) printWarning(warning);
}

core::Result<std::string> layOutAndWrite(const model::Document& document, const std::filesystem::path& path,
                                         OutputFormat format, std::optional<int> page, std::optional<double> scale,
                                         PageWarnings warnings)
{
    const render::PageFormat pageFormat = format == OutputFormat::Png ? render::PageFormat::Png : render::PageFormat::Pdf;

    const CommandLifetime<LaidOutDocument> kept(document);
    LaidOutDocument& laidOut = *kept;
    const int pageCount = laidOut.engine.pageCount();
    if (page && (*page < 1 || *page > pageCount))
        return core::fail("--page " + std::to_string(*page) + " does not exist (the document has " +
                          pluralCount(pageCount, "page", "pages") + ")");
    if (warnings == PageWarnings::BlankPictures) warnOfBlankPictures(document, laidOut.engine, pageFormat, page, scale);
    if (pageFormat == render::PageFormat::Png) return writePng(document, laidOut.engine, path, pageCount, page, scale);

    render::PdfOptions options;
    if (page) options.pages.push_back(*page);
    options.compress = true;
    options.paintScale = 3.0;
    options.measurer = &laidOut.measurer;
    auto written = render::writePdfFile(document, laidOut.engine, path, options);
    if (!written.ok()) return core::fail(withPathPrefix(path, written.error()));
    return "PDF, " + pluralCount(page ? 1 : pageCount, "page", "pages");
}

} // namespace

core::Result<std::string> writePageOutput(const model::Document& document, const std::filesystem::path& path,
                                          OutputFormat format, std::optional<int> page, std::optional<double> scale,
                                          PageWarnings warnings)
{
    // Layout, painting and the PDF writer charge what they build; past the budget nothing has
    // been written yet.
    try {
        return layOutAndWrite(document, path, format, page, scale, warnings);
    } catch (const core::WorkBudgetExceeded& refused) {
        return core::fail(withPathPrefix(path, refused.what()));
    }
}

} // namespace nolvar::cli
