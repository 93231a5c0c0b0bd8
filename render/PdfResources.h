// PdfResources: the registry of everything the pages of one PDF export name from their content
// streams: Type3 fonts (F1, F2, ...), opacity graphics states (GA0 ... GA1000), image XObjects
// (Im1, Im2, ...), form XObjects of filled shapes that come back (Fm1, Fm2, ...) and axial
// shadings (Sh1, Sh2, ...). All pages share one resource dictionary, so every name any page used
// is valid on every page.
//
// Lifecycle: one registry per export, over the export's PdfWriter (borrowed). Pages ask for
// names while they are painted; images, soft masks, shadings and colour-glyph pictures are
// written at once, forms (those some page still places) and glyph procedures, ToUnicode maps and font dictionaries only in writeFonts,
// which the export calls once after the last page and which also fills the shared resource
// dictionary. Nothing may be registered after writeFonts. Every request succeeds.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/JuceMeasurer.h"
#include "model/Document.h"
#include "render/PdfPathShapes.h"
#include "render/PdfWriter.h"

namespace nolvar::render {

struct NamedObject {
    std::string name; // resource name without the slash
    int objectNumber = 0;
};

// Where the canvas finds a glyph: font resource name, one-byte code, and the advance in
// thousandths of the font size.
struct GlyphRef {
    std::string fontName;
    int code = 0;
    double advance = 0;
};

// Glyph space: 1000 units per em of the font the run was shaped with, y up, origin on the
// baseline; every font's matrix is [0.001 0 0 0.001 0 0].
struct Type3Glyph {
    std::string proc;         // the glyph procedure's content
    double advance = 0;       // glyph units
    std::uint32_t character = 0; // what ToUnicode maps the code to
    juce::Rectangle<float> box;  // extent in glyph units, y up; feeds /FontBBox
};

// At most 256 glyphs: codes are single bytes.
struct Type3Font {
    static constexpr std::size_t kMaxGlyphs = 256;
    std::string name;
    std::vector<Type3Glyph> glyphs; // position = code
    std::vector<NamedObject> images; // colour-glyph pictures its procedures draw (Cg names)
};

struct GlyphKey {
    int glyphNumber = 0;
    std::uint32_t character = 0;
    auto operator<=>(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const noexcept
    {
        const std::uint64_t packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.glyphNumber)) << 32) | k.character;
        return std::hash<std::uint64_t>{}(packed * 0x9e3779b97f4a7c15ULL);
    }
};

struct GlyphSlot {
    int fontIndex = 0;
    int code = 0;
};

// The fonts made for one typeface (the face that drew the glyphs) and its glyphs so far.
struct Type3Typeface {
    juce::Typeface::Ptr typeface; // kept alive: its address is the registry's key
    std::vector<int> fontIndices;  // into PdfResources::fonts(); only the last takes new glyphs
    std::unordered_map<GlyphKey, GlyphSlot, GlyphKeyHash> glyphs; // looked up once per glyph drawn
};

// What glyphCode answers, with the font as its index in PdfResources::fonts().
struct GlyphSlotRef {
    int fontIndex = 0;
    int code = 0;
    double advance = 0;
};

// A filled shape the export has seen (PdfPathShapes.h).
struct PathForm {
    const std::string* key = nullptr; // the registry's own copy of PathShape::key
    std::string name;                 // "Fm" + n once the shape is filled a second time
    int placements = 0; // where a page places the form: the canvas counts them, and takes back
                        // one it undoes; a form no page places is never written
    bool outlineMade = false;
    std::vector<OutlineEdge> outline; // convexOutline(*key), made when first asked for
};

// How a glyph is drawn into a picture when the registry tests whether it is a colour glyph.
// The default is juce::PositionedGlyph::draw, which fills outlines in the current colour
// (black): with outline-only typefaces no glyph proves colourful.
using GlyphPainter = std::function<void(juce::Graphics&, const juce::PositionedGlyph&, const juce::AffineTransform&)>;

class PdfResources {
public:
    explicit PdfResources(PdfWriter* writer);
    ~PdfResources();
    PdfResources(const PdfResources&) = delete;
    PdfResources& operator=(const PdfResources&) = delete;

    // The registry keeps at most this many shapes, holding this many bytes of keys, and writes
    // at most this many forms: a document of endless distinct shapes costs bounded memory.
    static constexpr std::size_t kMaxPathShapes = 16384;
    static constexpr std::size_t kMaxPathShapeBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxPathForms = 4096;

    // An ExtGState setting fill and stroke alpha to `opacity` rounded to thousandths: "GA" + k,
    // k clamped to 0..1000, not a number giving 0. Written inline in the resource dictionary.
    std::string graphicsState(float opacity);

    // The ink box of a glyph slotted already, in thousandths of the font size, y up
    // (Type3Glyph::box; empty for a glyph that draws nothing).
    juce::Rectangle<float> glyphBox(const GlyphSlotRef& slot) const
    {
        return fonts_[static_cast<std::size_t>(slot.fontIndex)].glyphs[static_cast<std::size_t>(slot.code)].box;
    }

    // Finds or registers a glyph of `text` under (its drawing typeface, glyph number,
    // character). Writes nothing except the picture of a new colour glyph.
    GlyphRef glyphCode(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph);
    // The same without the font's name: what a content stream asks for every glyph it writes.
    GlyphSlotRef glyphSlot(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph)
    {
        const juce::Typeface* drawnBy = text.typeface(glyph).get();
        const GlyphKey key{glyph.glyphNumber, static_cast<std::uint32_t>(glyph.getCharacter())};
        const std::size_t hash = (static_cast<std::size_t>(static_cast<std::uint32_t>(key.glyphNumber)) * 0x9E3779B1u
                                  ^ key.character * 0x85EBCA77u ^ (reinterpret_cast<std::uintptr_t>(drawnBy) >> 4))
                               % kRecentSlots;
        RecentSlot& recent = recentSlots_[hash];
        if (recent.typeface == drawnBy && recent.key == key) return recent.slot;
        return rememberSlot(text, glyph, drawnBy, key, recent);
    }

    // The XObject name of an image. A JPEG media file whose frame DCTDecode carries is embedded
    // unchanged; anything else is written from its pixels. Images with a source that has bytes
    // are made once per media file; without a source, every call makes a new object.
    std::string addImage(const juce::Image& image, const model::MediaItem* source);
    // Whether the image object of these media bytes is written already (an addImage with them
    // as the source's bytes came first): a later addImage needs no pixels.
    bool hasImageOf(const std::vector<std::uint8_t>* bytes) const;
    // The XObject name of a picture made while painting that `key` describes fully (a blurred
    // shadow): made with `make` and written the first time the key comes, named again after.
    // Empty when the picture made is not valid.
    std::string madeImage(const std::string& key, const std::function<juce::Image()>& make);
    // An 8-bit RGB image XObject of the pixels, with a greyscale soft mask (written first) when
    // any pixel is not opaque, both compressed at `level`. Returns the image's object number.
    int addRasterImage(const juce::Image& image, int level = PdfWriter::kDefaultLevel);

    // The entry of a filled shape: registered by its first fill, which the caller writes inline
    // (a path filled once costs no object), and named by the second. Its form, written by
    // writeFonts when some page places it, is a stream of the path at its local coordinates
    // filled under its own rule, with no colour of its own, and a /BBox of its points a pixel
    // wider all round. Null when the registry is full: the caller writes the path inline, as it
    // does while the entry has no name (first fill, or kMaxPathForms names given).
    PathForm* pathForm(const PathShape& shape);
    // convexOutline of the entry's shape, made the first time only.
    const std::vector<OutlineEdge>& pathFormOutline(PathForm& form);

    // A new axial shading of the gradient's stops (alpha dropped), its points unchanged.
    std::string addShading(const juce::ColourGradient& gradient);

    // Writes every font (procedures by code, ToUnicode map, dictionary) in creation order, the
    // forms placed in naming order, then the shared resource dictionary into
    // `resourcesNumber`. Call once, after the last page.
    void writeFonts(int resourcesNumber);

    // Replaces how glyphs are drawn for the colour test (tests make glyphs colourful with it).
    void setGlyphPainter(GlyphPainter painter) { glyphPainter_ = std::move(painter); }

    const std::vector<Type3Font>& fonts() const { return fonts_; }

private:
    juce::Image colourGlyphImage(const juce::PositionedGlyph& glyph, float size, juce::Rectangle<float> box) const;
    juce::Image renderGlyphImage(const juce::PositionedGlyph& glyph, float size, juce::Rectangle<float> box,
                                 float pixelsPerHeight) const;
    int writeFont(const Type3Font& font);
    std::string resourceDictionary() const;

    PdfWriter* writer_;
    std::map<const juce::Typeface*, Type3Typeface> typefaces_;
    // The entry glyphSlot used last: runs come in long stretches of one typeface. Entries are
    // never removed and keep their typeface alive, so the address stays theirs.
    const juce::Typeface* lastTypeface_ = nullptr;
    Type3Typeface* lastEntry_ = nullptr;
    // Slots found lately, by a hash of typeface and key: a glyph's slot never changes once it
    // is given, and a page draws the same few glyphs over and over.
    struct RecentSlot {
        const juce::Typeface* typeface = nullptr;
        GlyphKey key;
        GlyphSlotRef slot;
    };
    static constexpr std::size_t kRecentSlots = 1024;
    std::vector<RecentSlot> recentSlots_ = std::vector<RecentSlot>(kRecentSlots);

    GlyphSlotRef rememberSlot(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph,
                              const juce::Typeface* drawnBy, const GlyphKey& key, RecentSlot& recent);
    GlyphSlotRef findOrAddSlot(const fonts::ShapedText& text, const fonts::ShapedGlyph& glyph,
                               const juce::Typeface* drawnBy, const GlyphKey& key);
    std::vector<Type3Font> fonts_;
    std::map<int, std::string> graphicsStates_; // thousandths -> name
    std::map<std::string, std::size_t> imageKeys_; // "%p" of the media bytes -> index in images_
    std::vector<NamedObject> images_;   // creation order, which is also Im number order
    std::map<std::string, std::string> madeImages_; // key of a picture made while painting -> name
    std::vector<NamedObject> shadings_;
    std::unordered_map<std::string, PathForm> pathForms_; // by PathShape::key
    std::size_t pathShapeBytes_ = 0;
    std::vector<PathForm*> namedForms_; // Fm number order
    std::vector<NamedObject> forms_;    // the forms written
    void writeForms();
    int nextImageNumber_ = 1;
    int nextColourGlyphNumber_ = 1;
    std::vector<NamedObject> writtenFonts_;
    GlyphPainter glyphPainter_;
    // The row addRasterImage converts into, kept between pictures.
    std::string rasterRow_;
};

// The frame of a JPEG that may be embedded unchanged with DCTDecode.
struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0; // 1 or 3
};

// Walks the marker segments up to the first frame header (SOF0..SOF15 except DHT, JPG, DAC).
// Nothing when the walk breaks, reaches a scan or the end first, or the frame has a zero side
// or other than 1 or 3 components.
std::optional<JpegFrame> jpegPassThroughFrame(std::span<const std::uint8_t> bytes);

} // namespace nolvar::render
