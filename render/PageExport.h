// Page export: a laid-out document written as a PDF file or painted into a page image, and the
// command line's one call that does either for a document.
//
// Seam: until the painters are built, pageExportBuilt() is false, the command line refuses PDF
// and PNG targets with core::notAvailableYet before it opens the input, and the stub's entries
// refuse the same way. The painters' sources replace render/PageExport.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "core/Result.h"
#include "layout/LayoutEngine.h"
#include "layout/Measurer.h"
#include "model/Document.h"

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

struct PaintOptions {
    double scale = 1.0;
    bool printing = false; // suppresses the drawing of misspellings
};

// Builds the whole PDF in memory, then writes it to `path`.
core::Result<> writePdfFile(const model::Document& document, const layout::LayoutEngine& engine,
                            const std::filesystem::path& path, const PdfOptions& options);

// The 0-based page painted at `scale`; a null image for a page outside the document or a scale
// that is not positive.
juce::Image renderPageToImage(const model::Document& document, const layout::LayoutEngine& engine, int pageIndex,
                              double scale, const PaintOptions& options);

enum class PageFormat { Pdf, Png };

// Lays the document out once and writes every page (or page `page`, 1-based) as PDF, or one
// page as a PNG image at `scale`. Success holds the description for the "wrote" line.
core::Result<std::string> exportPages(const model::Document& document, const std::filesystem::path& path,
                                      PageFormat format, std::optional<int> page, std::optional<double> scale);

// Whether this program holds the painters.
bool pageExportBuilt();

} // namespace nolvar::render
