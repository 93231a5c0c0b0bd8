// Where pages show their pictures: for each media file, the largest box it is drawn in, so
// that a picture played from a metafile is given no more pixels than that box takes on the
// output (media/MetafileSize.h). The walk follows the page renderer's: the pictures and floating
// pictures of every line of the body, header, footer and notes, and the watermark's picture,
// which is drawn at a size taken from its own pixels and so has no bound.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout/Page.h"
#include "media/MetafileSize.h"
#include "model/Document.h"

namespace nolvar::render {

struct PictureBox {
    double width = 0; // CSS pixels
    double height = 0;
    bool unbounded = false;
};

// Keyed by the media file's bytes: the painters decode, and the PDF embeds, a picture once per
// bytes whatever names it is drawn under.
using PictureBoxes = std::map<const std::vector<std::uint8_t>*, PictureBox>;

// Widens `boxes` by the pictures `page` draws.
void addPictureBoxes(PictureBoxes& boxes, const model::Document& document, const layout::Page& page);

// The box of media item `mediaId` in device pixels, at `pixelScale` of them a CSS pixel; none
// for a picture without bound, or one the walked pages do not draw (it keeps its full size).
std::optional<media::BoxPixels> pictureBoxPixels(const PictureBoxes& boxes, const model::Document& document,
                                                 const std::string& mediaId, double pixelScale);

} // namespace nolvar::render
