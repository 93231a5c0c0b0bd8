// Page export: a laid-out document written as a PDF file or painted into a page image.
//
// Seam: the PDF export is not built yet and pages come from the layout engine's pagination:
// pageExportBuilt(format) says whether the command line can write that format now (PNG as soon
// as the layout engine is built), and the command line refuses the others with
// core::notAvailableYet before it opens the input. writePdfFile refuses the same way.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "core/Result.h"
#include "layout/LayoutEngine.h"
#include "layout/Measurer.h"
#include "model/Document.h"
#include "render/PaintOptions.h"

namespace nolvar::render {

struct PdfOptions {
    std::string title;      // empty: the document's own title
    std::string author;     // written only when not empty
    std::string subject;    // written only when not empty
    std::vector<int> pages; // 1-based; empty: every page
    bool compress = true;
    double paintScale = 3.0;
    layout::Measurer* measurer = nullptr; // null: the exporter makes its own
};

// Builds the whole PDF in memory, then writes it to `path`.
core::Result<> writePdfFile(const model::Document& document, const layout::LayoutEngine& engine,
                            const std::filesystem::path& path, const PdfOptions& options);

// The 0-based page of the engine's last layout painted at `scale` with a measurer of its own; a
// null image for a page outside the document, a scale that is not positive, or an image past
// 65,535 px a side or 2^30 px.
juce::Image renderPageToImage(const model::Document& document, const layout::LayoutEngine& engine, int pageIndex,
                              double scale, const PaintOptions& options);

enum class PageFormat { Pdf, Png };

// Whether this program can write pages in that format.
bool pageExportBuilt(PageFormat format);

} // namespace nolvar::render
