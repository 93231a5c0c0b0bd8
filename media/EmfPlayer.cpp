#include "media/EmfPlayer.h"

#include "media/MetafileBitmaps.h"
#include "media/MetafileText.h"

#include <algorithm>
#include <cmath>

namespace nolvar::media {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;     // " EMF"
constexpr std::uint32_t kEmfPlusIdentifier = 0x2B464D45; // "EMF+"
constexpr double kPxPerMm96 = 3.7795275590551185;
constexpr std::uint32_t kEmfEof = 14;

bool isUnsupported(std::uint32_t type)
{
    switch (type) {
    case 0: case 53: case 69: case 71: case 72: case 73: case 74: case 78: case 79: case 96: case 97:
    case 102: case 103: case 104: case 105: case 106: case 107: case 109: case 110: case 111: case 117: case 119:
        return true;
    default: return type > 122;
    }
}

bool isDrawing(std::uint32_t type)
{
    return (type >= 2 && type <= 8) || type == 15 || (type >= 41 && type <= 47) || type == 54 || type == 55
        || (type >= 62 && type <= 64) || type == 76 || type == 77 || type == 80 || type == 81
        || (type >= 83 && type <= 91) || type == 108 || type == 114 || type == 116 || type == 118;
}

LogicalRect rectAt(const RecordBytes& r, std::uint64_t o)
{
    return {double(r.i32(o)), double(r.i32(o + 4)), double(r.i32(o + 8)), double(r.i32(o + 12))};
}

Point2 pointAt(const RecordBytes& r, std::uint64_t o) { return {double(r.i32(o)), double(r.i32(o + 4))}; }

// Points of count pairs from offset: int32 pairs, or int16 pairs in the compact records. An
// empty list when they do not fit.
std::vector<Point2> readPoints(const RecordBytes& r, std::uint64_t offset, std::uint64_t count, bool compact)
{
    const std::uint64_t size = compact ? 4 : 8;
    std::vector<Point2> points;
    if (count == 0 || !r.has(offset, count * size))
        return points;
    points.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t o = offset + i * size;
        if (compact)
            points.push_back({double(r.i16(o)), double(r.i16(o + 2))});
        else
            points.push_back({double(r.i32(o)), double(r.i32(o + 4))});
    }
    return points;
}

void playPoly(MetafileCanvas& canvas, const RecordBytes& r, bool compact, bool polygon, bool bezier, bool fromCurrent)
{
    const auto points = readPoints(r, 28, r.u32(24), compact);
    canvas.drawPoly(points, polygon, bezier, fromCurrent);
}

void playPolyPoly(MetafileCanvas& canvas, const RecordBytes& r, bool compact, bool closed)
{
    const std::uint64_t polygons = r.u32(24);
    const std::uint64_t total = r.u32(28);
    if (polygons == 0 || total == 0 || !r.has(32, polygons * 4))
        return;
    const auto points = readPoints(r, 32 + polygons * 4, total, compact);
    if (points.empty())
        return;
    std::vector<std::uint32_t> counts;
    counts.reserve(static_cast<std::size_t>(polygons));
    for (std::uint64_t i = 0; i < polygons; ++i)
        counts.push_back(r.u32(32 + 4 * i));
    canvas.drawPolyPolygon(counts, points, closed);
}

void createPen(MetafileCanvas& canvas, const RecordBytes& r)
{
    if (r.size() < 28)
        return;
    MetafilePen pen;
    pen.style = static_cast<std::int32_t>(r.u32(12));
    pen.width = r.i32(16);
    pen.colour = r.colorRef(24);
    pen.null = (pen.style & 0xF) == kPsNull;
    canvas.createObjectAt(r.u32(8), pen);
}

void extCreatePen(MetafileCanvas& canvas, const RecordBytes& r)
{
    if (r.size() < 52)
        return;
    MetafilePen pen;
    pen.style = static_cast<std::int32_t>(r.u32(28));
    pen.width = r.u32(32);
    const std::uint32_t brushStyle = r.u32(36);
    pen.colour = r.colorRef(40);
    pen.null = (pen.style & 0xF) == kPsNull || brushStyle == 1;
    const std::uint64_t entries = r.u32(48);
    if ((pen.style & 0xF) == kPsUserStyle && entries >= 1 && entries <= 64 && r.has(52, entries * 4))
        for (std::uint64_t i = 0; i < entries; ++i)
            pen.dashes.push_back(r.u32(52 + 4 * i));
    canvas.createObjectAt(r.u32(8), pen);
}

void createBrush(MetafileCanvas& canvas, const RecordBytes& r)
{
    if (r.size() < 24)
        return;
    canvas.createObjectAt(r.u32(8), MetafileBrush{r.u32(12) == 1, r.colorRef(16)});
}

} // namespace

bool hasEmfHeader(const std::uint8_t* data, std::size_t size)
{
    const RecordBytes b(data, size);
    return size >= 88 && b.u32(0) == 1 && b.u32(40) == kEmfSignature;
}

bool isEmf(const std::uint8_t* data, std::size_t size) { return data != nullptr && hasEmfHeader(data, size); }

juce::Image renderEmf(const std::uint8_t* data, std::size_t size, MetafileStats& stats,
                      const std::optional<BoxPixels>& box)
{
    if (!isEmf(data, size))
        return {};
    const RecordBytes file(data, size);
    const std::uint32_t headerSize = file.u32(4);
    if (headerSize < 88 || headerSize % 4 != 0 || headerSize > size)
        return {};

    const auto resolution = [](std::int32_t device, std::int32_t mm) {
        return device > 0 && mm > 0 ? double(device) / double(mm) : kPxPerMm96;
    };
    const double pxPerMmX = resolution(file.i32(72), file.i32(80));
    const double pxPerMmY = resolution(file.i32(76), file.i32(84));

    // The frame (0.01 mm) when it has an area, else the inclusive device bounds.
    const double frameW = (double(file.i32(32)) - double(file.i32(24))) / 100;
    const double frameH = (double(file.i32(36)) - double(file.i32(28))) / 100;
    double widthDev = 0, heightDev = 0, originX = 0, originY = 0, widthMm = 0, heightMm = 0;
    if (frameW > 0 && frameH > 0) {
        widthMm = frameW;
        heightMm = frameH;
        widthDev = frameW * pxPerMmX;
        heightDev = frameH * pxPerMmY;
        originX = double(file.i32(24)) / 100 * pxPerMmX;
        originY = double(file.i32(28)) / 100 * pxPerMmY;
    } else {
        originX = file.i32(8);
        originY = file.i32(12);
        widthDev = double(file.i32(16)) - double(file.i32(8)) + 1;
        heightDev = double(file.i32(20)) - double(file.i32(12)) + 1;
        if (widthDev <= 0 || heightDev <= 0)
            return {};
        widthMm = widthDev / pxPerMmX;
        heightMm = heightDev / pxPerMmY;
    }
    const double width96 = widthMm * kPxPerMm96;
    const double height96 = heightMm * kPxPerMm96;
    const auto imageSize = metafileImageSize(width96, height96, box);
    if (!imageSize)
        return {};
    const auto [iw, ih] = *imageSize;
    const double sx = iw / widthDev;
    const double sy = ih / heightDev;
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return {};
    const auto deviceToImage = juce::AffineTransform::translation(static_cast<float>(-originX), static_cast<float>(-originY))
                                   .scaled(static_cast<float>(sx), static_cast<float>(sy));

    juce::Image image(juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
    bool drew = false;
    {
        const std::uint32_t handles = file.u16(56);
        MetafileCanvas canvas(image, deviceToImage, pxPerMmX, pxPerMmY, 1.0, std::max(iw / width96, 1.0),
                              handles == 0 ? 1 : handles);
        EmfPlayer player(&canvas, &stats);
        std::size_t pos = 0;
        while (size - pos >= 8) {
            const std::uint32_t type = file.u32(pos);
            const std::uint32_t recordSize = file.u32(pos + 4);
            if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - pos)
                break;
            if (++stats.records > kMaxRecords)
                break;
            player.playEmfRecord(RecordBytes(data + pos, recordSize), type);
            if (type == kEmfEof || canvas.stopped)
                break;
            pos += recordSize;
        }
        drew = canvas.drewSomething;
    }
    if (!drew)
        return {};
    image.getProperties()->set("originalImageHadAlpha", true);
    return image;
}

juce::Image emfToImage(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box)
{
    MetafileStats stats;
    return renderEmf(bytes.data(), bytes.size(), stats, box);
}

void EmfPlayer::playEmfRecord(const RecordBytes& r, std::uint32_t type)
{
    MetafileCanvas& c = *canvas_;
    DcState& s = c.state;
    if (isUnsupported(type)) {
        ++stats_->unsupported;
        return;
    }
    if (isDrawing(type))
        ++stats_->drawing;

    switch (type) {
    case 2: playPoly(c, r, false, false, true, false); break;
    case 85: playPoly(c, r, true, false, true, false); break;
    case 3: playPoly(c, r, false, true, false, false); break;
    case 86: playPoly(c, r, true, true, false, false); break;
    case 4: playPoly(c, r, false, false, false, false); break;
    case 87: playPoly(c, r, true, false, false, false); break;
    case 5: playPoly(c, r, false, false, true, true); break;
    case 88: playPoly(c, r, true, false, true, true); break;
    case 6: playPoly(c, r, false, false, false, true); break;
    case 89: playPoly(c, r, true, false, false, true); break;
    case 7: playPolyPoly(c, r, false, false); break;
    case 90: playPolyPoly(c, r, true, false); break;
    case 8: playPolyPoly(c, r, false, true); break;
    case 91: playPolyPoly(c, r, true, true); break;
    case 9: s.windowExt = pointAt(r, 8); break;
    case 10: s.windowOrg = pointAt(r, 8); break;
    case 11: s.viewportExt = pointAt(r, 8); break;
    case 12: s.viewportOrg = pointAt(r, 8); break;
    case 15: c.setPixel(r.i32(8), r.i32(12), r.colorRef(16)); break;
    case 17: s.mapMode = static_cast<std::int32_t>(r.u32(8)); break;
    case 18: s.backgroundMode = static_cast<std::int32_t>(r.u32(8)); break;
    case 19: s.polyFillMode = static_cast<std::int32_t>(r.u32(8)); break;
    case 22: s.textAlign = static_cast<std::int32_t>(r.u32(8)); break;
    case 24: s.textColour = r.colorRef(8); break;
    case 25: s.backgroundColour = r.colorRef(8); break;
    case 27: c.moveTo(r.i32(8), r.i32(12)); break;
    case 29: c.excludeClipRect(rectAt(r, 8)); break;
    case 30: c.intersectClipRect(rectAt(r, 8)); break;
    case 31: MetafileCanvas::scaleExtent(s.viewportExt, r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case 32: MetafileCanvas::scaleExtent(s.windowExt, r.i32(8), r.i32(12), r.i32(16), r.i32(20)); break;
    case 33: c.saveDc(); break;
    case 34: c.restoreDc(r.i32(8)); break;
    case 35: c.setWorldTransform(r, 8); break;
    case 36: c.modifyWorldTransform(r, 8, r.u32(32)); break;
    case 37: {
        const std::uint32_t index = r.u32(8);
        if (index & 0x80000000u)
            c.selectStockObject(index);
        else
            c.selectObject(index);
        break;
    }
    case 38: createPen(c, r); break;
    case 39: createBrush(c, r); break;
    case 40: c.deleteObject(r.u32(8)); break;
    case 41: c.angleArc(r.i32(8), r.i32(12), r.u32(16), r.f32(20), r.f32(24)); break;
    case 42: c.drawEllipse(rectAt(r, 8)); break;
    case 43: c.drawRectangle(rectAt(r, 8)); break;
    case 44: c.drawRoundRect(rectAt(r, 8), r.i32(24), r.i32(28)); break;
    case 45:
    case 46:
    case 47:
    case 55: {
        const ArcKind kind = type == 45 ? ArcKind::Arc : type == 46 ? ArcKind::Chord : type == 47 ? ArcKind::Pie : ArcKind::ArcTo;
        c.drawArc(kind, rectAt(r, 8), r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        break;
    }
    case 49: c.createObjectAt(r.u32(8), PlaceholderObject{}); break;
    case 54: c.lineTo(r.i32(8), r.i32(12)); break;
    case 57: s.arcDirection = static_cast<std::int32_t>(r.u32(8)); break;
    case 59: c.beginPath(); break;
    case 60: c.endPath(); break;
    case 61: c.closeFigure(); break;
    case 62: c.fillPath(); break;
    case 63: c.strokeAndFillPath(); break;
    case 64: c.strokePath(); break;
    case 67: c.selectClipPath(r.u32(8)); break;
    case 68: c.abortPath(); break;
    case 70:
        if (r.u32(8) >= 4 && r.u32(12) == kEmfPlusIdentifier)
            stats_->emfPlus = true;
        break;
    case 75:
        if (r.u32(12) == 5 && r.u32(8) == 0)
            c.resetClip();
        break;
    case 76:
    case 77:
    case 114:
    case 116: playBlt(c, r, type); break;
    case 80: playSetDiBitsToDevice(c, r); break;
    case 81: playStretchDiBits(c, r); break;
    case 82: playCreateFont(c, r); break;
    case 83: playExtTextOut(c, r, false); break;
    case 84: playExtTextOut(c, r, true); break;
    case 93:
    case 94: playEmfPatternBrush(c, r); break;
    case 95: extCreatePen(c, r); break;
    case 108: playSmallTextOut(c, r); break;
    case 118: c.gradientFill(r); break;
    default: break; // header, EOF and the records that change nothing drawn
    }
}

} // namespace nolvar::media
