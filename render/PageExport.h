// Page export: a laid-out document written as a PDF file (render/PdfExport.h) or painted into a
// page image.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "layout/LayoutEngine.h"
#include "model/Document.h"
#include "render/PaintOptions.h"
#include "render/PdfExport.h"

namespace nolvar::render {

// The 0-based page of the engine's last layout painted at `scale` with a measurer of its own; a
// null image for a page outside the document, a scale that is not positive, or an image past
// 65,535 px a side or 2^30 px.
juce::Image renderPageToImage(const model::Document& document, const layout::LayoutEngine& engine, int pageIndex,
                              double scale, const PaintOptions& options);

enum class PageFormat { Pdf, Png };

} // namespace nolvar::render
