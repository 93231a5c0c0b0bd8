/*
 * Turns EMF text and font records into glyph outlines filled on a MetafileCanvas. The play
 * functions check a record's size and text range, decode the string to UTF-16 and hand a
 * MetafileText to drawText, while font records pass through fontFromLogFont into the canvas's
 * objects. drawText takes font, alignment, colours and current position from the canvas state, so
 * the records that set them have to be played first. It lays the text out in pixels along a level
 * baseline, and one transform at the end turns it and moves it to the reference point.
 */
#include "media/MetafileText.h"

#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/ShapingTypeface.h"

#include <algorithm>
#include <cmath>

namespace nolvar::media {

namespace {

// One byte gives exactly one unit, NUL included, so advances stored per character keep matching
// the decoded text.
char16_t ansiUnit(std::uint8_t b)
{
    if (b == 0)
        return u' ';
    return static_cast<char16_t>(core::windows1252ToUnicode(b));
}

// UTF-16 units with unpaired surrogates made spaces: the text stays well-formed for shaping,
// and every unit keeps its place so that per-unit advances still line up.
std::u16string pairedOnly(std::u16string units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A valid pair is stepped over whole, so a surrogate that reaches the test below stands
        // alone: D83D 0041 becomes a space and 'A'.
        if (core::isHighSurrogate(units[i]) && i + 1 < units.size() && core::isLowSurrogate(units[i + 1])) {
            ++i;
            continue;
        }
        if (core::isSurrogate(units[i]))
            units[i] = u' ';
    }
    return units;
}

juce::String toJuce(const std::u16string& text)
{
    const std::string utf8 = core::utf16ToUtf8(text);
    return juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
}

bool textFits(const RecordBytes& record, std::uint64_t offset, std::uint64_t count, std::uint64_t unitSize)
{
    // The count is limited before it is multiplied, so the range asked for is at most 8192 bytes.
    // A count of zero fails too, and the callers then draw nothing.
    return count >= 1 && count <= kMaxTextLength && record.has(offset, count * unitSize);
}

} // namespace

std::u16string decodeAnsi(const RecordBytes& record, std::uint64_t offset, std::uint64_t count)
{
    std::u16string out;
    // Only the reservation is capped. The loop still appends `count` units, so a caller has to
    // bound the count first, as textFits does.
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxTextLength)));
    for (std::uint64_t i = 0; i < count; ++i)
        out.push_back(record.has(offset + i, 1) ? ansiUnit(record.u8(offset + i)) : u' ');
    return out;
}

std::u16string decodeUtf16(const RecordBytes& record, std::uint64_t offset, std::uint64_t count)
{
    std::u16string units;
    units.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxTextLength)));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t o = offset + 2 * i;
        // A last unit with only one of its two bytes inside the record fails this test and becomes
        // a space.
        const char16_t u = record.has(o, 2) ? static_cast<char16_t>(record.u16(o)) : u' ';
        units.push_back(u == 0 ? u' ' : u);
    }
    return pairedOnly(std::move(units));
}

// `lf` has to start at the LOGFONT itself, since the offsets count from there. The wide form has
// 32-bit numbers and its face at byte 28, the other 16-bit numbers and its face at byte 18. A
// record too short for the weight keeps MetafileFont's default.
MetafileFont fontFromLogFont(const RecordBytes& lf, bool wide)
{
    MetafileFont font;
    std::u16string face;
    double escapement = 0;
    if (wide) {
        font.height = lf.i32(0);
        escapement = lf.i32(8);
        if (lf.has(16, 4))
            font.weight = lf.i32(16);
        font.italic = lf.u8(20) != 0;
        font.underline = lf.u8(21) != 0;
        font.strikeOut = lf.u8(22) != 0;
        // The face field is 32 units, bytes 28 to 91. Reading ends at a NUL, the end of the field
        // or the end of the record, so a name without terminator is still taken.
        for (std::uint64_t o = 28; o + 2 <= 92 && lf.has(o, 2); o += 2) {
            const char16_t u = static_cast<char16_t>(lf.u16(o));
            if (u == 0)
                break;
            face.push_back(u);
        }
        face = pairedOnly(std::move(face));
    } else {
        font.height = lf.i16(0);
        escapement = lf.i16(4);
        if (lf.has(8, 2))
            font.weight = lf.i16(8);
        font.italic = lf.u8(10) != 0;
        font.underline = lf.u8(11) != 0;
        font.strikeOut = lf.u8(12) != 0;
        for (std::uint64_t o = 18; o < 18 + 32 && lf.has(o, 1); ++o) {
            const std::uint8_t b = lf.u8(o);
            if (b == 0)
                break;
            face.push_back(ansiUnit(b));
        }
    }
    // Escapement is stored in tenths of a degree: 900 becomes 90.0, the degrees that drawText
    // expects.
    font.escapement = std::isfinite(escapement / 10) ? escapement / 10 : 0.0;
    font.face = toJuce(face).trim();
    return font;
}

// Works in two steps: a font of the wanted height is fetched to learn its ascent and descent per
// em, then the em size is derived from those ratios. `heightScale` converts logical heights to
// pixels.
TextFont MetafileCanvas::makeFont(double heightScale)
{
    if (!measurer_)
        measurer_ = std::make_unique<fonts::JuceMeasurer>();
    TextFont out;
    const std::string requested = state.fontFace.isEmpty() ? std::string("sans-serif") : state.fontFace.toStdString();
    out.family = measurer_->resolveFamily(requested);
    out.bold = state.fontWeight >= 600;
    out.italic = state.fontItalic;

    // Zero height, or one that scales to no finite number, falls back to 12 times pixelScale. This
    // has to come before the clamp, which would let a NaN through.
    double h = std::fabs(state.fontHeight) * heightScale;
    if (state.fontHeight == 0 || !std::isfinite(h))
        h = pixelScale * 12;
    h = std::clamp(h, 1.0, 2048.0);

    fonts::FontSpec spec;
    spec.family = out.family;
    spec.sizePx = h;
    spec.bold = out.bold;
    spec.italic = out.italic;
    const juce::Font font = measurer_->fontFor(spec);
    // These ratios stand only when the typeface is not a ShapingTypeface and the font reports no
    // height.
    double ascentPerEm = 0.8;
    double descentPerEm = 0.2;
    if (auto* typeface = dynamic_cast<fonts::ShapingTypeface*>(font.getTypefacePtr().get())) {
        ascentPerEm = typeface->ascentPerEm();
        descentPerEm = typeface->descentPerEm();
    } else if (font.getHeight() > 0) {
        ascentPerEm = font.getAscent() / font.getHeight();
        descentPerEm = font.getDescent() / font.getHeight();
    }
    // With ratios 0.9 and 0.35 the cell is 1.25 em, so a height of 20 at scale 1 gives an em of
    // 16, ascent 14.4 and descent 5.6. A height of -20 gives an em of 20.
    const double cellPerEm = ascentPerEm + descentPerEm;
    // A positive LOGFONT height is the cell height (ascent + descent), a negative one the em size.
    out.emPx = state.fontHeight >= 0 && cellPerEm > 0 && std::isfinite(cellPerEm) ? h / cellPerEm : h;
    out.ascent = out.emPx * ascentPerEm;
    out.descent = out.emPx * descentPerEm;
    return out;
}

void MetafileCanvas::drawText(const MetafileText& t)
{
    // The work is charged before any shaping, by text length, and a refused charge drops the text.
    if (t.text.empty() || !chargeWork(32 * static_cast<std::uint64_t>(t.text.size())))
        return;
    const juce::AffineTransform T = fullTransform();
    // The lengths of the transformed unit vectors give the scale of each axis whatever the
    // rotation: a quarter turn with doubling has mat00 = 0 and mat10 = 2, so sx is 2.
    const double sx = std::hypot(double(T.mat00), double(T.mat10));
    const double sy = std::hypot(double(T.mat01), double(T.mat11));
    // Written as !(sx > 0) so that NaN is refused as well. sx is a divisor further down.
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy))
        return;
    // Has to precede the shaping below, because makeFont creates measurer_ on first use.
    const TextFont font = makeFont(sy);

    fonts::FontSpec spec;
    spec.family = font.family;
    spec.sizePx = font.emPx;
    spec.bold = font.bold;
    spec.italic = font.italic;
    spec.requestedFamily = state.fontFace.isEmpty() ? std::string() : state.fontFace.toStdString();
    const auto shaped = measurer_->shapeWithSpec(t.text, spec);

    // Glyphs in the order of the text's code points; with advances given, each code point sits
    // at the running sum of the advances of the units before it.
    std::vector<juce::PositionedGlyph> glyphs;
    glyphs.reserve(shaped->glyphs.size());
    for (const auto& g : shaped->glyphs)
        glyphs.push_back(shaped->positioned(g));
    double width = shaped->width;
    if (!t.dx.empty()) {
        std::vector<double> starts;
        double advance = 0;
        std::size_t unit = 0;
        while (unit < t.text.size()) {
            starts.push_back(advance);
            // A surrogate pair gets one start but uses up two advances. At scale 1, 'A', a pair
            // and 'B' with advances 10, 5, 0, 8 start at 0, 10 and 15, and the width is 23.
            const std::size_t n = core::isHighSurrogate(t.text[unit]) && unit + 1 < t.text.size() ? 2 : 1;
            for (std::size_t k = 0; k < n; ++k, ++unit)
                if (unit < t.dx.size())
                    advance += sx * t.dx[unit];
        }
        // Ligatures and the like make the counts differ. Starts can't be matched to glyphs then,
        // so the shaped positions stay, though the width below still comes from the advances.
        if (starts.size() == glyphs.size())
            for (std::size_t i = 0; i < glyphs.size(); ++i)
                glyphs[i].moveBy(static_cast<float>(starts[i] - glyphs[i].getLeft()), 0.0f);
        width = advance;
    }

    const std::int32_t align = state.textAlign;
    double offX = 0;
    // The centre value 6 contains the right-align bit 2, so the whole mask is compared; testing
    // the bit alone would take centred text for right-aligned. Baseline and bottom overlap in the
    // same way below.
    if ((align & kTaCenter) == kTaCenter)
        offX = -width / 2;
    else if ((align & kTaCenter) == kTaRight)
        offX = -width;
    // Offsets run from the reference point down to the baseline. By default the point is at the
    // top of the text, so the baseline lies one ascent below it.
    double offY = font.ascent;
    if ((align & kTaBaseline) == kTaBaseline)
        offY = 0;
    else if ((align & kTaBaseline) == kTaBottom)
        offY = -font.descent;

    Point2 reference{t.x, t.y};
    if (align & kTaUpdateCp) {
        reference = state.currentPos;
        // The width is in pixels and the position in logical units: 50 pixels at sx = 2 move it by
        // 25. This happens before the bounds checks, so following text moves on even if this one
        // is not drawn.
        state.currentPos.x += width / sx;
    }
    const juce::Point<float> origin = mapPoint(reference.x, reference.y, T);
    // Escapement turns counter-clockwise, but a positive JUCE rotation is clockwise with y
    // pointing down, hence the minus: 90 degrees makes level text run upwards.
    const double angle = std::atan2(double(T.mat10), double(T.mat00)) - state.fontEscapement * 3.14159265358979323846 / 180;
    // The alignment offset comes before the rotation, so it follows the turned baseline and the
    // text pivots on the reference point.
    const juce::AffineTransform glyphTransform = juce::AffineTransform::translation(static_cast<float>(offX), static_cast<float>(offY))
                                                     .rotated(static_cast<float>(angle))
                                                     .translated(origin);

    juce::Path outline;
    for (const auto& g : glyphs)
        g.createPath(outline);
    const double thickness = std::max(1.0, (font.ascent + font.descent) / 14);
    if (state.fontUnderline)
        outline.addRectangle(0.0f, static_cast<float>(0.3 * font.descent), static_cast<float>(width),
                             static_cast<float>(thickness));
    if (state.fontStrikeOut)
        outline.addRectangle(0.0f, static_cast<float>(-0.3 * font.ascent - thickness / 2), static_cast<float>(width),
                             static_cast<float>(thickness));
    outline.applyTransform(glyphTransform);
    // Checked after the transform, on the outline as it will be filled, and before saveState, so
    // that this return leaves no saved state behind.
    if (!isSaneBounds(outline) || !chargeArea(outline.getBounds(), 1.0) || !isScanConvertible(outline))
        return;

    graphics->saveState();
    if (applyClip()) {
        const LogicalRect r = t.rect.normalised();
        // The clip is set before the backgrounds are filled, so it confines them as well as the
        // glyphs.
        if (t.hasRect && (t.options & kEtoClipped)) {
            const juce::Path clip = rectPath(r.left, r.top, r.right, r.bottom);
            if (isSaneBounds(clip))
                graphics->reduceClipRegion(clip, juce::AffineTransform());
        }
        // An opaque rectangle takes the place of the background mode's box, which covers only the
        // text's own cell. Either is filled before the glyphs, or it would hide them.
        if (t.hasRect && (t.options & kEtoOpaque)) {
            const juce::Path box = rectPath(r.left, r.top, r.right, r.bottom);
            if (isSaneBounds(box)) {
                graphics->setColour(state.backgroundColour);
                graphics->fillPath(box);
            }
        } else if (state.backgroundMode == 2) {
            juce::Path box;
            box.addRectangle(0.0f, static_cast<float>(-font.ascent), static_cast<float>(width),
                             static_cast<float>(font.ascent + font.descent));
            box.applyTransform(glyphTransform);
            graphics->setColour(state.backgroundColour);
            graphics->fillPath(box);
        }
        graphics->setColour(state.textColour);
        graphics->fillPath(outline);
        drewSomething = true;
    }
    graphics->restoreState();
}

void playExtTextOut(MetafileCanvas& canvas, const RecordBytes& record, bool wide)
{
    // The fixed fields end with the advance offset at bytes 72 to 75.
    if (record.size() < 76)
        return;
    const std::uint64_t count = record.u32(44);
    const std::uint64_t offString = record.u32(48);
    const std::int32_t options = record.i32(52);
    // Such text holds glyph numbers of a particular font, not characters, so it can't be decoded
    // and shaped.
    if (options & kEtoGlyphIndex)
        return;
    if (!textFits(record, offString, count, wide ? 2 : 1))
        return;
    MetafileText t;
    t.x = record.i32(36);
    t.y = record.i32(40);
    t.options = options;
    t.rect = {double(record.i32(56)), double(record.i32(60)), double(record.i32(64)), double(record.i32(68))};
    t.hasRect = true;
    t.text = wide ? decodeUtf16(record, offString, count) : decodeAnsi(record, offString, count);
    const std::uint64_t offDx = record.u32(72);
    // With kEtoPdy each entry is a pair of x and y advances. Only x is read and the stride steps
    // over y, so the third x advance is at offDx + 16.
    const std::uint64_t stride = (options & kEtoPdy) ? 8 : 4;
    // Without usable advances dx stays empty, and drawText keeps the shaped spacing.
    if (offDx != 0 && record.has(offDx, count * stride)) {
        t.dx.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i)
            t.dx.push_back(record.i32(offDx + i * stride));
    }
    canvas.drawText(t);
}

void playSmallTextOut(MetafileCanvas& canvas, const RecordBytes& record)
{
    if (record.size() < 36)
        return;
    const std::uint64_t count = record.u32(16);
    const std::int32_t options = record.i32(20);
    if (options & kEtoGlyphIndex)
        return;
    // A 16-byte rectangle sits between the fixed fields and the text unless kEtoNoRect is set: 36
    // + 16 = 52.
    const std::uint64_t offset = (options & kEtoNoRect) ? 36 : 52;
    const bool narrow = (options & kEtoSmallChars) != 0;
    if (!textFits(record, offset, count, narrow ? 1 : 2))
        return;
    MetafileText t;
    t.x = record.i32(8);
    t.y = record.i32(12);
    // The rectangle is not read and hasRect stays false, so the options that depend on it are
    // cleared too.
    t.options = options & ~(kEtoOpaque | kEtoClipped);
    t.text = narrow ? decodeAnsi(record, offset, count) : decodeUtf16(record, offset, count);
    canvas.drawText(t);
}

void playCreateFont(MetafileCanvas& canvas, const RecordBytes& record)
{
    // 12 bytes before the LOGFONT and 92 up to the end of its face field make 104.
    if (record.size() < 104)
        return;
    canvas.createObjectAt(record.u32(8), fontFromLogFont(record.from(12), true));
}

} // namespace nolvar::media
