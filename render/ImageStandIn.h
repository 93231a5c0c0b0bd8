// An image that has a picture's size and no pixels: what the PDF export hands the renderer for a
// picture whose image object is already in the file, so that a picture drawn on many pages is
// decoded once and its pixels need not be kept. Every pixel reads as transparent black and
// drawing on it changes nothing.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace nolvar::render {

juce::Image sizeOnlyImage(int width, int height);

} // namespace nolvar::render
