// PdfPathShapes: a filled path taken apart into where it stands and what it is, so that the PDF
// export can write a shape that comes back (a diagram's boxes, its arrows at one angle) once,
// as a form object, and place that at every spot the shape is filled again.
//
// A shape is the path's text as appendPdfPath writes it (PdfOperands.h), held as numbers: every
// coordinate rounded to ten-thousandths of a pixel exactly as that text rounds it, then made
// relative to the origin, the path's bounds' top-left corner rounded the same way. The origin's
// number plus a local coordinate's number is the decimal the path's own text has, so a form
// placed at its origin draws the very numbers the inline path would; two paths share a shape
// when their winding rules and their local numbers are all the same.
//
// Stateless free functions over the key; nothing here writes to a document.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::render {

struct PathShape {
    // The winding rule ('n' non-zero, 'e' even-odd), then each operator's letter ('m', 'l', 'c',
    // 'h') followed by its points' local coordinates, x then y, each an int32 of
    // ten-thousandths in this machine's byte order.
    std::string key;
    std::int64_t originX = 0; // ten-thousandths of a pixel
    std::int64_t originY = 0;
};

// Shapes of more operators than this are not taken apart: a path that long is rarely repeated,
// and the registry of shapes must stay small whatever a document holds.
inline constexpr std::size_t kMaxShapeOperators = 48;

// Fills `shape`, keeping its key's memory, and answers true; false for a path of more than
// kMaxShapeOperators operators or with a local coordinate an int32 of ten-thousandths cannot
// hold (about 214748 px), which the caller writes inline. The path must be drawable.
bool pathShapeOf(const juce::Path& path, PathShape& shape);

// The key's operators, one a line as appendPdfPath writes them, at the origin given in
// ten-thousandths (0 0 gives the form's own coordinates). No winding operator is written.
void appendShapePath(std::string& out, std::string_view key, std::int64_t originX, std::int64_t originY);

bool shapeIsNonZero(std::string_view key);

// The least box holding the key's local points, in ten-thousandths.
struct ShapeBounds {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};
ShapeBounds shapeBounds(std::string_view key);

// One side of a convex outline: the inside is where nx x + ny y >= offset, (nx, ny) of length 1.
struct OutlineEdge {
    double nx = 0, ny = 0, offset = 0;
};

// The shape flattened into a polygon, in local pixels, as the sides of that polygon, when the
// shape is one closed convex subpath; empty for any other shape. Every flattening chord of a
// convex curve lies inside it, so what the polygon holds the shape holds.
std::vector<OutlineEdge> convexOutline(std::string_view key);

// Whether the rectangle lies inside an outline convexOutline made, `margin` pixels from every
// side. False for an empty outline.
bool convexOutlineHolds(const std::vector<OutlineEdge>& outline, const juce::Rectangle<double>& rect, double margin);

} // namespace nolvar::render
