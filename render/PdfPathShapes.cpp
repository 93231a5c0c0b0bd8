#include "render/PdfPathShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/PdfOperands.h"

namespace nolvar::render {

namespace {

// A float times 10000 is exact in a double (24 bits times 14), and nearbyint rounds half to
// even as printf does, so this is the number appendPdfNumber writes, in ten-thousandths.
std::int64_t tenThousandths(float value) { return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(value) * 10000.0)); }

int pointCount(char op) { return op == 'c' ? 3 : (op == 'h' ? 0 : 1); }

// Walks the key's operators: `visit(op, coordinates)` with 2 x pointCount(op) numbers.
template <typename Visit>
void forEachOperator(std::string_view key, Visit&& visit)
{
    std::size_t at = 1;
    while (at < key.size()) {
        const char op = key[at++];
        std::int32_t coordinates[6];
        const std::size_t count = 2 * static_cast<std::size_t>(pointCount(op));
        std::memcpy(coordinates, key.data() + at, count * sizeof(std::int32_t));
        at += count * sizeof(std::int32_t);
        visit(op, coordinates, count);
    }
}

} // namespace

bool pathShapeOf(const juce::Path& path, PathShape& shape)
{
    std::string& key = shape.key;
    key.clear();
    key += path.isUsingNonZeroWinding() ? 'n' : 'e';
    const juce::Rectangle<float> bounds = path.getBounds();
    shape.originX = tenThousandths(bounds.getX());
    shape.originY = tenThousandths(bounds.getY());
    bool fits = true;
    const auto point = [&](float x, float y) {
        for (const std::int64_t local : {tenThousandths(x) - shape.originX, tenThousandths(y) - shape.originY}) {
            if (local < std::numeric_limits<std::int32_t>::min() || local > std::numeric_limits<std::int32_t>::max()) {
                fits = false;
                return;
            }
            const auto value = static_cast<std::int32_t>(local);
            key.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
    };

    // The operators appendPdfPath writes, their numbers kept instead of written.
    std::size_t operators = 0;
    return forEachPdfPathOperator(path, [&](char op, const float* points, std::size_t count) {
        if (++operators > kMaxShapeOperators) return false;
        key += op;
        for (std::size_t i = 0; i < count && fits; i += 2) point(points[i], points[i + 1]);
        return fits;
    });
}

void appendShapePath(std::string& out, std::string_view key, std::int64_t originX, std::int64_t originY)
{
    forEachOperator(key, [&](char op, const std::int32_t* coordinates, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            appendPdfTenThousandths(out, coordinates[i] + (i % 2 == 0 ? originX : originY));
            out += ' ';
        }
        out += op;
        out += '\n';
    });
}

bool shapeIsNonZero(std::string_view key) { return !key.empty() && key[0] == 'n'; }

ShapeBounds shapeBounds(std::string_view key)
{
    ShapeBounds bounds;
    bool first = true;
    forEachOperator(key, [&](char, const std::int32_t* coordinates, std::size_t count) {
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const std::int64_t x = coordinates[i], y = coordinates[i + 1];
            if (first) {
                bounds = {x, y, x, y};
                first = false;
                continue;
            }
            bounds.left = std::min(bounds.left, x);
            bounds.top = std::min(bounds.top, y);
            bounds.right = std::max(bounds.right, x);
            bounds.bottom = std::max(bounds.bottom, y);
        }
    });
    return bounds;
}

std::vector<OutlineEdge> convexOutline(std::string_view key)
{
    // One subpath: a single move, first, and a close, last.
    juce::Path path;
    std::size_t moves = 0, closes = 0;
    char last = 0;
    forEachOperator(key, [&](char op, const std::int32_t* c, std::size_t) {
        const auto at = [&](int i) { return static_cast<float>(c[i] / 10000.0); };
        last = op;
        switch (op) {
        case 'm':
            ++moves;
            path.startNewSubPath(at(0), at(1));
            break;
        case 'l': path.lineTo(at(0), at(1)); break;
        case 'c': path.cubicTo(at(0), at(1), at(2), at(3), at(4), at(5)); break;
        default:
            ++closes;
            path.closeSubPath();
            break;
        }
    });
    if (moves != 1 || closes != 1 || key.size() < 2 || key[1] != 'm' || last != 'h') return {};

    std::vector<juce::Point<double>> polygon;
    const auto add = [&polygon](float x, float y) {
        const juce::Point<double> p{x, y};
        if (polygon.empty() || polygon.back().getDistanceFrom(p) > 1e-6) polygon.push_back(p);
    };
    for (juce::PathFlatteningIterator it(path, {}, 0.1f); it.next();) {
        if (polygon.empty()) add(it.x1, it.y1);
        add(it.x2, it.y2);
    }
    while (polygon.size() > 1 && polygon.back().getDistanceFrom(polygon.front()) <= 1e-6) polygon.pop_back();
    if (polygon.size() < 3) return {};

    // Convex: every corner turns the same way (corners on a straight line turn neither), and
    // the turns add up to one whole turn, not two or more (a star drawn in one stroke).
    const std::size_t n = polygon.size();
    int left = 0, right = 0;
    double turning = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const juce::Point<double> in = polygon[(i + 1) % n] - polygon[i];
        const juce::Point<double> out = polygon[(i + 2) % n] - polygon[(i + 1) % n];
        const double turn = in.x * out.y - in.y * out.x;
        const double straight = 1e-9 * in.getDistanceFromOrigin() * out.getDistanceFromOrigin();
        if (turn > straight) ++left;
        else if (turn < -straight) ++right;
        turning += std::atan2(turn, in.x * out.x + in.y * out.y);
    }
    if ((left != 0 && right != 0) || std::abs(std::abs(turning) - 2 * juce::MathConstants<double>::pi) > 1e-3)
        return {};
    if (turning < 0) std::reverse(polygon.begin(), polygon.end());
    std::vector<OutlineEdge> edges;
    for (std::size_t i = 0; i < n; ++i) {
        const juce::Point<double> a = polygon[i];
        const juce::Point<double> edge = polygon[(i + 1) % n] - a;
        const double length = edge.getDistanceFromOrigin();
        if (!(length > 0)) continue;
        // The inside is to the left of a side turning positively: cross(edge, p - a) >= 0.
        const double nx = -edge.y / length, ny = edge.x / length;
        edges.push_back({nx, ny, nx * a.x + ny * a.y});
    }
    return edges;
}

bool convexOutlineHolds(const std::vector<OutlineEdge>& outline, const juce::Rectangle<double>& rect, double margin)
{
    if (outline.empty()) return false;
    for (const OutlineEdge& edge : outline) {
        // The rectangle's corner least inside this side.
        const double x = edge.nx >= 0 ? rect.getX() : rect.getRight();
        const double y = edge.ny >= 0 ? rect.getY() : rect.getBottom();
        if (edge.nx * x + edge.ny * y - edge.offset < margin) return false;
    }
    return true;
}

} // namespace nolvar::render
