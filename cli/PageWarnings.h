// What a page output (PDF or PNG) says of the pages it is about to paint, once they are laid out
// and the page asked for is known to exist.
#pragma once

namespace nolvar::cli {

// Nothing, or a warning when metafile pictures standing on those pages would show blank
// (render/PictureWarnings.h): convert says it, as it names the fonts the pages stand in for.
enum class PageWarnings { None, BlankPictures };

} // namespace nolvar::cli
