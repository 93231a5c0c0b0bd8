// Type3 fonts made from the glyphs the pages draw: each glyph once per typeface, as its outline
// (a d1 shape filled in the text colour) or, for a colour glyph, as a picture (d0), with a
// ToUnicode map so the text can be searched and copied.
#include <cmath>

#include "fonts/ShapingTypeface.h"
#include "render/PdfOperands.h"
#include "render/PdfResources.h"

namespace nolvar::render {

namespace {

constexpr std::size_t kBfcharBlock = 100;
constexpr float kProbePixels = 32.0f;
constexpr float kPicturePixels = 128.0f;
constexpr int kMaxPictureSide = 1024;

// The width a glyph gets in its font, in pixels: the face's own advance at the drawn size. The
// advance the glyph had where it was first drawn may hold kerning with its neighbour, and as
// the font's width it would leave a gap after the glyph everywhere else, which text extraction
// reads as a space ("WA ." for "WA."). Faces that do not shape keep the drawn advance.
float fontWidthOf(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph)
{
    const auto* face = dynamic_cast<const fonts::ShapingTypeface*>(text.typeface(glyph).get());
    if (!face || glyph.glyphNumber < 0) return glyph.advance;
    const juce::Font& font = text.drawingFont(glyph);
    return static_cast<float>(face->advancePerEm(glyph.glyphNumber) * font.getHeight() * font.getHorizontalScale());
}

juce::PositionedGlyph atOrigin(const juce::PositionedGlyph& glyph)
{
    juce::PositionedGlyph copy(glyph);
    copy.moveBy(-glyph.getLeft(), -glyph.getBaselineY());
    return copy;
}

std::string hexByte(int code)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
}

std::string utf16Hex(std::uint32_t c)
{
    char text[16];
    if (c < 0x10000) {
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    } else {
        const std::uint32_t v = c - 0x10000;
        std::snprintf(text, sizeof text, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                      static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    }
    return text;
}

bool mapsToUnicode(std::uint32_t c)
{
    return c != 0 && (c < 0xD800 || (c >= 0xE000 && c <= 0x10FFFF));
}

// floor/ceil of a box as the four numbers of a d1 operator or a /FontBBox.
std::string boxText(const juce::Rectangle<float>& box)
{
    return pdfNumber(std::floor(box.getX())) + " " + pdfNumber(std::floor(box.getY())) + " "
         + pdfNumber(std::ceil(box.getRight())) + " " + pdfNumber(std::ceil(box.getBottom()));
}

std::string toUnicodeMap(const Type3Font& font)
{
    std::string blocks, pending;
    std::size_t count = 0;
    const auto flush = [&] {
        if (count == 0) return;
        blocks += std::to_string(count) + " beginbfchar\n" + pending + "endbfchar\n";
        pending.clear();
        count = 0;
    };
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        const std::uint32_t c = font.glyphs[code].character;
        if (!mapsToUnicode(c)) continue;
        pending += "<" + hexByte(static_cast<int>(code)) + "> <" + utf16Hex(c) + ">\n";
        if (++count == kBfcharBlock) flush();
    }
    flush();
    return "/CIDInit /ProcSet findresource begin\n"
           "12 dict begin\n"
           "begincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n"
           "/CMapType 2 def\n"
           "1 begincodespacerange\n"
           "<00> <FF>\n"
           "endcodespacerange\n"
         + blocks
         + "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
}

} // namespace

GlyphRef PdfResources::glyphCode(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph)
{
    const GlyphSlotRef slot = glyphSlot(text, glyph);
    return {fonts_[static_cast<std::size_t>(slot.fontIndex)].name, slot.code, slot.advance};
}

GlyphSlotRef PdfResources::rememberSlot(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph,
                                        const juce::Typeface* drawnBy, const GlyphKey& key, RecentSlot& recent)
{
    const GlyphSlotRef slot = findOrAddSlot(text, glyph, drawnBy, key);
    recent = {drawnBy, key, slot};
    return slot;
}

GlyphSlotRef PdfResources::findOrAddSlot(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph,
                                         const juce::Typeface* drawnBy, const GlyphKey& key)
{
    // The face that drew the glyph owns its glyph ids; a substituted face shares none of them
    // with the chain font, so it gets fonts of its own.
    if (drawnBy != lastTypeface_ || !lastEntry_) {
        Type3Typeface& found = typefaces_[drawnBy];
        if (!found.typeface) found.typeface = text.typeface(glyph);
        lastTypeface_ = drawnBy;
        lastEntry_ = &found;
    }
    Type3Typeface& entry = *lastEntry_;

    if (auto it = entry.glyphs.find(key); it != entry.glyphs.end()) {
        const Type3Font& font = fonts_[static_cast<std::size_t>(it->second.fontIndex)];
        return {it->second.fontIndex, it->second.code, font.glyphs[static_cast<std::size_t>(it->second.code)].advance};
    }

    const juce::PositionedGlyph positioned = text.positioned(glyph);
    const double size = std::max(static_cast<double>(text.askedFont(glyph).getHeight()), 0.01);
    const auto unitsPerPx = static_cast<float>(1000.0 / size);
    const juce::PositionedGlyph origin = atOrigin(positioned);
    juce::Path outline;
    origin.createPath(outline);
    outline.applyTransform(juce::AffineTransform::scale(unitsPerPx, -unitsPerPx));
    const float width = fontWidthOf(text, glyph);
    const double advance = static_cast<double>(width) * 1000.0 / size;
    const juce::Rectangle<float> bounds = outline.isEmpty() ? juce::Rectangle<float>() : outline.getBounds();

    const auto s = static_cast<float>(size);
    juce::Rectangle<float> pictureBox(0.0f, -1.05f * s, std::max(0.1f * s, width), 1.35f * s);
    if (!outline.isEmpty()) {
        const float k = s / 1000.0f;
        pictureBox = pictureBox.getUnion({bounds.getX() * k, -bounds.getBottom() * k, bounds.getWidth() * k,
                                          bounds.getHeight() * k});
    }
    const juce::Image picture = colourGlyphImage(positioned, s, pictureBox);

    Type3Glyph made{{}, advance, key.character, {}};
    std::string pictureName;
    if (picture.isValid()) {
        pictureName = "Cg" + std::to_string(nextColourGlyphNumber_++);
        const juce::Rectangle<float> box(pictureBox.getX() * unitsPerPx, -pictureBox.getBottom() * unitsPerPx,
                                         pictureBox.getWidth() * unitsPerPx, pictureBox.getHeight() * unitsPerPx);
        made.box = bounds.isEmpty() ? box : bounds.getUnion(box);
        made.proc = pdfNumber(advance) + " 0 d0\nq " + pdfNumber(box.getWidth()) + " 0 0 " + pdfNumber(box.getHeight())
                  + " " + pdfNumber(box.getX()) + " " + pdfNumber(box.getY()) + " cm /" + pictureName + " Do\nQ\n";
    } else {
        made.proc = pdfNumber(advance) + " 0 ";
        if (outline.isEmpty()) {
            made.proc += "0 0 0 0 d1\n";
        } else {
            made.proc += boxText(bounds) + " d1\n" + pdfPath(outline) + (outline.isUsingNonZeroWinding() ? "f\n" : "f*\n");
            made.box = bounds;
        }
    }

    if (entry.fontIndices.empty() || fonts_[static_cast<std::size_t>(entry.fontIndices.back())].glyphs.size()
                                         >= Type3Font::kMaxGlyphs) {
        entry.fontIndices.push_back(static_cast<int>(fonts_.size()));
        fonts_.push_back({"F" + std::to_string(fonts_.size() + 1), {}, {}});
    }
    const int fontIndex = entry.fontIndices.back();
    Type3Font& font = fonts_[static_cast<std::size_t>(fontIndex)];
    if (picture.isValid()) font.images.push_back({pictureName, addRasterImage(picture)});
    const int code = static_cast<int>(font.glyphs.size());
    font.glyphs.push_back(std::move(made));
    entry.glyphs.emplace(key, GlyphSlot{fontIndex, code});
    return {fontIndex, code, advance};
}

juce::Image PdfResources::colourGlyphImage(const juce::PositionedGlyph& glyph, float size,
                                           juce::Rectangle<float> box) const
{
    if (glyph.isWhitespace()) return {};
    const auto c = static_cast<std::uint32_t>(glyph.getCharacter());
    if (c < 0x2000 && c != 0xA9 && c != 0xAE) return {};

    const juce::Image probe = renderGlyphImage(glyph, size, box, kProbePixels);
    const juce::Image::BitmapData data(probe, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < probe.getHeight(); ++y) {
        for (int x = 0; x < probe.getWidth(); ++x) {
            const juce::Colour pixel = data.getPixelColour(x, y);
            const int r = pixel.getRed(), g = pixel.getGreen(), b = pixel.getBlue();
            if (pixel.getAlpha() >= 64 && std::max({r, g, b}) - std::min({r, g, b}) > 32)
                return renderGlyphImage(glyph, size, box, kPicturePixels);
        }
    }
    return {};
}

juce::Image PdfResources::renderGlyphImage(const juce::PositionedGlyph& glyph, float size, juce::Rectangle<float> box,
                                           float pixelsPerHeight) const
{
    const float k = pixelsPerHeight / size;
    const auto side = [k](float length) {
        const float pixels = std::ceil(k * length);
        // Not-a-number compares false both ways and lands on 1.
        return pixels >= kMaxPictureSide ? kMaxPictureSide : (pixels >= 1.0f ? static_cast<int>(pixels) : 1);
    };
    juce::Image image(juce::Image::ARGB, side(box.getWidth()), side(box.getHeight()), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF000000));
    const juce::AffineTransform transform = juce::AffineTransform::translation(-box.getX(), -box.getY()).scaled(k);
    const juce::PositionedGlyph origin = atOrigin(glyph);
    if (glyphPainter_)
        glyphPainter_(g, origin, transform);
    else
        origin.draw(g, transform);
    return image;
}

int PdfResources::writeFont(const Type3Font& font)
{
    std::string charProcs, differences = "0", widths;
    std::optional<juce::Rectangle<float>> bbox;
    for (std::size_t code = 0; code < font.glyphs.size(); ++code) {
        const Type3Glyph& glyph = font.glyphs[code];
        const int procNumber = writer_->addStream("", glyph.proc, "");
        const std::string glyphName = "/g" + std::to_string(code);
        charProcs += glyphName + " " + std::to_string(procNumber) + " 0 R ";
        differences += " " + glyphName;
        widths += pdfNumber(glyph.advance) + " ";
        if (!glyph.box.isEmpty()) bbox = bbox ? bbox->getUnion(glyph.box) : glyph.box;
    }
    const int toUnicodeNumber = writer_->addStream("", toUnicodeMap(font), "");

    std::string resources = "<< ";
    if (!font.images.empty()) {
        resources += "/XObject << ";
        for (const NamedObject& image : font.images)
            resources += "/" + image.name + " " + std::to_string(image.objectNumber) + " 0 R ";
        resources += ">> ";
    }
    resources += ">>";

    const std::size_t lastChar = std::max<std::size_t>(font.glyphs.size(), 1) - 1;
    const std::string dictionary = "<< /Type /Font /Subtype /Type3 /Name /" + font.name + " /FontBBox ["
                                 + boxText(bbox.value_or(juce::Rectangle<float>(0, 0, 1000, 1000)))
                                 + "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + charProcs
                                 + ">> /Encoding << /Type /Encoding /Differences [" + differences
                                 + "] >> /FirstChar 0 /LastChar " + std::to_string(lastChar) + " /Widths [" + widths
                                 + "] /ToUnicode " + std::to_string(toUnicodeNumber) + " 0 R /Resources " + resources
                                 + " >>";
    return writer_->addObject(dictionary);
}

} // namespace nolvar::render
