#include "render/PagePainter.h"

#include <algorithm>
#include <cmath>

#include "core/WorkBudget.h"
#include "media/ImageDecode.h"
#include "render/GraphicsCanvas.h"
#include "render/PageRenderer.h"
#include "render/PictureBoxes.h"
#include "render/Palette.h"

namespace nolvar::render {

namespace {

std::uint64_t pixelsOf(const juce::Image& image)
{
    return image.isValid() ? static_cast<std::uint64_t>(image.getWidth()) * static_cast<std::uint64_t>(image.getHeight()) : 0;
}

// What a decoded picture holds: its pixels at the bytes its format takes each.
std::uint64_t bytesOf(const juce::Image& image)
{
    return pixelsOf(image) * (image.isValid() && image.getFormat() == juce::Image::RGB ? 3 : 4);
}

// Drops the oldest entry other than `keep`; false when there is none.
bool dropOldest(ImageCache& cache, const std::string& keep)
{
    auto oldest = cache.entries.end();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
        if (it->first != keep && (oldest == cache.entries.end() || it->second.age < oldest->second.age)) oldest = it;
    if (oldest == cache.entries.end()) return false;
    dropImage(cache, oldest);
    return true;
}

// Outside a command, drops the oldest entries other than `keep` until the cache holds no more
// than its cap.
void trim(ImageCache& cache, const std::string& keep)
{
    if (core::workBudget() != 0) return;
    while (cache.pixels > cache.pixelCap)
        if (!dropOldest(cache, keep)) return;
}

// Decodes `bytes`, making room in the cache while the budget refuses the picture's pixels;
// throws core::WorkBudgetExceeded when the picture does not fit even alone. The decoders
// charge the pixels they take; that charge is handed back here, for the entry to hold its own.
juce::Image decodeWithinBudget(ImageCache& cache, const std::string& keep, const std::vector<std::uint8_t>& bytes,
                               const std::optional<media::BoxPixels>& box)
{
    for (;;) {
        const std::uint64_t before = core::workCharged();
        const auto giveBack = [before] {
            const std::uint64_t now = core::workCharged();
            if (now > before) core::releaseWork(now - before);
        };
        try {
            juce::Image image = media::decodeMediaImage(bytes, box);
            giveBack();
            return image;
        } catch (const core::WorkBudgetExceeded&) {
            giveBack();
            if (!dropOldest(cache, keep)) throw;
        }
    }
}

// Charges the entry's pixels, making room in the cache while the budget refuses them.
void chargeEntry(ImageCache& cache, const std::string& keep, ImageCacheEntry& entry)
{
    const std::uint64_t bytes = bytesOf(entry.image);
    for (;;) {
        try {
            core::chargeWork(bytes);
            entry.charged = bytes;
            return;
        } catch (const core::WorkBudgetExceeded&) {
            if (!dropOldest(cache, keep)) throw;
        }
    }
}

// Whether a picture played for `have` serves a box of `want` (none: no bound).
bool covers(const std::optional<media::BoxPixels>& have, const std::optional<media::BoxPixels>& want)
{
    if (!have) return true;
    return want && have->width >= want->width && have->height >= want->height;
}

} // namespace

ImageCache::~ImageCache()
{
    for (const auto& [name, entry] : entries) core::releaseWork(entry.charged);
}

void dropImage(ImageCache& cache, std::map<std::string, ImageCacheEntry>::iterator entry)
{
    cache.pixels -= pixelsOf(entry->second.image);
    core::releaseWork(entry->second.charged);
    cache.entries.erase(entry);
}

const juce::Image* resolveImage(ImageCache& cache, const model::Document& document, const std::string& mediaId,
                                const std::optional<media::BoxPixels>& box)
{
    const auto item = document.media.find(mediaId);
    if (item == document.media.end() || !item->second.bytes) return nullptr;
    const std::vector<std::uint8_t>* source = item->second.bytes.get();
    // Only a metafile's pixels follow its box; any other picture is decoded once at its size.
    const std::optional<media::BoxPixels> fit = box && media::isMetafile(*source) ? box : std::nullopt;
    auto found = cache.entries.find(mediaId);
    if (found == cache.entries.end() || found->second.source != source || !covers(found->second.box, fit)) {
        if (found != cache.entries.end()) dropImage(cache, found);
        juce::Image image = decodeWithinBudget(cache, mediaId, *source, fit);
        ++cache.decodes;
        ImageCacheEntry entry{source, std::move(image), ++cache.clock, 0, fit};
        chargeEntry(cache, mediaId, entry);
        cache.pixels += pixelsOf(entry.image);
        found = cache.entries.emplace(mediaId, std::move(entry)).first;
        trim(cache, mediaId);
    }
    return found->second.image.isValid() ? &found->second.image : nullptr;
}

struct PagePainter::State {
    std::unique_ptr<fonts::JuceMeasurer> ownedMeasurer;
    fonts::JuceMeasurer* measurer = nullptr;
    ImageCache images;
};

PagePainter::PagePainter() : state_(std::make_unique<State>()) {}

PagePainter::~PagePainter()
{
    state_->images.entries.clear();
    state_->ownedMeasurer.reset();
}

void PagePainter::setMeasurer(fonts::JuceMeasurer* measurer) { state_->measurer = measurer; }

void PagePainter::ownMeasurer(std::unique_ptr<fonts::JuceMeasurer> measurer)
{
    state_->ownedMeasurer = std::move(measurer);
    state_->measurer = state_->ownedMeasurer.get();
}

ImageCache& PagePainter::images() { return state_->images; }

void PagePainter::paintPage(juce::Graphics& g, const model::Document& document, const layout::Page& page,
                            const PaintOptions& options)
{
    const double scale = std::isnan(options.scale) ? 1.0 : std::max(options.scale, 1.0);
    detail::GraphicsCanvas canvas(g, static_cast<float>(scale));
    ImageResolver lookup = options.imageResolver;
    if (!lookup) {
        PictureBoxes boxes;
        addPictureBoxes(boxes, document, page);
        lookup = [this, &document, boxes = std::move(boxes), pixelScale = canvas.pixelScale()](const std::string& name) {
            return resolveImage(state_->images, document, name, pictureBoxPixels(boxes, document, name, pixelScale));
        };
    }
    g.saveState();
    detail::renderPage(canvas, document, page, options, *state_->measurer, lookup);
    g.restoreState();
}

std::optional<PageImageSize> pageImageSize(const layout::Page& page, double scale)
{
    if (!(scale > 0)) return std::nullopt;
    return PageImageSize{std::max(1.0, std::ceil(scale * page.width)), std::max(1.0, std::ceil(scale * page.height))};
}

bool pageImageFits(PageImageSize size)
{
    return size.width <= kMaxImageSide && size.height <= kMaxImageSide && size.width * size.height <= kMaxImagePixels;
}

juce::Image renderPageImage(const model::Document& document, const layout::Page& page, double scale,
                            const PaintOptions& options)
{
    const std::optional<PageImageSize> size = pageImageSize(page, scale);
    if (!size || !pageImageFits(*size)) return {};
    juce::Image image(juce::Image::ARGB, static_cast<int>(size->width), static_cast<int>(size->height), true,
                      juce::SoftwareImageType());
    // JUCE's software image does not throw when its pixels cannot be had: it keeps a null buffer
    // that the first fill would write through.
    if (juce::Image::BitmapData(image, juce::Image::BitmapData::readOnly).data == nullptr) return {};
    // The page's edge falls inside the last column and row; the renderer's page fill covers them
    // only partly, so an opaque page colour is laid under the whole image first.
    const juce::Colour pageColour = detail::colorFromJsonOr(document.pageColor, juce::Colour(0xffffffffu));
    if (pageColour.isOpaque()) image.clear(image.getBounds(), pageColour);
    {
        juce::Graphics graphics(image);
        graphics.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        PaintOptions copy = options;
        copy.scale = scale;
        PagePainter painter;
        painter.ownMeasurer(std::make_unique<fonts::JuceMeasurer>());
        painter.paintPage(graphics, document, page, copy);
    }
    return image;
}

} // namespace nolvar::render
