#include "media/WmfPlayer.h"

#include "io/MediaSniff.h"
#include "media/EmfPlayer.h"
#include "media/MetafileBitmaps.h"
#include "media/MetafileText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace nolvar::media {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr double kPxPerMm96 = 3.7795275590551185;

bool validMetaHeader(const RecordBytes& b, std::uint64_t at)
{
    if (!b.has(at, kHeaderSize))
        return false;
    const std::uint16_t type = b.u16(at);
    const std::uint16_t version = b.u16(at + 4);
    return (type == 1 || type == 2) && b.u16(at + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

// WMF rectangles are stored bottom, right, top, left.
LogicalRect rectAt(const RecordBytes& r, std::uint64_t o)
{
    return {double(r.i16(o + 6)), double(r.i16(o + 4)), double(r.i16(o + 2)), double(r.i16(o))};
}

// The x of a pair stored y first.
double xAt(const RecordBytes& r, std::uint64_t yOffset) { return r.i16(yOffset + 2); }
double yAt(const RecordBytes& r, std::uint64_t yOffset) { return r.i16(yOffset); }

std::vector<Point2> readPoints(const RecordBytes& r, std::uint64_t offset, std::uint64_t count)
{
    std::vector<Point2> points;
    if (count == 0 || !r.has(offset, count * 4))
        return points;
    points.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
        points.push_back({double(r.i16(offset + 4 * i)), double(r.i16(offset + 4 * i + 2))});
    return points;
}

void playPolyPolygon(MetafileCanvas& canvas, const RecordBytes& r)
{
    const std::uint64_t polygons = r.u16(6);
    if (polygons == 0 || !r.has(8, polygons * 2))
        return;
    std::vector<std::uint32_t> counts;
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < polygons; ++i) {
        counts.push_back(r.u16(8 + 2 * i));
        total += counts.back();
    }
    const auto points = readPoints(r, 8 + polygons * 2, total);
    if (points.empty())
        return;
    canvas.drawPolyPolygon(counts, points, true);
}

void playTextOut(MetafileCanvas& canvas, const RecordBytes& r)
{
    const std::int64_t length = r.i16(6);
    if (length < 1 || length > static_cast<std::int64_t>(kMaxTextLength) || !r.has(8, static_cast<std::uint64_t>(length)))
        return;
    const std::uint64_t after = 8 + static_cast<std::uint64_t>((length + 1) & ~std::int64_t(1));
    if (!r.has(after, 4))
        return;
    MetafileText t;
    t.text = decodeAnsi(r, 8, static_cast<std::uint64_t>(length));
    t.y = r.i16(after);
    t.x = r.i16(after + 2);
    canvas.drawText(t);
}

void playExtTextOut(MetafileCanvas& canvas, const RecordBytes& r)
{
    const std::int64_t length = r.i16(10);
    const std::int32_t options = r.u16(12);
    const bool hasRect = (options & (kEtoOpaque | kEtoClipped)) != 0;
    const std::uint64_t at = hasRect ? 22 : 14;
    if (length < 1 || length > static_cast<std::int64_t>(kMaxTextLength) || !r.has(at, static_cast<std::uint64_t>(length)))
        return;
    MetafileText t;
    t.y = r.i16(6);
    t.x = r.i16(8);
    t.options = options;
    t.hasRect = hasRect;
    if (hasRect)
        t.rect = {double(r.i16(14)), double(r.i16(16)), double(r.i16(18)), double(r.i16(20))};
    t.text = decodeAnsi(r, at, static_cast<std::uint64_t>(length));
    const std::uint64_t dxAt = at + static_cast<std::uint64_t>((length + 1) & ~std::int64_t(1));
    if (r.has(dxAt, static_cast<std::uint64_t>(length) * 2)) {
        t.dx.reserve(static_cast<std::size_t>(length));
        for (std::int64_t i = 0; i < length; ++i)
            t.dx.push_back(r.i16(dxAt + 2 * static_cast<std::uint64_t>(i)));
    }
    canvas.drawText(t);
}

void playPatternBrush(MetafileCanvas& canvas, const RecordBytes& r)
{
    juce::Image image;
    if (const auto ref = locateDib(r, 10))
        image = decodeDibBitmap(r, *ref);
    canvas.createObject(MetafileBrush{false, averageColour(image)});
}

struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double unitsPerInch = 96;
};

// Walks the records from `start` up to the first malformed one or the end record, handing each
// record's function and bytes to `visit` until it answers false. The scans before playing read
// only a few leading records, so they stop early; the player keeps its own loop.
template <typename Visit>
void walkRecords(const RecordBytes& file, std::size_t start, Visit&& visit)
{
    std::size_t pos = start;
    for (std::uint32_t n = 0; n < kMaxRecords && file.size() - pos >= 6; ++n) {
        const std::uint64_t words = file.u32(pos);
        const std::uint16_t function = file.u16(pos + 4);
        if (words < 3 || words * 2 > file.size() - pos || function == 0)
            return;
        if (!visit(function, RecordBytes(file.data() + pos, static_cast<std::size_t>(words * 2))))
            return;
        pos += static_cast<std::size_t>(words * 2);
    }
}

// Without a placeable header the picture's extent comes from the first SETMAPMODE and
// SETWINDOWEXT, and the origin from the SETWINDOWORG records met before both were seen.
Bounds scanBounds(const RecordBytes& file, std::size_t start)
{
    std::int32_t mapMode = 1;
    double extX = 96, extY = 96, orgX = 0, orgY = 0;
    bool haveMode = false, haveExt = false;
    walkRecords(file, start, [&](std::uint16_t function, const RecordBytes& r) {
        if (function == 0x0103 && !haveMode) {
            mapMode = r.u16(6);
            haveMode = true;
        } else if (function == 0x020C && !haveExt) {
            extX = std::fabs(xAt(r, 6));
            extY = std::fabs(yAt(r, 6));
            haveExt = true;
        } else if (function == 0x020B) {
            orgX = xAt(r, 6);
            orgY = yAt(r, 6);
        }
        return !(haveMode && haveExt);
    });
    Bounds b{orgX, orgY, orgX + extX, orgY + extY, 96};
    switch (mapMode) {
    case kMmLoMetric: b.unitsPerInch = 254; break;
    case kMmHiMetric: b.unitsPerInch = 2540; break;
    case kMmLoEnglish: b.unitsPerInch = 100; break;
    case kMmHiEnglish: b.unitsPerInch = 1000; break;
    case kMmTwips: b.unitsPerInch = 1440; break;
    default: break;
    }
    return b;
}

// Whether the records set their own window extent and leave the map mode and the viewport to
// the reader. Played as MM_TEXT such a window would be ignored, and a picture drawn in it (often
// upside down, by a negative extent) would miss the placeable bounds entirely; the format's
// readers map that window onto the bounds instead.
bool setsOwnWindow(const RecordBytes& file, std::size_t start)
{
    bool window = false, leftToReader = true;
    walkRecords(file, start, [&](std::uint16_t function, const RecordBytes&) {
        if (function == 0x0103 || function == 0x020E || function == 0x0412) {
            leftToReader = false;
            return false;
        }
        window = window || function == 0x020C;
        return true;
    });
    return window && leftToReader;
}

} // namespace

bool hasWmfHeader(const std::uint8_t* data, std::size_t size)
{
    const RecordBytes b(data, size);
    if (size >= kPlaceableSize && b.u32(0) == kPlaceableKey)
        return true;
    return validMetaHeader(b, 0);
}

bool isWmf(const std::uint8_t* data, std::size_t size) { return data != nullptr && hasWmfHeader(data, size); }

juce::Image renderWmf(const std::uint8_t* data, std::size_t size, MetafileStats& stats,
                      const std::optional<BoxPixels>& box)
{
    if (!isWmf(data, size))
        return {};
    const RecordBytes file(data, size);
    const bool placeable = size >= kPlaceableSize && file.u32(0) == kPlaceableKey;
    const std::size_t headerAt = placeable ? kPlaceableSize : 0;
    if (!validMetaHeader(file, headerAt))
        return {};
    const std::uint32_t handleCount = file.u16(headerAt + 10);
    const std::size_t recordsAt = headerAt + kHeaderSize;

    Bounds bounds;
    if (placeable) {
        bounds = {double(file.i16(6)), double(file.i16(8)), double(file.i16(10)), double(file.i16(12)),
                  file.u16(14) == 0 ? 1440.0 : double(file.u16(14))};
    } else {
        bounds = scanBounds(file, recordsAt);
    }
    const double left = std::min(bounds.x0, bounds.x1);
    const double top = std::min(bounds.y0, bounds.y1);
    const double width = std::fabs(bounds.x1 - bounds.x0);
    const double height = std::fabs(bounds.y1 - bounds.y0);
    if (!(width > 0) || !(height > 0))
        return {};
    const double width96 = width / bounds.unitsPerInch * 96;
    const double height96 = height / bounds.unitsPerInch * 96;
    const auto imageSize = metafileImageSize(width96, height96, box);
    if (!imageSize)
        return {};
    const auto [iw, ih] = *imageSize;
    const double sx = iw / width96;
    const double sy = ih / height96;

    juce::Image image(juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
    bool drew = false;
    {
        MetafileCanvas canvas(image, juce::AffineTransform::scale(static_cast<float>(sx), static_cast<float>(sy)), kPxPerMm96,
                              kPxPerMm96, 96 / bounds.unitsPerInch, std::max(sx, 1.0), handleCount == 0 ? 1 : handleCount);
        canvas.state.windowOrg = {left, top};
        canvas.state.windowExt = {width, height};
        canvas.state.viewportExt = {width96, height96};
        // Until the records move the window this maps as MM_TEXT does.
        if (placeable && setsOwnWindow(file, recordsAt))
            canvas.state.mapMode = kMmAnisotropic;
        WmfPlayer player(&canvas, &stats);
        std::size_t pos = recordsAt;
        while (size - pos >= 6) {
            const std::uint64_t words = file.u32(pos);
            const std::uint16_t function = file.u16(pos + 4);
            if (words < 3 || words * 2 > size - pos)
                break;
            if (++stats.records > kMaxRecords)
                break;
            player.playWmfRecord(RecordBytes(data + pos, static_cast<std::size_t>(words * 2)), function,
                                 static_cast<std::uint32_t>(words));
            if (function == 0 || canvas.stopped)
                break;
            pos += static_cast<std::size_t>(words * 2);
        }
        drew = canvas.drewSomething;
    }
    if (!drew)
        return {};
    image.getProperties()->set("originalImageHadAlpha", true);
    return image;
}

juce::Image wmfToImage(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box)
{
    MetafileStats stats;
    return renderWmf(bytes.data(), bytes.size(), stats, box);
}

void WmfPlayer::playWmfRecord(const RecordBytes& r, std::uint16_t function, std::uint32_t sizeWords)
{
    MetafileCanvas& c = *canvas_;
    DcState& s = c.state;
    if (!io::isKnownWmfFunction(function)) {
        ++stats_->unsupported;
        return;
    }
    if (io::isWmfDrawingFunction(function))
        ++stats_->drawing;

    switch (function) {
    case 0x001E: c.saveDc(); break;
    case 0x00F7: c.createObject(PlaceholderObject{}); break;
    case 0x0102: s.backgroundMode = r.u16(6); break;
    case 0x0103: s.mapMode = r.u16(6); break;
    case 0x0106: s.polyFillMode = r.u16(6); break;
    case 0x0127: c.restoreDc(r.i16(6)); break;
    case 0x012D: c.selectObject(r.u16(6)); break;
    case 0x012E: s.textAlign = r.u16(6); break;
    case 0x0142: playPatternBrush(c, r); break;
    case 0x01F0: c.deleteObject(r.u16(6)); break;
    case 0x01F9: c.createObject(PlaceholderObject{}); break;
    case 0x0201: s.backgroundColour = r.colorRef(6); break;
    case 0x0209: s.textColour = r.colorRef(6); break;
    case 0x020B: s.windowOrg = {xAt(r, 6), yAt(r, 6)}; break;
    case 0x020C: s.windowExt = {xAt(r, 6), yAt(r, 6)}; break;
    case 0x020D: s.viewportOrg = {xAt(r, 6), yAt(r, 6)}; break;
    case 0x020E: s.viewportExt = {xAt(r, 6), yAt(r, 6)}; break;
    case 0x020F:
        s.windowOrg.x += xAt(r, 6);
        s.windowOrg.y += yAt(r, 6);
        break;
    case 0x0211:
        s.viewportOrg.x += xAt(r, 6);
        s.viewportOrg.y += yAt(r, 6);
        break;
    case 0x0213: c.lineTo(xAt(r, 6), yAt(r, 6)); break;
    case 0x0214: c.moveTo(xAt(r, 6), yAt(r, 6)); break;
    case 0x02FA: {
        MetafilePen pen;
        pen.style = r.u16(6);
        pen.width = r.i16(8);
        pen.colour = r.colorRef(12);
        pen.null = (pen.style & 0xF) == kPsNull;
        c.createObject(pen);
        break;
    }
    case 0x02FB: c.createObject(fontFromLogFont(r.from(6), false)); break;
    case 0x02FC: c.createObject(MetafileBrush{r.u16(6) == 1, r.colorRef(8)}); break;
    case 0x0324: c.drawPoly(readPoints(r, 8, r.u16(6)), true, false, false); break;
    case 0x0325: c.drawPoly(readPoints(r, 8, r.u16(6)), false, false, false); break;
    case 0x0410: MetafileCanvas::scaleExtent(s.windowExt, r.i16(12), r.i16(10), r.i16(8), r.i16(6)); break;
    case 0x0412: MetafileCanvas::scaleExtent(s.viewportExt, r.i16(12), r.i16(10), r.i16(8), r.i16(6)); break;
    case 0x0415: c.excludeClipRect(rectAt(r, 6)); break;
    case 0x0416: c.intersectClipRect(rectAt(r, 6)); break;
    case 0x0418: c.drawEllipse(rectAt(r, 6)); break;
    case 0x041B: c.drawRectangle(rectAt(r, 6)); break;
    case 0x041F: c.setPixel(r.i16(12), r.i16(10), r.colorRef(6)); break;
    case 0x0521: playTextOut(c, r); break;
    case 0x0538: playPolyPolygon(c, r); break;
    case 0x061C: c.drawRoundRect(rectAt(r, 10), r.i16(8), r.i16(6)); break;
    case 0x061D: {
        const double x = r.i16(16), y = r.i16(14), w = r.i16(12), h = r.i16(10);
        const std::uint32_t rop = r.u32(6);
        FillSpec spec;
        if (rop == kRopBlackness)
            spec = {juce::Colour(0xff000000), true};
        else if (rop == kRopWhiteness)
            spec = {juce::Colour(0xffffffff), true};
        c.fillRect({x, y, x + w, y + h}, spec);
        break;
    }
    case 0x0817:
    case 0x081A:
    case 0x0830: {
        const ArcKind kind = function == 0x0817 ? ArcKind::Arc : function == 0x081A ? ArcKind::Pie : ArcKind::Chord;
        c.drawArc(kind, rectAt(r, 14), r.i16(12), r.i16(10), r.i16(8), r.i16(6));
        break;
    }
    case 0x0940:
    case 0x0B41:
    case 0x0F43: playDibBlt(c, r, readWmfBlt(r, function, sizeWords)); break;
    case 0x0A32: playExtTextOut(c, r); break;
    default: break; // EOF and the records that change nothing drawn
    }
}

} // namespace nolvar::media
