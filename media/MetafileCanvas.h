// MetafileCanvas: the playback context that the EMF and WMF players drive. It emulates a Windows
// device context (drawing state, object table, saved states, clipping, coordinate mapping) on
// top of a juce::Graphics that paints into a software image, and carries two work budgets that
// keep a hostile or huge metafile from taking unbounded time.
//
// Coordinates given by records are logical units. They reach image pixels through
// fullTransform(): the world transform (EMF only), then the page transform of the map mode,
// window and viewport, then the player's device-to-image transform.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "media/MetafileRecord.h"

namespace nolvar::fonts {
class JuceMeasurer;
}

namespace nolvar::media {

struct MetafileText;

// Windows map modes.
inline constexpr std::int32_t kMmText = 1;
inline constexpr std::int32_t kMmLoMetric = 2;
inline constexpr std::int32_t kMmHiMetric = 3;
inline constexpr std::int32_t kMmLoEnglish = 4;
inline constexpr std::int32_t kMmHiEnglish = 5;
inline constexpr std::int32_t kMmTwips = 6;
inline constexpr std::int32_t kMmIsotropic = 7;
inline constexpr std::int32_t kMmAnisotropic = 8;

// Pen style words: the dash style in the low four bits.
inline constexpr std::int32_t kPsSolid = 0;
inline constexpr std::int32_t kPsDash = 1;
inline constexpr std::int32_t kPsDot = 2;
inline constexpr std::int32_t kPsDashDot = 3;
inline constexpr std::int32_t kPsDashDotDot = 4;
inline constexpr std::int32_t kPsNull = 5;
inline constexpr std::int32_t kPsUserStyle = 7;
inline constexpr std::int32_t kPsAlternate = 8;
inline constexpr std::int32_t kPsGeometric = 0x10000;

inline constexpr std::size_t kMaxSavedStates = 64;
inline constexpr std::size_t kMaxClipPaths = 64;
inline constexpr std::size_t kMaxObjects = 16384;
inline constexpr std::uint64_t kWorkBudget = 2000000;
inline constexpr std::uint64_t kPixelBudget = 1000000000;
inline constexpr std::uint32_t kMaxRecords = 200000;

// Saved states share their clip paths: saving and restoring never copies a path's points.
struct ClipPath {
    std::shared_ptr<const juce::Path> path; // image pixels
    bool exclude = false;
    std::uint64_t points = 0; // path elements: what applying the clip costs in work
};

struct Point2 {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point2&) const = default;
};

// What SaveDC and RestoreDC save and restore.
struct DcState {
    bool penNull = false;
    juce::Colour penColour{0xff000000};
    double penWidth = 0.0;
    std::int32_t penStyle = 0;
    std::vector<double> penDashes;
    bool brushNull = false;
    juce::Colour brushColour{0xffffffff};
    double fontHeight = 0.0;
    std::int32_t fontWeight = 400;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikeOut = false;
    double fontEscapement = 0.0; // degrees
    juce::String fontFace;
    juce::Colour textColour{0xff000000};
    juce::Colour backgroundColour{0xffffffff};
    std::int32_t backgroundMode = 2; // 1 transparent, 2 opaque
    std::int32_t polyFillMode = 1;   // 1 alternate (even-odd), 2 winding
    std::int32_t textAlign = 0;
    std::int32_t arcDirection = 1; // 1 counter-clockwise, 2 clockwise
    std::int32_t mapMode = kMmText;
    Point2 windowOrg{0, 0};
    Point2 windowExt{1, 1};
    Point2 viewportOrg{0, 0};
    Point2 viewportExt{1, 1};
    juce::AffineTransform worldTransform;
    Point2 currentPos{0, 0};
    juce::Rectangle<float> clipRect;
    bool hasClipRect = false;
    std::vector<ClipPath> clipPaths;
};

struct MetafilePen {
    bool null = false;
    juce::Colour colour{0xff000000};
    double width = 0.0;
    std::int32_t style = 0;
    std::vector<double> dashes;
};

struct MetafileBrush {
    bool null = false;
    juce::Colour colour{0xffffffff};
};

struct MetafileFont {
    double height = 0.0;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0.0; // degrees
    juce::String face;
};

// An object the player does not draw with (palette, region, WMF pattern brush): it holds its
// slot so that later indices stay right.
struct PlaceholderObject {};

// The variant's index is the object's tag: 0 empty, 1 pen, 2 brush, 3 font, 4 placeholder.
using GdiObject = std::variant<std::monostate, MetafilePen, MetafileBrush, MetafileFont, PlaceholderObject>;

// Counters of one playback. Only `records` changes what is played; the rest are diagnostics.
struct MetafileStats {
    std::uint32_t records = 0;
    std::uint32_t unsupported = 0;
    std::uint32_t drawing = 0;
    bool emfPlus = false;
};

enum class ArcKind : std::int32_t { Arc = 0, ArcTo = 1, Chord = 2, Pie = 3 };

struct FillSpec {
    juce::Colour colour;
    bool explicitColour = false;
};

// A record's rectangle in logical units; normalised() orders the corners.
struct LogicalRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    LogicalRect normalised() const;
};

// The font a text record draws with: the installed family that the LOGFONT's face resolves to
// through the program's own family lookup and fallback, its em size in image pixels, and the
// line metrics of its primary face.
struct TextFont {
    std::string family;
    double emPx = 0.0;
    bool bold = false;
    bool italic = false;
    double ascent = 0.0;
    double descent = 0.0;
};

class MetafileCanvas {
public:
    // handleCount gives the object table its slots (at most 16384); players pass at least 1.
    MetafileCanvas(juce::Image& target, juce::AffineTransform deviceToImage, double pxPerMmX, double pxPerMmY,
                   double textModeScale, double pixelScale, std::uint32_t handleCount);
    ~MetafileCanvas();
    MetafileCanvas(const MetafileCanvas&) = delete;
    MetafileCanvas& operator=(const MetafileCanvas&) = delete;

    // --- coordinate mapping ---
    juce::AffineTransform pageTransform() const;
    juce::AffineTransform fullTransform() const;
    // Applies t in double precision; a non-finite coordinate becomes 0 and each is clamped to
    // [-1e6, 1e6].
    static juce::Point<float> mapPoint(double x, double y, const juce::AffineTransform& t);
    juce::Point<float> mapLogical(double x, double y) const { return mapPoint(x, y, fullTransform()); }
    // An XFORM of six floats at offset; none when it is short, not finite, huge or degenerate.
    static std::optional<juce::AffineTransform> readXform(const RecordBytes& record, std::uint64_t offset);
    void setWorldTransform(const RecordBytes& record, std::uint64_t offset);
    void modifyWorldTransform(const RecordBytes& record, std::uint64_t offset, std::uint32_t mode);
    static void scaleExtent(Point2& extent, double xNum, double xDenom, double yNum, double yDenom);

    // --- saved states and objects ---
    void saveDc();
    void restoreDc(std::int32_t n);
    void createObjectAt(std::uint32_t index, GdiObject object);
    void createObject(GdiObject object);
    void deleteObject(std::uint32_t index);
    void selectObject(std::uint32_t index);
    // The low 31 bits of an EMF stock object index select the object.
    void selectStockObject(std::uint32_t index);

    // --- budgets ---
    // Charges the work budget with an operation's cost in path points; false (and the budget
    // emptied) when it does not cover it.
    bool chargeWork(std::uint64_t cost);
    bool chargePixels(double cost);
    bool chargeArea(juce::Rectangle<float> rect, double factor);
    static bool isSaneBounds(const juce::Path& path);
    // JUCE's scan converter allocates, at once, a row for every image row the path covers, each
    // as wide as the most path edges that cross any one row. False when that would pass 256 MiB
    // (a zigzag of a million points, a pile of overlapping dashes): such a path is not painted
    // nor used as a clip.
    bool isScanConvertible(const juce::Path& path) const;

    // --- clipping ---
    void addClipPath(const juce::Path& path, bool exclude);
    void intersectClipRect(const LogicalRect& rect);
    void excludeClipRect(const LogicalRect& rect);
    void resetClip();
    // Called after graphics.saveState() by every painting operation; it paints only when this
    // answers true. Intersecting clip paths cost their points in work each time: a huge clip
    // path cannot make every later record slow.
    bool applyClip();

    // --- drawing primitives ---
    void fillWithBrush(juce::Path path);
    void fillWithColour(const juce::Path& path, juce::Colour colour);
    void strokeWithPen(const juce::Path& path);
    std::vector<float> dashPattern(double width) const;
    juce::Path rectPath(double left, double top, double right, double bottom) const;
    void drawPoly(const std::vector<Point2>& points, bool polygon, bool bezier, bool fromCurrent);
    // The polygons as one shape under the fill mode; counts that run past the points end the
    // list.
    void drawPolyPolygon(const std::vector<std::uint32_t>& counts, const std::vector<Point2>& points, bool closed);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRectangle(const LogicalRect& rect);
    void drawEllipse(const LogicalRect& rect);
    void drawRoundRect(const LogicalRect& rect, double cornerWidth, double cornerHeight);
    void drawArc(ArcKind kind, const LogicalRect& rect, double xStart, double yStart, double xEnd, double yEnd);
    void arcPath(ArcKind kind, double cx, double cy, double rx, double ry, double startAngle, double sweep);
    void angleArc(double x, double y, double radius, double startDegrees, double sweepDegrees);
    void fillRect(const LogicalRect& rect, FillSpec spec);
    void setPixel(double x, double y, juce::Colour colour);
    void gradientFill(const RecordBytes& record);
    void gradientRect(const LogicalRect& rect, juce::Colour first, juce::Colour second, bool vertical);

    // The EMF path bracket.
    void beginPath();
    void endPath();
    void closeFigure();
    void fillPath();
    void strokeAndFillPath();
    void strokePath();
    void selectClipPath(std::uint32_t mode);
    void abortPath();

    // --- bitmaps ---
    // Draws the part (srcX, srcY, srcW, srcH) of the image into the logical rectangle
    // (x0, y0)-(x1, y1); a negative width or height mirrors it.
    void drawBitmap(const juce::Image& image, double x0, double y0, double x1, double y1, std::int64_t srcX,
                    std::int64_t srcY, std::int64_t srcW, std::int64_t srcH, float opacity);

    // --- text ---
    TextFont makeFont(double heightScale);
    void drawText(const MetafileText& text);

    DcState state;
    std::uint64_t workBudget = kWorkBudget;
    std::unique_ptr<juce::Graphics> graphics;
    juce::AffineTransform deviceToImage;
    double pxPerMmX = 3.7795275590551185;
    double pxPerMmY = 3.7795275590551185;
    double textModeScale = 1.0;
    double pixelScale = 1.0;
    juce::Rectangle<float> imageBounds;
    std::uint64_t pixelBudget = kPixelBudget;
    bool stopped = false;
    std::vector<GdiObject> objects;
    std::vector<DcState> savedStates;
    juce::Path path;
    bool inPath = false;
    bool drewSomething = false;

private:
    // A finished shape: appended to the path bracket, or filled and stroked (closed) or only
    // stroked (open).
    void finishShape(juce::Path shape, bool closed);
    // Appends a shape that continues from the current position to the open path bracket: it
    // joins the figure being recorded instead of starting a new one.
    void appendContinuing(const juce::Path& shape);
    double transformScale() const;

    // No slot below this one is empty: WMF object creation scans from here.
    std::size_t firstFree_ = 0;

    // Built on the first text record: text is shaped with the program's own fonts.
    std::unique_ptr<fonts::JuceMeasurer> measurer_;
};

} // namespace nolvar::media
