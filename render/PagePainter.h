// PagePainter paints a laid-out page of a document on any juce::Graphics, with a measurer it
// is given and an image cache of its own; ImageCache/resolveImage decode each media file once
// per cache (the PDF export keeps its own cache and calls the same resolveImage). A metafile is
// played at the pixels of the largest box the page draws it in (render/PictureBoxes.h).
//
// Decoded pictures are charged against the command's work budget (core/WorkBudget.h) before
// their pixels are taken, and given back when they leave the cache. Inside a command the
// budget is the cache's bound: an entry leaves only when a new picture would not fit beside
// it, so a page's pictures are decoded once each while they fit together. Outside any command
// the cache holds at most `pixelCap` decoded pixels. Either way a lookup may drop the oldest
// other entries, so a pointer from resolveImage is valid only until the next lookup on the
// same cache (or until the cache goes).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "fonts/JuceMeasurer.h"
#include "layout/Page.h"
#include "media/MetafileSize.h"
#include "model/Document.h"
#include "render/PaintOptions.h"

namespace nolvar::render {

inline constexpr std::uint64_t kImageCachePixelCap = std::uint64_t{1} << 28;

struct ImageCacheEntry {
    const std::vector<std::uint8_t>* source = nullptr; // identity only, never read through
    juce::Image image;                                 // null when the bytes do not decode
    std::uint64_t age = 0;                             // insertion order
    std::uint64_t charged = 0;                         // the work charged for its pixels
    std::optional<media::BoxPixels> box;               // a metafile's: what it was played for
};

struct ImageCache {
    explicit ImageCache(std::uint64_t pixelCap = kImageCachePixelCap) : pixelCap(pixelCap) {}
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::map<std::string, ImageCacheEntry> entries;
    std::uint64_t pixelCap;
    std::uint64_t pixels = 0; // decoded pixels held
    std::uint64_t clock = 0;
    std::uint64_t decodes = 0; // decodes run, for tests and diagnostics
};

// The decoded image of the document's media item `mediaId`, or null (no such item, no bytes,
// bytes that do not decode; a failed decode is remembered too). A metafile is played for `box`
// (none: at its full size), and again when a later lookup needs a larger one.
const juce::Image* resolveImage(ImageCache& cache, const model::Document& document, const std::string& mediaId,
                                const std::optional<media::BoxPixels>& box = std::nullopt);
// Takes the entry out of the cache, with its pixels and their charge.
void dropImage(ImageCache& cache, std::map<std::string, ImageCacheEntry>::iterator entry);

class PagePainter {
public:
    PagePainter();
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // The measurer painting shapes with; must be set before paintPage.
    void setMeasurer(fonts::JuceMeasurer* measurer);
    void ownMeasurer(std::unique_ptr<fonts::JuceMeasurer> measurer);
    ImageCache& images();

    // CSS pixel (0, 0) of the page lands on g's origin; any scale is g's transform already.
    void paintPage(juce::Graphics& g, const model::Document& document, const layout::Page& page,
                   const PaintOptions& options);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Page images are refused (a null image) past these sizes: JUCE's int stride, and memory: an
// ARGB image of 2^27 pixels is 512 MiB.
inline constexpr int kMaxImageSide = 65535;
inline constexpr double kMaxImagePixels = 134217728.0; // 2^27

// The pixel size of a page image: each side of the page at `scale`, rounded up, at least 1.
// Sides are doubles so that a page far past the ceiling still says how big it would be.
struct PageImageSize {
    double width = 0;
    double height = 0;
};

// Nothing for a scale that is not positive.
std::optional<PageImageSize> pageImageSize(const layout::Page& page, double scale);
// Whether an image of that size is within kMaxImageSide and kMaxImagePixels.
bool pageImageFits(PageImageSize size);

// One page at `scale` into a new ARGB image, its text shaped by a new measurer; a null image
// for a scale that is not positive, an image past the size ceiling, or pixels the system would
// not give. An opaque page colour covers every pixel, the partly covered last column and row
// included.
juce::Image renderPageImage(const model::Document& document, const layout::Page& page, double scale,
                            const PaintOptions& options);

} // namespace nolvar::render
