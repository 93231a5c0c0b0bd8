// A picture of one colour as PNG bytes, for tests that put pictures into documents.
#pragma once

#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace nolvar::test {

std::vector<std::uint8_t> solidPngBytes(int width, int height, juce::Colour colour);

} // namespace nolvar::test
