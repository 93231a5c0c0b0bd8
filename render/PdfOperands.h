// The one textual form of PDF operands: every number, text string, point, path and colour
// that reaches a content stream or a dictionary is formatted here. Numbers carry at most four
// decimals, no trailing zeros, no exponent, never "-0", and a point whatever the locale.
// Stateless free functions.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace nolvar::render {

// Rounded to four decimals as printf rounds, then trimmed; not finite gives "0". Any finite
// double is written in full (1e300 gives its 301 digits).
std::string pdfNumber(double value);
// pdfNumber appended to `out`, without a string of its own (content streams write millions).
void appendPdfNumber(std::string& out, double value);
// The text appendPdfNumber gives for tenThousandths / 10000, from the integer itself.
void appendPdfTenThousandths(std::string& out, std::int64_t tenThousandths);

// <FEFF...>: the UTF-8 text as UTF-16BE hex, malformed bytes as U+FFFD.
std::string pdfTextString(std::string_view utf8);

std::string pdfPoint(float x, float y);

// One operator a line ("x y m", "x y l", "x1 y1 x2 y2 x3 y3 c", "h"); quadratic segments become
// cubics. The winding rule is the caller's to write ("f"/"f*", "W"/"W*").
std::string pdfPath(const juce::Path& path);
void appendPdfPath(std::string& out, const juce::Path& path);

// "r g b op\n"; alpha is never written (opacity goes through graphics states).
std::string pdfColor(juce::Colour colour, std::string_view op);

} // namespace nolvar::render
