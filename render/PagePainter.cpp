#include "render/PagePainter.h"

#include <algorithm>
#include <cmath>

#include "media/ImageDecode.h"
#include "render/GraphicsCanvas.h"
#include "render/PageRenderer.h"

namespace nolvar::render {

namespace {

std::uint64_t pixelsOf(const juce::Image& image)
{
    return image.isValid() ? static_cast<std::uint64_t>(image.getWidth()) * static_cast<std::uint64_t>(image.getHeight()) : 0;
}

// Drops the oldest entries other than `keep` until the cache holds no more than its cap.
void trim(ImageCache& cache, const std::string& keep)
{
    while (cache.pixels > cache.pixelCap) {
        auto oldest = cache.entries.end();
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
            if (it->first != keep && (oldest == cache.entries.end() || it->second.age < oldest->second.age)) oldest = it;
        if (oldest == cache.entries.end()) return;
        cache.pixels -= pixelsOf(oldest->second.image);
        cache.entries.erase(oldest);
    }
}

} // namespace

const juce::Image* resolveImage(ImageCache& cache, const model::Document& document, const std::string& mediaId)
{
    const auto item = document.media.find(mediaId);
    if (item == document.media.end() || !item->second.bytes) return nullptr;
    const std::vector<std::uint8_t>* source = item->second.bytes.get();
    auto found = cache.entries.find(mediaId);
    if (found == cache.entries.end() || found->second.source != source) {
        juce::Image image = media::decodeMediaImage(*source);
        ++cache.decodes;
        if (found == cache.entries.end()) found = cache.entries.emplace(mediaId, ImageCacheEntry{}).first;
        cache.pixels -= pixelsOf(found->second.image);
        found->second = ImageCacheEntry{source, std::move(image), ++cache.clock};
        cache.pixels += pixelsOf(found->second.image);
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
    ImageResolver lookup = options.imageResolver;
    if (!lookup) lookup = [this, &document](const std::string& name) { return resolveImage(state_->images, document, name); };
    const double scale = std::isnan(options.scale) ? 1.0 : std::max(options.scale, 1.0);
    detail::GraphicsCanvas canvas(g, static_cast<float>(scale));
    g.saveState();
    detail::renderPage(canvas, document, page, options, *state_->measurer, lookup);
    g.restoreState();
}

juce::Image renderPageImage(const model::Document& document, const layout::Page& page, double scale,
                            const PaintOptions& options)
{
    if (!(scale > 0)) return {};
    const double w = std::max(1.0, std::ceil(scale * page.width));
    const double h = std::max(1.0, std::ceil(scale * page.height));
    if (!(w <= kMaxImageSide) || !(h <= kMaxImageSide) || w * h > kMaxImagePixels) return {};
    juce::Image image(juce::Image::ARGB, static_cast<int>(w), static_cast<int>(h), true, juce::SoftwareImageType());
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
