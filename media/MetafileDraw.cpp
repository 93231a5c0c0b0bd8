// The drawing operations of the playback context: every shape becomes a juce::Path in image
// pixels, filled with the brush and/or stroked with the pen.
#include "media/MetafileCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nolvar::media {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxStrokeWidth = 1024.0;
constexpr double kMaxDashes = 100000.0;

double determinant(const juce::AffineTransform& t)
{
    return double(t.mat00) * double(t.mat11) - double(t.mat01) * double(t.mat10);
}

// The part of the segment from (x1, y1) along (dx, dy) inside the rectangle, as fractions of
// the segment's length; from > to when it misses the rectangle.
std::pair<double, double> insideFraction(double x1, double y1, double dx, double dy, juce::Rectangle<float> r)
{
    double from = 0, to = 1;
    const auto clip = [&](double p, double q) {
        // p * u <= q must hold along the part kept.
        if (p == 0) {
            if (q < 0)
                from = 2;
            return;
        }
        const double u = q / p;
        if (p < 0)
            from = std::max(from, u);
        else
            to = std::min(to, u);
    };
    clip(-dx, x1 - r.getX());
    clip(dx, r.getRight() - x1);
    clip(-dy, y1 - r.getY());
    clip(dy, r.getBottom() - y1);
    return {from, to};
}

// The dashes of the pattern along the path, as open subpaths, leaving out those that cannot
// show inside the visible area: a long path mostly off the image then costs arithmetic only,
// and so does the part off the image of a long segment crossing it (a million-pixel line
// through the picture must not give a stroke of millions of dashes). The phase runs on across
// segments and subpaths, in double precision.
juce::Path visibleDashes(const juce::Path& shape, const std::vector<float>& pattern, juce::Rectangle<float> visible)
{
    juce::Path out;
    double total = 0;
    for (float d : pattern)
        total += d;
    std::size_t k = 0;
    double remaining = pattern[0];
    bool drawing = false;
    const auto skip = [&](double distance) {
        drawing = false;
        double left = std::fmod(distance, total);
        while (left >= remaining) {
            left -= remaining;
            k = (k + 1) % pattern.size();
            remaining = pattern[k];
        }
        remaining -= left;
    };
    for (juce::PathFlatteningIterator it(shape, juce::AffineTransform(), juce::Path::defaultToleranceForMeasurement); it.next();) {
        if (it.subPathIndex == 0)
            drawing = false;
        const double x1 = it.x1, y1 = it.y1;
        const double dx = double(it.x2) - x1, dy = double(it.y2) - y1;
        const double length = std::hypot(dx, dy);
        if (!(length > 0))
            continue;
        const auto [from, to] = insideFraction(x1, y1, dx, dy, visible);
        if (!(from <= to)) {
            skip(length);
            continue;
        }
        // Whole fractions stay exact so that a segment inside the area is dashed as it is.
        const double start = from > 0 ? from * length : 0.0;
        const double end = to < 1 ? to * length : length;
        if (start > 0)
            skip(start);
        double t = start;
        while (t < end) {
            const double step = std::min(remaining, end - t);
            if (k % 2 == 0) {
                if (!drawing)
                    out.startNewSubPath(static_cast<float>(x1 + dx * t / length), static_cast<float>(y1 + dy * t / length));
                out.lineTo(static_cast<float>(x1 + dx * (t + step) / length), static_cast<float>(y1 + dy * (t + step) / length));
                drawing = true;
            }
            t += step;
            remaining -= step;
            if (remaining <= 0) {
                k = (k + 1) % pattern.size();
                remaining = pattern[k];
                drawing = false;
            }
        }
        if (end < length)
            skip(length - end);
    }
    return out;
}

} // namespace

double MetafileCanvas::transformScale() const { return std::sqrt(std::fabs(determinant(fullTransform()))); }

// ---------------------------------------------------------------------------------------------
// Painting

void MetafileCanvas::fillWithBrush(juce::Path shape)
{
    if (state.brushNull || shape.isEmpty() || !isSaneBounds(shape) || !chargeArea(shape.getBounds(), 1.0)
        || !isScanConvertible(shape))
        return;
    shape.setUsingNonZeroWinding(state.polyFillMode == 2);
    graphics->saveState();
    if (applyClip()) {
        graphics->setColour(state.brushColour);
        graphics->fillPath(shape);
        drewSomething = true;
    }
    graphics->restoreState();
}

void MetafileCanvas::fillWithColour(const juce::Path& shape, juce::Colour colour)
{
    if (colour.getAlpha() == 0 || shape.isEmpty() || !isSaneBounds(shape) || !chargeArea(shape.getBounds(), 1.0)
        || !isScanConvertible(shape))
        return;
    graphics->saveState();
    if (applyClip()) {
        graphics->setColour(colour);
        graphics->fillPath(shape);
        drewSomething = true;
    }
    graphics->restoreState();
}

void MetafileCanvas::strokeWithPen(const juce::Path& shape)
{
    if (state.penNull || (state.penStyle & 0xF) == kPsNull || shape.isEmpty() || !isSaneBounds(shape))
        return;
    const bool geometric = (state.penStyle & kPsGeometric) != 0;
    double width = pixelScale;
    if (geometric || state.penWidth > 1)
        width = state.penWidth * transformScale();
    if (!std::isfinite(width) || width < 1)
        width = std::max(pixelScale, 1.0);
    const double w = std::min(width, kMaxStrokeWidth);

    const double length = shape.getLength(juce::AffineTransform(), 0.6f);
    if (!std::isfinite(length) || !chargePixels((w + 4) * length))
        return;

    const std::int32_t join = state.penStyle & 0xF000;
    const std::int32_t cap = state.penStyle & 0xF00;
    const auto jointStyle = join == 0x1000 ? juce::PathStrokeType::beveled
        : join == 0x2000                   ? juce::PathStrokeType::mitered
                                           : juce::PathStrokeType::curved;
    const auto endCap = cap == 0x100 ? juce::PathStrokeType::square
        : cap == 0x200               ? juce::PathStrokeType::butt
                                     : juce::PathStrokeType::rounded;
    const juce::PathStrokeType stroke(static_cast<float>(w), jointStyle, endCap);

    // The outline is built here rather than by Graphics::strokePath so that it can be checked
    // before it is scan-converted.
    juce::Path outline;
    const std::vector<float> dashes = dashPattern(w);
    double sum = 0;
    for (float d : dashes)
        sum += d;
    if (dashes.size() >= 2 && sum > 0 && length / sum * double(dashes.size()) <= kMaxDashes)
        stroke.createStrokedPath(outline, visibleDashes(shape, dashes, imageBounds.expanded(static_cast<float>(w) + 2)),
                                 juce::AffineTransform(), 1.0f);
    else
        stroke.createStrokedPath(outline, shape, juce::AffineTransform(), 1.0f);
    if (!isScanConvertible(outline))
        return;

    graphics->saveState();
    if (applyClip()) {
        graphics->setColour(state.penColour);
        graphics->fillPath(outline);
        drewSomething = true;
    }
    graphics->restoreState();
}

std::vector<float> MetafileCanvas::dashPattern(double width) const
{
    const double x = std::max(width, pixelScale);
    std::vector<double> d;
    switch (state.penStyle & 0xF) {
    case kPsDash: d = {3 * x, x}; break;
    case kPsDot:
    case kPsAlternate: d = {x, x}; break;
    case kPsDashDot: d = {3 * x, x, x, x}; break;
    case kPsDashDotDot: d = {3 * x, x, x, x, x, x}; break;
    case kPsUserStyle: {
        const double unit = (state.penStyle & kPsGeometric) ? transformScale() : pixelScale;
        for (double entry : state.penDashes)
            d.push_back(entry * unit);
        if (d.size() % 2 == 1) {
            const std::size_t n = d.size();
            for (std::size_t i = 0; i < n; ++i)
                d.push_back(d[i]);
        }
        break;
    }
    default: break;
    }
    std::vector<float> out;
    out.reserve(d.size());
    for (double v : d)
        out.push_back(static_cast<float>(std::isfinite(v) ? std::max(v, 0.5) : 0.5));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Shapes

void MetafileCanvas::finishShape(juce::Path shape, bool closed)
{
    if (inPath) {
        path.addPath(shape);
        return;
    }
    if (closed)
        fillWithBrush(shape);
    strokeWithPen(shape);
}

void MetafileCanvas::appendContinuing(const juce::Path& shape)
{
    // A figure recorded as MoveTo, LineTo, PolyBezierTo ... CloseFigure is one subpath: the
    // continuing piece must not start a new one, or filling and closing it would cut the figure.
    if (path.isEmpty()) {
        path.addPath(shape);
        return;
    }
    juce::Path::Iterator it(shape);
    bool first = true;
    while (it.next()) {
        switch (it.elementType) {
        case juce::Path::Iterator::startNewSubPath:
            if (!first)
                path.startNewSubPath(it.x1, it.y1);
            break;
        case juce::Path::Iterator::lineTo: path.lineTo(it.x1, it.y1); break;
        case juce::Path::Iterator::quadraticTo: path.quadraticTo(it.x1, it.y1, it.x2, it.y2); break;
        case juce::Path::Iterator::cubicTo: path.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3); break;
        case juce::Path::Iterator::closePath: path.closeSubPath(); break;
        }
        first = false;
    }
}

juce::Path MetafileCanvas::rectPath(double left, double top, double right, double bottom) const
{
    const juce::AffineTransform t = fullTransform();
    juce::Path p;
    p.startNewSubPath(mapPoint(left, top, t));
    p.lineTo(mapPoint(right, top, t));
    p.lineTo(mapPoint(right, bottom, t));
    p.lineTo(mapPoint(left, bottom, t));
    p.closeSubPath();
    return p;
}

void MetafileCanvas::drawPoly(const std::vector<Point2>& points, bool polygon, bool bezier, bool fromCurrent)
{
    if (points.empty())
        return;
    const Point2 start = fromCurrent ? state.currentPos : points.front();
    if (fromCurrent)
        state.currentPos = points.back();
    if (!chargeWork(static_cast<std::uint64_t>(points.size()) + 1))
        return;

    const juce::AffineTransform t = fullTransform();
    juce::Path p;
    p.startNewSubPath(mapPoint(start.x, start.y, t));
    const std::size_t first = fromCurrent ? 0 : 1;
    if (bezier) {
        for (std::size_t i = first; i + 3 <= points.size(); i += 3)
            p.cubicTo(mapPoint(points[i].x, points[i].y, t), mapPoint(points[i + 1].x, points[i + 1].y, t),
                      mapPoint(points[i + 2].x, points[i + 2].y, t));
    } else {
        for (std::size_t i = first; i < points.size(); ++i)
            p.lineTo(mapPoint(points[i].x, points[i].y, t));
    }
    if (polygon)
        p.closeSubPath();
    if (inPath && fromCurrent) {
        appendContinuing(p);
        return;
    }
    finishShape(std::move(p), polygon);
}

void MetafileCanvas::drawPolyPolygon(const std::vector<std::uint32_t>& counts, const std::vector<Point2>& points,
                                     bool closed)
{
    // The polygons form one shape filled under the fill mode, as the platform fills them: a
    // polygon inside another cuts a hole (alternate) or not (winding, same orientation). Glyph
    // outlines with counters, as exporters write text, rely on it.
    const juce::AffineTransform t = fullTransform();
    juce::Path shape;
    std::uint64_t next = 0;
    std::uint64_t cost = 0;
    for (std::uint32_t count : counts) {
        if (count == 0)
            continue;
        if (static_cast<std::uint64_t>(count) > points.size() - next)
            break;
        shape.startNewSubPath(mapPoint(points[next].x, points[next].y, t));
        for (std::uint64_t i = next + 1; i < next + count; ++i)
            shape.lineTo(mapPoint(points[i].x, points[i].y, t));
        if (closed)
            shape.closeSubPath();
        next += count;
        cost += static_cast<std::uint64_t>(count) + 1;
    }
    if (cost == 0 || !chargeWork(cost))
        return;
    finishShape(std::move(shape), closed);
}

void MetafileCanvas::moveTo(double x, double y)
{
    state.currentPos = {x, y};
    if (inPath)
        path.startNewSubPath(mapLogical(x, y));
}

void MetafileCanvas::lineTo(double x, double y)
{
    const Point2 from = state.currentPos;
    state.currentPos = {x, y};
    if (!chargeWork(2))
        return;
    const juce::AffineTransform t = fullTransform();
    if (inPath) {
        if (path.isEmpty())
            path.startNewSubPath(mapPoint(from.x, from.y, t));
        path.lineTo(mapPoint(x, y, t));
        return;
    }
    juce::Path p;
    p.startNewSubPath(mapPoint(from.x, from.y, t));
    p.lineTo(mapPoint(x, y, t));
    strokeWithPen(p);
}

void MetafileCanvas::drawRectangle(const LogicalRect& rect)
{
    if (!chargeWork(4))
        return;
    const LogicalRect r = rect.normalised();
    finishShape(rectPath(r.left, r.top, r.right, r.bottom), true);
}

void MetafileCanvas::drawEllipse(const LogicalRect& rect)
{
    if (!chargeWork(4))
        return;
    const LogicalRect r = rect.normalised();
    juce::Path p;
    p.addEllipse(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                 static_cast<float>(r.bottom - r.top));
    p.applyTransform(fullTransform());
    finishShape(std::move(p), true);
}

void MetafileCanvas::drawRoundRect(const LogicalRect& rect, double cornerWidth, double cornerHeight)
{
    if (!chargeWork(8))
        return;
    const LogicalRect r = rect.normalised();
    const double w = r.right - r.left;
    const double h = r.bottom - r.top;
    const double rx = std::min(std::fabs(cornerWidth) / 2, w / 2);
    const double ry = std::min(std::fabs(cornerHeight) / 2, h / 2);
    juce::Path p;
    p.addRoundedRectangle(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(w),
                          static_cast<float>(h), static_cast<float>(rx), static_cast<float>(ry));
    p.applyTransform(fullTransform());
    finishShape(std::move(p), true);
}

void MetafileCanvas::drawArc(ArcKind kind, const LogicalRect& rect, double xStart, double yStart, double xEnd,
                             double yEnd)
{
    const LogicalRect r = rect.normalised();
    const double rx = (r.right - r.left) / 2;
    const double ry = (r.bottom - r.top) / 2;
    if (!(rx > 0) || !(ry > 0))
        return;
    const double cx = r.left + rx;
    const double cy = r.top + ry;
    const double a0 = std::atan2(-(yStart - cy) / ry, (xStart - cx) / rx);
    const double a1 = std::atan2(-(yEnd - cy) / ry, (xEnd - cx) / rx);
    double sweep = std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
    if (state.arcDirection == 2)
        sweep = sweep != 0 ? sweep - 2 * kPi : -2 * kPi;
    else if (sweep == 0)
        sweep = 2 * kPi;
    arcPath(kind, cx, cy, rx, ry, a0, sweep);
}

void MetafileCanvas::arcPath(ArcKind kind, double cx, double cy, double rx, double ry, double startAngle,
                             double sweep)
{
    if (!std::isfinite(startAngle) || !std::isfinite(sweep))
        return;
    const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / (2 * kPi) * 96), 2.0, 96.0));
    const Point2 from = state.currentPos;
    if (kind == ArcKind::ArcTo) {
        const double end = startAngle + sweep;
        state.currentPos = {cx + rx * std::cos(end), cy - ry * std::sin(end)};
    }
    if (!chargeWork(static_cast<std::uint64_t>(n) + 3))
        return;

    const juce::AffineTransform t = fullTransform();
    juce::Path p;
    if (kind == ArcKind::ArcTo)
        p.startNewSubPath(mapPoint(from.x, from.y, t));
    for (int i = 0; i <= n; ++i) {
        const double a = startAngle + sweep * i / n;
        const auto q = mapPoint(cx + rx * std::cos(a), cy - ry * std::sin(a), t);
        if (i == 0 && kind != ArcKind::ArcTo)
            p.startNewSubPath(q);
        else
            p.lineTo(q);
    }
    switch (kind) {
    case ArcKind::ArcTo:
        if (inPath) {
            appendContinuing(p);
            return;
        }
        finishShape(std::move(p), false);
        break;
    case ArcKind::Pie:
        p.lineTo(mapPoint(cx, cy, t));
        p.closeSubPath();
        finishShape(std::move(p), true);
        break;
    case ArcKind::Chord:
        p.closeSubPath();
        finishShape(std::move(p), true);
        break;
    case ArcKind::Arc: finishShape(std::move(p), false); break;
    }
}

void MetafileCanvas::angleArc(double x, double y, double radius, double startDegrees, double sweepDegrees)
{
    if (radius == 0 || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    const double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
    arcPath(ArcKind::ArcTo, x, y, radius, radius, startDegrees * kPi / 180, sweep * kPi / 180);
}

void MetafileCanvas::fillRect(const LogicalRect& rect, FillSpec spec)
{
    if (!chargeWork(4))
        return;
    const LogicalRect r = rect.normalised();
    juce::Path p = rectPath(r.left, r.top, r.right, r.bottom);
    if (spec.explicitColour)
        fillWithColour(p, spec.colour);
    else
        fillWithBrush(std::move(p));
}

void MetafileCanvas::setPixel(double x, double y, juce::Colour colour)
{
    if (!chargeWork(1))
        return;
    const juce::AffineTransform t = fullTransform();
    const auto a = mapPoint(x, y, t);
    const auto b = mapPoint(x + 1, y + 1, t);
    const double spanX = std::fabs(double(b.x) - double(a.x));
    const double spanY = std::fabs(double(b.y) - double(a.y));
    const double w = std::max(1.0, spanX);
    const double h = std::max(1.0, spanY);
    const double left = std::min(a.x, b.x) + (spanX - w) / 2;
    const double top = std::min(a.y, b.y) + (spanY - h) / 2;
    juce::Path p;
    p.addRectangle(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h));
    fillWithColour(p, colour);
}

void MetafileCanvas::gradientFill(const RecordBytes& record)
{
    const std::uint64_t nVer = record.u32(24);
    const std::uint64_t nTri = record.u32(28);
    const std::uint32_t mode = record.u32(32);
    if (nVer == 0 || nTri == 0 || record.size() < 36)
        return;
    const std::uint64_t entrySize = mode == 2 ? 12 : 8;
    // 64-bit: both products stay far below overflow for 32-bit counts.
    const std::uint64_t vertexBytes = nVer * 16;
    if (!record.has(36, vertexBytes) || !record.has(36 + vertexBytes, nTri * entrySize))
        return;

    struct Vertex {
        double x, y;
        juce::Colour colour;
    };
    const auto vertex = [&](std::uint64_t i) {
        const std::uint64_t o = 36 + i * 16;
        return Vertex{double(record.i32(o)), double(record.i32(o + 4)),
                      juce::Colour(static_cast<std::uint8_t>(record.u16(o + 8) >> 8),
                                   static_cast<std::uint8_t>(record.u16(o + 10) >> 8),
                                   static_cast<std::uint8_t>(record.u16(o + 12) >> 8))};
    };
    const std::uint64_t entries = 36 + vertexBytes;
    for (std::uint64_t k = 0; k < nTri; ++k) {
        const std::uint64_t o = entries + k * entrySize;
        if (mode == 2) {
            const std::uint64_t i0 = record.u32(o), i1 = record.u32(o + 4), i2 = record.u32(o + 8);
            if (i0 >= nVer || i1 >= nVer || i2 >= nVer)
                continue;
            if (!chargeWork(3))
                continue;
            const Vertex v[3] = {vertex(i0), vertex(i1), vertex(i2)};
            const auto avg = [&](auto channel) {
                return static_cast<std::uint8_t>((channel(v[0].colour) + channel(v[1].colour) + channel(v[2].colour)) / 3);
            };
            const juce::Colour colour(avg([](juce::Colour c) { return int(c.getRed()); }),
                                      avg([](juce::Colour c) { return int(c.getGreen()); }),
                                      avg([](juce::Colour c) { return int(c.getBlue()); }));
            const juce::AffineTransform t = fullTransform();
            juce::Path p;
            p.startNewSubPath(mapPoint(v[0].x, v[0].y, t));
            p.lineTo(mapPoint(v[1].x, v[1].y, t));
            p.lineTo(mapPoint(v[2].x, v[2].y, t));
            p.closeSubPath();
            fillWithColour(p, colour);
        } else {
            const std::uint64_t i0 = record.u32(o), i1 = record.u32(o + 4);
            if (i0 >= nVer || i1 >= nVer)
                continue;
            const Vertex a = vertex(i0);
            const Vertex b = vertex(i1);
            gradientRect({a.x, a.y, b.x, b.y}, a.colour, b.colour, mode == 1);
        }
    }
}

void MetafileCanvas::gradientRect(const LogicalRect& rect, juce::Colour first, juce::Colour second, bool vertical)
{
    if (!chargeWork(4))
        return;
    const LogicalRect r = rect.normalised();
    const juce::Path p = rectPath(r.left, r.top, r.right, r.bottom);
    if (!isSaneBounds(p) || !chargeArea(p.getBounds(), 1.0))
        return;
    const juce::AffineTransform t = fullTransform();
    const double cx = (r.left + r.right) / 2;
    const double cy = (r.top + r.bottom) / 2;
    const auto p0 = vertical ? mapPoint(cx, r.top, t) : mapPoint(r.left, cy, t);
    const auto p1 = vertical ? mapPoint(cx, r.bottom, t) : mapPoint(r.right, cy, t);
    graphics->saveState();
    if (applyClip()) {
        // A gradient between two equal points has no direction: the first colour fills.
        if (p0 == p1)
            graphics->setColour(first);
        else
            graphics->setGradientFill(juce::ColourGradient(first, p0, second, p1, false));
        graphics->fillPath(p);
        drewSomething = true;
    }
    graphics->restoreState();
}

// ---------------------------------------------------------------------------------------------
// Path bracket

void MetafileCanvas::beginPath()
{
    inPath = true;
    path.clear();
}

void MetafileCanvas::endPath() { inPath = false; }

void MetafileCanvas::closeFigure()
{
    if (inPath)
        path.closeSubPath();
}

void MetafileCanvas::fillPath()
{
    inPath = false;
    fillWithBrush(path);
    path.clear();
}

void MetafileCanvas::strokeAndFillPath()
{
    inPath = false;
    fillWithBrush(path);
    strokeWithPen(path);
    path.clear();
}

void MetafileCanvas::strokePath()
{
    inPath = false;
    strokeWithPen(path);
    path.clear();
}

void MetafileCanvas::selectClipPath(std::uint32_t mode)
{
    if (mode == 5)
        resetClip();
    addClipPath(path, false);
    path.clear();
}

void MetafileCanvas::abortPath()
{
    inPath = false;
    path.clear();
}

} // namespace nolvar::media
