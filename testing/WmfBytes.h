// A small placeable metafile for tests that put metafile pictures into documents.
#pragma once

#include <cstdint>

#include "testing/ByteWriter.h"

namespace nolvar::test {

// A placeable WMF whose box is `extent` units square at 1440 units an inch, drawing one red
// rectangle (null pen) from (left, top) to (right, bottom). A rectangle outside the box leaves
// the picture blank.
Bytes wmfRectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::int16_t extent = 1440);

} // namespace nolvar::test
