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
// The number appendPdfNumber writes for a finite value below 10^12 in magnitude (every
// coordinate a canvas draws), in ten-thousandths.
std::int64_t pdfTenThousandths(double value);

// <FEFF...>: the UTF-8 text as UTF-16BE hex, malformed bytes as U+FFFD.
std::string pdfTextString(std::string_view utf8);

std::string pdfPoint(float x, float y);

// Walks a path as a PDF stream draws it: `visit(op, points, count)` for each operator ('m',
// 'l', 'c', 'h') with its `count` coordinates, x then y (a quadratic segment comes as the cubic
// that draws it). Stops, answering false, at the first visit that answers false.
template <typename Visit>
bool forEachPdfPathOperator(const juce::Path& path, Visit&& visit)
{
    float curX = 0, curY = 0, startX = 0, startY = 0;
    const float k = 2.0f / 3.0f;
    juce::Path::Iterator it(path);
    while (it.next()) {
        switch (it.elementType) {
        case juce::Path::Iterator::startNewSubPath: {
            const float points[] = {it.x1, it.y1};
            if (!visit('m', points, 2)) return false;
            curX = startX = it.x1;
            curY = startY = it.y1;
            break;
        }
        case juce::Path::Iterator::lineTo: {
            const float points[] = {it.x1, it.y1};
            if (!visit('l', points, 2)) return false;
            curX = it.x1;
            curY = it.y1;
            break;
        }
        case juce::Path::Iterator::quadraticTo: {
            const float cx = it.x1, cy = it.y1, x = it.x2, y = it.y2;
            const float points[] = {curX + (cx - curX) * k, curY + (cy - curY) * k, x + (cx - x) * k, y + (cy - y) * k, x, y};
            if (!visit('c', points, 6)) return false;
            curX = x;
            curY = y;
            break;
        }
        case juce::Path::Iterator::cubicTo: {
            const float points[] = {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3};
            if (!visit('c', points, 6)) return false;
            curX = it.x3;
            curY = it.y3;
            break;
        }
        case juce::Path::Iterator::closePath:
            if (!visit('h', static_cast<const float*>(nullptr), 0)) return false;
            curX = startX;
            curY = startY;
            break;
        }
    }
    return true;
}

// One operator a line ("x y m", "x y l", "x1 y1 x2 y2 x3 y3 c", "h"); quadratic segments become
// cubics. The winding rule is the caller's to write ("f"/"f*", "W"/"W*").
std::string pdfPath(const juce::Path& path);
void appendPdfPath(std::string& out, const juce::Path& path);

// "r g b op\n"; alpha is never written (opacity goes through graphics states).
std::string pdfColor(juce::Colour colour, std::string_view op);

} // namespace nolvar::render
