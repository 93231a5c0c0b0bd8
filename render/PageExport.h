// Page export: a laid-out document written as a PDF file (render/PdfExport.h) or painted into a
// page image.
#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "layout/LayoutEngine.h"
#include "model/Document.h"
#include "render/PagePainter.h"
#include "render/PaintOptions.h"
#include "render/PdfExport.h"

namespace nolvar::render {

// The 0-based page of the engine's last layout painted at `scale` with a measurer of its own; a
// null image for a page outside the document, a scale that is not positive, an image past
// 65,535 px a side or 2^27 px (512 MiB), or pixels the system would not give.
juce::Image renderPageToImage(const model::Document& document, const layout::LayoutEngine& engine, int pageIndex,
                              double scale, const PaintOptions& options);

// The size renderPageToImage would ask for (nothing for a page outside the document or a scale
// that is not positive), and whether it is within the ceiling.
std::optional<PageImageSize> pageImageSizeAt(const layout::LayoutEngine& engine, int pageIndex, double scale);

enum class PageFormat { Pdf, Png };

// The device pixels a CSS pixel that pages written in `format` play metafile pictures at: the
// PDF's print resolution, or the page image's `scale` (at least 1, as its canvas counts).
double picturePixelScale(PageFormat format, double scale);

} // namespace nolvar::render
