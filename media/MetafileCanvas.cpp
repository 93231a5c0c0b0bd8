// The device-context part of the playback context: mapping, saved states, the object table,
// the budgets and clipping.
#include "media/MetafileCanvas.h"

#include "fonts/JuceMeasurer.h"

#include <algorithm>
#include <cmath>

namespace nolvar::media {

namespace {

// mapPoint clamps to the first limit and isSaneBounds tests against the second. A path made only
// of mapped points spans at most 2e6 in each direction, so it stays within 4e6.
constexpr double kCoordinateLimit = 1000000.0;
constexpr double kBoundsLimit = 4000000.0;

bool isFiniteNumber(double v) { return std::isfinite(v); }

// The integer rectangle that holds r. Edges within a thousandth of a pixel of a whole number
// snap to it: coordinates that are whole in the metafile come out of the float transforms a hair
// off, and a clip must not gain a pixel row from that.
juce::Rectangle<int> pixelContainer(juce::Rectangle<float> r)
{
    constexpr double kSnap = 0.001;
    // A left edge of 9.9996 becomes 10.0006 and floors to 10, not 9; a right edge of 10.0004
    // becomes 10.0394 less the rest of its fraction, and its ceiling is 10, not 11.
    const int x0 = static_cast<int>(std::floor(double(r.getX()) + kSnap));
    const int y0 = static_cast<int>(std::floor(double(r.getY()) + kSnap));
    const int x1 = static_cast<int>(std::ceil(double(r.getRight()) - kSnap));
    const int y1 = static_cast<int>(std::ceil(double(r.getBottom()) - kSnap));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace

LogicalRect LogicalRect::normalised() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

MetafileCanvas::MetafileCanvas(juce::Image& target, juce::AffineTransform toImage, double mmX, double mmY,
                               double textScale, double pxScale, std::uint32_t handleCount)
    : graphics(std::make_unique<juce::Graphics>(target)),
      deviceToImage(toImage),
      pxPerMmX(mmX),
      pxPerMmY(mmY),
      textModeScale(textScale),
      pixelScale(pxScale),
      imageBounds(target.getBounds().toFloat())
{
    // New slots hold std::monostate, the variant's first alternative, so the table starts out
    // empty. createObject can still grow it up to kMaxObjects; createObjectAt cannot.
    objects.resize(std::min<std::size_t>(handleCount, kMaxObjects));
    graphics->setImageResamplingQuality(juce::Graphics::highResamplingQuality);
}

// Defined here, not in the header: the header only forward-declares fonts::JuceMeasurer, and
// unique_ptr needs the complete type to delete it.
MetafileCanvas::~MetafileCanvas()
{
    measurer_.reset();
    path.clear();
    savedStates.clear();
    objects.clear();
    graphics.reset();
}

// ---------------------------------------------------------------------------------------------
// Mapping

juce::AffineTransform MetafileCanvas::pageTransform() const
{
    // kMmText and unknown modes keep this scale on both axes.
    double sx = textModeScale;
    double sy = textModeScale;
    const auto metric = [&](double mmPerUnit) {
        sx = pxPerMmX * mmPerUnit;
        // In the metric modes logical y grows upwards while image y grows downwards, hence the
        // minus. With 4 pixels per mm, 100 units of kMmLoMetric are 10 mm: 40 pixels right in x,
        // but 40 pixels up in y.
        sy = -(pxPerMmY * mmPerUnit);
    };
    switch (state.mapMode) {
    case kMmLoMetric: metric(0.1); break;
    case kMmHiMetric: metric(0.01); break;
    case kMmLoEnglish: metric(0.254); break;
    case kMmHiEnglish: metric(0.0254); break;
    // A twip is 1/1440 inch: 25.4 / 1440 mm.
    case kMmTwips: metric(0.017638888888888888); break;
    case kMmIsotropic:
    case kMmAnisotropic: {
        // A zero window extent counts as 1, which keeps the divisions below defined.
        const double wx = state.windowExt.x == 0 ? 1.0 : state.windowExt.x;
        const double wy = state.windowExt.y == 0 ? 1.0 : state.windowExt.y;
        sx = state.viewportExt.x / wx;
        sy = state.viewportExt.y / wy;
        if (state.mapMode == kMmIsotropic) {
            // Both axes take the smaller magnitude but keep their own sign, so mirroring survives.
            // A window of 100 by 100 on a viewport of 400 by -200 gives 4 and -2, which become 2
            // and -2.
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    default: break;
    }
    // One unusable scale resets both axes to 1, signs included. A zero viewport extent ends up
    // here; a zero scale would flatten every shape.
    if (!isFiniteNumber(sx) || !isFiniteNumber(sy) || sx == 0 || sy == 0)
        sx = sy = 1.0;
    // The window origin is removed before scaling and the viewport origin added after it, so the
    // latter is in device units. With window origin 10, scale 2 and viewport origin 5, x = 30 maps
    // to (30 - 10) * 2 + 5 = 45.
    return juce::AffineTransform::translation(static_cast<float>(-state.windowOrg.x), static_cast<float>(-state.windowOrg.y))
        .scaled(static_cast<float>(sx), static_cast<float>(sy))
        .translated(static_cast<float>(state.viewportOrg.x), static_cast<float>(state.viewportOrg.y));
}

juce::AffineTransform MetafileCanvas::fullTransform() const
{
    // Built from the current state on each call, so a mapping change affects later records only.
    // The stored clip is in image pixels and does not move with it.
    return state.worldTransform.followedBy(pageTransform()).followedBy(deviceToImage);
}

juce::Point<float> MetafileCanvas::mapPoint(double x, double y, const juce::AffineTransform& t)
{
    const auto fix = [](double v) {
        // This test must precede the clamp, because std::clamp hands NaN back unchanged. Infinity
        // also becomes 0 here, not the limit.
        if (!std::isfinite(v))
            return 0.0f;
        return static_cast<float>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
    };
    const double mx = double(t.mat00) * x + double(t.mat01) * y + double(t.mat02);
    const double my = double(t.mat10) * x + double(t.mat11) * y + double(t.mat12);
    return {fix(mx), fix(my)};
}

std::optional<juce::AffineTransform> MetafileCanvas::readXform(const RecordBytes& record, std::uint64_t offset)
{
    if (!record.has(offset, 24))
        return std::nullopt;
    double m[6];
    for (int i = 0; i < 6; ++i) {
        m[i] = record.f32(offset + 4 * static_cast<std::uint64_t>(i));
        if (!std::isfinite(m[i]) || std::fabs(m[i]) > 1e9)
            return std::nullopt;
    }
    // A determinant near zero squeezes the plane onto a line. The threshold also rejects tiny
    // uniform scales: 1e-5 on both axes gives 1e-10.
    const double det = m[0] * m[3] - m[2] * m[1];
    if (!std::isfinite(det) || std::fabs(det) < 1e-9)
        return std::nullopt;
    // XFORM: x' = eM11 x + eM21 y + eDx, y' = eM12 x + eM22 y + eDy.
    return juce::AffineTransform(static_cast<float>(m[0]), static_cast<float>(m[2]), static_cast<float>(m[4]),
                                 static_cast<float>(m[1]), static_cast<float>(m[3]), static_cast<float>(m[5]));
}

void MetafileCanvas::setWorldTransform(const RecordBytes& record, std::uint64_t offset)
{
    // An unreadable transform leaves the previous one in force.
    if (auto xf = readXform(record, offset))
        state.worldTransform = *xf;
}

void MetafileCanvas::modifyWorldTransform(const RecordBytes& record, std::uint64_t offset, std::uint32_t mode)
{
    // The reset comes before any read, so it works even when the record carries no usable matrix.
    if (mode == 1) {
        state.worldTransform = juce::AffineTransform();
        return;
    }
    if (mode < 2 || mode > 4)
        return;
    const auto xf = readXform(record, offset);
    if (!xf)
        return;
    // Mode 2 applies the new transform before the current one, mode 3 after it. If the current one
    // adds 10 and the new one doubles, x = 1 maps to 12 in mode 2 and to 22 in mode 3.
    if (mode == 2)
        state.worldTransform = xf->followedBy(state.worldTransform);
    else if (mode == 3)
        state.worldTransform = state.worldTransform.followedBy(*xf);
    else
        state.worldTransform = *xf;
}

void MetafileCanvas::scaleExtent(Point2& extent, double xNum, double xDenom, double yNum, double yDenom)
{
    // A zero denominator on either axis leaves both axes unscaled.
    if (xDenom == 0 || yDenom == 0)
        return;
    extent.x = extent.x * xNum / xDenom;
    extent.y = extent.y * yNum / yDenom;
}

// ---------------------------------------------------------------------------------------------
// Saved states and objects

void MetafileCanvas::saveDc()
{
    if (savedStates.size() >= kMaxSavedStates)
        return;
    savedStates.push_back(state);
}

void MetafileCanvas::restoreDc(std::int32_t n)
{
    // 64-bit: -n of the most negative int32 must not overflow.
    const std::int64_t c = static_cast<std::int64_t>(savedStates.size());
    // k is how many states to go back from the newest. With three saved, n = -1 gives k = 1 and
    // restores the last one; n = 1 gives k = 3 and restores the first. Zero and out-of-range
    // values change nothing.
    std::int64_t k = 0;
    if (n < 0)
        k = -static_cast<std::int64_t>(n);
    else if (n > 0)
        k = c + 1 - static_cast<std::int64_t>(n);
    else
        return;
    if (k <= 0 || k > c)
        return;
    // The restored state and those saved after it leave the stack. It must be copied before the
    // resize destroys it.
    const auto keep = static_cast<std::size_t>(c - k);
    state = savedStates[keep];
    savedStates.resize(keep);
}

void MetafileCanvas::createObjectAt(std::uint32_t index, GdiObject object)
{
    if (index >= objects.size())
        return;
    // Storing an empty object frees the slot, so firstFree_ must drop to it. Storing a real object
    // needs no update, since the slots below firstFree_ stay occupied.
    if (std::holds_alternative<std::monostate>(object))
        firstFree_ = std::min<std::size_t>(firstFree_, index);
    objects[index] = std::move(object);
}

void MetafileCanvas::createObject(GdiObject object)
{
    // firstFree_ keeps a full table from being scanned again for every new object.
    for (; firstFree_ < objects.size(); ++firstFree_) {
        if (std::holds_alternative<std::monostate>(objects[firstFree_])) {
            // The new object takes the lowest empty slot. With slots 0 to 2 in use, deleting 1
            // sets firstFree_ to 1; the next object lands in 1, and the one after it is searched
            // for from 2.
            objects[firstFree_++] = std::move(object);
            return;
        }
    }
    // No slot is empty, so the table grows by one. At kMaxObjects the new object is dropped.
    if (objects.size() < kMaxObjects) {
        objects.push_back(std::move(object));
        firstFree_ = objects.size();
    }
}

void MetafileCanvas::deleteObject(std::uint32_t index)
{
    if (index >= objects.size())
        return;
    objects[index] = std::monostate{};
    firstFree_ = std::min<std::size_t>(firstFree_, index);
}

// The attributes are copied into the state, so deleting or replacing the object later does not
// change what is drawn with it. Selecting an empty or placeholder slot leaves the state as it was.
void MetafileCanvas::selectObject(std::uint32_t index)
{
    if (index >= objects.size())
        return;
    const GdiObject& object = objects[index];
    if (const auto* pen = std::get_if<MetafilePen>(&object)) {
        state.penNull = pen->null;
        state.penColour = pen->colour;
        state.penWidth = pen->width;
        state.penStyle = pen->style;
        state.penDashes = pen->dashes;
    } else if (const auto* brush = std::get_if<MetafileBrush>(&object)) {
        state.brushNull = brush->null;
        state.brushColour = brush->colour;
    } else if (const auto* font = std::get_if<MetafileFont>(&object)) {
        state.fontHeight = font->height;
        state.fontWeight = font->weight;
        state.fontItalic = font->italic;
        state.fontUnderline = font->underline;
        state.fontStrikeOut = font->strikeOut;
        state.fontEscapement = font->escapement;
        state.fontFace = font->face;
    }
}

void MetafileCanvas::selectStockObject(std::uint32_t index)
{
    const auto brush = [&](bool null, juce::Colour colour) {
        state.brushNull = null;
        state.brushColour = colour;
    };
    const auto pen = [&](bool null, juce::Colour colour, std::int32_t style) {
        state.penNull = null;
        state.penColour = colour;
        state.penWidth = 0;
        state.penStyle = style;
        state.penDashes.clear();
    };
    // The mask drops the high bit: 0x80000005 selects case 5, the null brush. An index without a
    // case changes nothing.
    switch (index & 0x7FFFFFFFu) {
    case 0: brush(false, juce::Colour(0xffffffff)); break;
    case 1: brush(false, juce::Colour(0xffc0c0c0)); break;
    case 2: brush(false, juce::Colour(0xff808080)); break;
    case 3: brush(false, juce::Colour(0xff404040)); break;
    case 4: brush(false, juce::Colour(0xff000000)); break;
    case 5: brush(true, juce::Colour(0x00000000)); break;
    case 6: pen(false, juce::Colour(0xffffffff), 0); break;
    case 7: pen(false, juce::Colour(0xff000000), 0); break;
    case 8: pen(true, juce::Colour(0x00000000), kPsNull); break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        state.fontHeight = 0;
        state.fontWeight = 400;
        state.fontItalic = state.fontUnderline = state.fontStrikeOut = false;
        state.fontEscapement = 0;
        state.fontFace = {};
        break;
    case 18: brush(false, juce::Colour(0xffffffff)); break;
    case 19: pen(false, juce::Colour(0xff000000), 0); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Budgets

bool MetafileCanvas::chargeWork(std::uint64_t cost)
{
    // Emptying the budget makes every later charge above zero fail too. Unlike chargePixels, this
    // does not set stopped.
    if (cost > workBudget) {
        workBudget = 0;
        return false;
    }
    workBudget -= cost;
    return true;
}

bool MetafileCanvas::chargePixels(double cost)
{
    if (stopped)
        return false;
    // 1e9 equals the whole kPixelBudget, so a non-finite cost passes only while the budget is
    // untouched, and then uses it up.
    if (!std::isfinite(cost))
        cost = 1e9;
    // The floor of 4096 makes tiny or invisible operations count as well: at most 244140 charges
    // fit in the budget. Comparing before subtracting keeps the unsigned budget from wrapping.
    const double charge = std::max(4096.0, cost);
    if (charge > static_cast<double>(pixelBudget)) {
        pixelBudget = 0;
        stopped = true;
        return false;
    }
    pixelBudget -= static_cast<std::uint64_t>(charge);
    return true;
}

bool MetafileCanvas::chargeArea(juce::Rectangle<float> rect, double factor)
{
    // Only the part inside the image costs its area. An overlap of 1000 by 500 with factor 2 costs
    // 1000000; a rectangle wholly outside still pays the minimum of chargePixels.
    const auto overlap = rect.getIntersection(imageBounds);
    const double area = overlap.isEmpty() ? 0.0 : double(overlap.getWidth()) * double(overlap.getHeight());
    return chargePixels(area * factor);
}

bool MetafileCanvas::isSaneBounds(const juce::Path& p)
{
    const auto b = p.getBounds();
    const double v[4] = {b.getX(), b.getY(), b.getWidth(), b.getHeight()};
    for (double x : v)
        if (!std::isfinite(x) || std::fabs(x) > kBoundsLimit)
            return false;
    return true;
}

bool MetafileCanvas::isScanConvertible(const juce::Path& p) const
{
    // Rows outside the image do not count, so a path that misses it passes.
    const auto bounds = p.getBounds().getIntersection(imageBounds);
    if (bounds.isEmpty())
        return true;
    const int top = static_cast<int>(std::floor(bounds.getY()));
    const int rows = static_cast<int>(std::ceil(bounds.getBottom())) - top + 1;
    // Edges starting (+1) and ending (-1) on each row; their running sum is the number of edges
    // crossing the row.
    std::vector<std::int32_t> delta(static_cast<std::size_t>(rows) + 1, 0);
    for (juce::PathFlatteningIterator it(p); it.next();) {
        // Clamping puts an edge wholly above or below the counted rows at a single limit, where b
        // <= a skips it. With top = 10, an edge from y 12.3 to 15 becomes 2.3 to 5 and counts on
        // rows 2, 3 and 4. b can equal rows, hence the extra element in delta. Nothing is clamped
        // in x: edges beside the image count too.
        double y0 = std::clamp(double(it.y1) - top, 0.0, double(rows));
        double y1 = std::clamp(double(it.y2) - top, 0.0, double(rows));
        if (y0 > y1)
            std::swap(y0, y1);
        const auto a = static_cast<std::size_t>(y0);
        const auto b = static_cast<std::size_t>(std::ceil(y1));
        if (b <= a)
            continue;
        ++delta[a];
        --delta[b];
    }
    std::int64_t crossing = 0;
    std::int64_t most = 0;
    for (std::int32_t d : delta) {
        crossing += d;
        most = std::max(most, crossing);
    }
    constexpr std::int64_t kMaxCells = 64 * 1024 * 1024; // 4-byte cells: 256 MiB
    // Each row takes two cells per crossing edge plus one. At 1000 rows the limit admits up to
    // 33553 edges on the busiest row. The product is formed in 64 bits so that it cannot overflow.
    return static_cast<std::int64_t>(rows) * (2 * most + 1) <= kMaxCells;
}

// ---------------------------------------------------------------------------------------------
// Clipping

void MetafileCanvas::addClipPath(const juce::Path& p, bool exclude)
{
    // An exclusion skips the scan-conversion test because applyClip uses only its bounding box. A
    // path refused here leaves the clip unchanged.
    if (!isSaneBounds(p) || state.clipPaths.size() >= kMaxClipPaths || (!exclude && !isScanConvertible(p)))
        return;
    std::uint64_t points = 0;
    for (juce::Path::Iterator it(p); it.next();)
        ++points;
    state.clipPaths.push_back({std::make_shared<const juce::Path>(p), exclude, points});
}

void MetafileCanvas::intersectClipRect(const LogicalRect& rect)
{
    const LogicalRect r = rect.normalised();
    const juce::Path p = rectPath(r.left, r.top, r.right, r.bottom);
    if (!isSaneBounds(p))
        return;
    const juce::AffineTransform t = fullTransform();
    // Under rotation or shear the rectangle is no longer upright, and its bounding box would let
    // too much through, so it is kept as a path. A quarter turn takes this route too.
    if (t.mat01 != 0 || t.mat10 != 0) {
        addClipPath(p, false);
        return;
    }
    const juce::Rectangle<float> bounds = p.getBounds();
    if (!state.hasClipRect) {
        state.clipRect = bounds;
        state.hasClipRect = true;
        return;
    }
    const auto both = state.clipRect.getIntersection(bounds);
    // Rectangles that merely touch can intersect in a zero-width strip at a fractional position,
    // which pixelContainer would widen to a whole pixel. The default rectangle at the origin stays
    // empty there, and with hasClipRect still set nothing is painted.
    state.clipRect = both.isEmpty() ? juce::Rectangle<float>() : both;
}

void MetafileCanvas::excludeClipRect(const LogicalRect& rect)
{
    const LogicalRect r = rect.normalised();
    addClipPath(rectPath(r.left, r.top, r.right, r.bottom), true);
}

void MetafileCanvas::resetClip()
{
    // clipRect keeps its old value, which is ignored while the flag is false. Saved states keep
    // their own clips.
    state.hasClipRect = false;
    state.clipPaths.clear();
}

bool MetafileCanvas::applyClip()
{
    if (state.hasClipRect)
        graphics->reduceClipRegion(pixelContainer(state.clipRect));
    for (const ClipPath& clip : state.clipPaths) {
        const auto b = clip.path->getBounds();
        if (clip.exclude) {
            // JUCE excludes only integer rectangles, so the bounding box is removed, whatever the
            // shape of the path.
            graphics->excludeClipRegion(pixelContainer(b));
            continue;
        }
        // Both budgets are charged before the costly intersection. On failure the clip is only
        // partly applied, which is why the caller must not paint and must restore the graphics
        // state it saved.
        if (!chargeArea(b, 1.0) || !chargeWork(clip.points))
            return false;
        // The identity transform is right because clip paths are already in image pixels.
        graphics->reduceClipRegion(*clip.path, juce::AffineTransform());
    }
    return true;
}

} // namespace nolvar::media
