// Hand-built pages for the renderer tests: an A4 page with one-inch margins and helpers that add
// lines, fragments and media, painted on a recording canvas.
#pragma once

#include <string>
#include <vector>

#include "fonts/JuceMeasurer.h"
#include "layout/Page.h"
#include "model/Document.h"
#include "render/PageRenderer.h"
#include "testing/RecordingCanvas.h"

namespace nolvar::test {

inline layout::Page a4Page()
{
    layout::Page page;
    page.pageNumber = 1;
    page.width = 793.7;
    page.height = 1122.5;
    page.marginLeft = page.marginRight = 96;
    page.marginTop = page.marginBottom = 96;
    page.bodyTop = 96;
    page.bodyBottom = 1026.5;
    page.columnX = {0};
    return page;
}

inline layout::LineFragment textFragment(std::u16string text, double x = 0, model::CharFormat format = {})
{
    layout::LineFragment fragment;
    fragment.kind = layout::FragmentKind::Text;
    fragment.text = std::move(text);
    fragment.x = x;
    fragment.format = std::move(format);
    return fragment;
}

inline layout::LineFragment imageFragment(std::string mediaId, double width, double height)
{
    layout::LineFragment fragment;
    fragment.kind = layout::FragmentKind::Image;
    fragment.mediaId = std::move(mediaId);
    fragment.width = width;
    fragment.height = height;
    return fragment;
}

inline layout::LayoutLine lineAt(double y, std::vector<layout::LineFragment> fragments, double baseline = 15)
{
    layout::LayoutLine line;
    line.y = y;
    line.height = 20;
    line.baseline = baseline;
    line.fragments = std::move(fragments);
    return line;
}

inline layout::PageBlock blockOf(std::vector<layout::LayoutLine> lines)
{
    layout::PageBlock block;
    block.lines = std::move(lines);
    return block;
}

// Paints the page on a recording canvas with a fresh measurer; the resolver finds nothing
// unless one is given.
inline RecordingCanvas record(const model::Document& document, const layout::Page& page,
                              const render::PaintOptions& options = {}, const render::ImageResolver& resolver = {},
                              float pixelScale = 1.0f)
{
    RecordingCanvas canvas(pixelScale);
    fonts::JuceMeasurer measurer;
    render::detail::renderPage(canvas, document, page, options, measurer, resolver);
    return canvas;
}

} // namespace nolvar::test
