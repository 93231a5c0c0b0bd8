// What the pages of a document will not show of its pictures, said before they are drawn (as
// the font warnings are).
#pragma once

#include <string>
#include <vector>

#include "model/Document.h"

namespace nolvar::render {

// One line when some metafile pictures of the document draw nothing in their box; none
// otherwise. Each metafile is played once more for the check. Metafiles the import already
// named as not drawn (EMF+ without GDI records) are left to its warning.
std::vector<std::string> pictureWarnings(const model::Document& document);

} // namespace nolvar::render
