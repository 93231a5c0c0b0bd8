// What the pages of a document will not show of its pictures, said before they are drawn (as
// the font warnings are).
#pragma once

#include <string>
#include <vector>

#include "model/Document.h"
#include "render/PictureBoxes.h"

namespace nolvar::render {

// One line when some metafile pictures that stand on the pages to be written (`shown`, their
// boxes there) draw nothing in their box; none otherwise. Each is played once more for the
// check, at the pixels its box takes at `pixelScale` device pixels a CSS pixel, as the pages
// will draw it. Metafiles the import already named as not drawn (EMF+ without GDI records) are
// left to its warning.
std::vector<std::string> pictureWarnings(const model::Document& document, const PictureBoxes& shown,
                                         double pixelScale);

} // namespace nolvar::render
