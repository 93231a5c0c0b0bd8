#include <algorithm>
#include <cstdio>

#include "media/ImageDecode.h"
#include "render/PdfResources.h"

namespace nolvar::render {

namespace {

// A picture played from a metafile is a drawing: flat areas between sharp edges, which level 6
// packs within a fifth of level 9's bytes in under half its time (at 9, compressing was four
// fifths of the export of a document of many metafiles).
constexpr int kDrawingLevel = 6;

std::string imageEntries(int width, int height, const char* colourSpace)
{
    return "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height)
         + " /ColorSpace " + colourSpace + " /BitsPerComponent 8";
}

bool isFrameHeader(std::uint8_t code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

} // namespace

std::optional<JpegFrame> jpegPassThroughFrame(std::span<const std::uint8_t> s)
{
    const std::size_t n = s.size();
    if (n < 6 || s[0] != 0xFF || s[1] != 0xD8) return std::nullopt;
    std::size_t p = 2;
    for (;;) {
        if (s[p] != 0xFF) return std::nullopt;
        while (p < n && s[p] == 0xFF) ++p;
        if (p >= n) return std::nullopt;
        const std::uint8_t code = s[p++];
        if (!(code == 0x01 || (code >= 0xD0 && code <= 0xD8))) {
            if (code == 0xD9 || code == 0xDA) return std::nullopt;
            if (p + 1 >= n) return std::nullopt;
            const std::size_t length = s[p] * 256u + s[p + 1];
            if (isFrameHeader(code)) {
                if (p + 7 >= n) return std::nullopt;
                const JpegFrame frame{s[p + 5] * 256 + s[p + 6], s[p + 3] * 256 + s[p + 4], s[p + 7]};
                if (frame.width == 0 || frame.height == 0) return std::nullopt;
                if (frame.components != 1 && frame.components != 3) return std::nullopt;
                return frame;
            }
            // A length below 2 points back into the segment's own length bytes, which are not a
            // marker, so the next round stops: the walk always moves on or ends.
            p += length;
        }
        if (p + 3 >= n) return std::nullopt;
    }
}

namespace {

std::string imageKey(const std::vector<std::uint8_t>* bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(bytes));
    return text;
}

} // namespace

bool PdfResources::hasImageOf(const std::vector<std::uint8_t>* bytes) const
{
    return bytes && imageKeys_.count(imageKey(bytes)) != 0;
}

std::string PdfResources::addImage(const juce::Image& image, const model::MediaItem* source)
{
    const std::vector<std::uint8_t>* bytes = source && source->bytes ? source->bytes.get() : nullptr;
    std::string key;
    if (bytes) {
        key = imageKey(bytes);
        if (auto it = imageKeys_.find(key); it != imageKeys_.end()) return images_[it->second].name;
    }

    std::string name = "Im" + std::to_string(nextImageNumber_++);
    int number = 0;
    if (const auto frame = bytes ? jpegPassThroughFrame(*bytes) : std::nullopt) {
        number = writer_->newObject();
        const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        // The document's own bytes go into the file as it is written, never copied here.
        writer_->setStreamOf(number,
                             imageEntries(frame->width, frame->height, frame->components == 1 ? "/DeviceGray" : "/DeviceRGB"),
                             data, "/DCTDecode");
    } else {
        number = addRasterImage(image, bytes && media::isMetafile(*bytes) ? kDrawingLevel : PdfWriter::kDefaultLevel);
    }

    imageKeys_.emplace(key.empty() ? name : key, images_.size());
    images_.push_back({name, number});
    return name;
}

namespace {

// One row of an image as a PDF image takes it: straight R, G, B and a separate alpha byte.
class RowReader {
public:
    explicit RowReader(const juce::Image& image)
        : data_(image, juce::Image::BitmapData::readOnly), width_(image.getWidth())
    {
    }

    // Whether any pixel's alpha is below 255; only alpha is read, so an RGB image costs nothing.
    bool anyTransparent() const
    {
        if (data_.pixelFormat == juce::Image::RGB) return false;
        for (int y = 0; y < data_.height; ++y) {
            std::uint8_t opaque = 0xFF;
            if (data_.pixelFormat == juce::Image::ARGB) {
                const std::uint8_t* row = data_.getLinePointer(y);
                for (int x = 0; x < width_; ++x, row += data_.pixelStride)
                    opaque &= reinterpret_cast<const juce::PixelARGB*>(row)->getAlpha();
            } else {
                for (int x = 0; x < width_; ++x) opaque &= data_.getPixelColour(x, y).getAlpha();
            }
            if (opaque != 0xFF) return true;
        }
        return false;
    }

    void alphaRow(int y, char* alpha) const
    {
        const std::uint8_t* row = data_.getLinePointer(y);
        switch (data_.pixelFormat) {
        case juce::Image::RGB: std::fill(alpha, alpha + width_, static_cast<char>(0xFF)); break;
        case juce::Image::ARGB:
            for (int x = 0; x < width_; ++x, row += data_.pixelStride)
                *alpha++ = static_cast<char>(reinterpret_cast<const juce::PixelARGB*>(row)->getAlpha());
            break;
        default:
            for (int x = 0; x < width_; ++x) *alpha++ = static_cast<char>(data_.getPixelColour(x, y).getAlpha());
            break;
        }
    }

    void colourRow(int y, char* rgb) const
    {
        const std::uint8_t* row = data_.getLinePointer(y);
        switch (data_.pixelFormat) {
        case juce::Image::RGB:
            for (int x = 0; x < width_; ++x, row += data_.pixelStride) {
                const auto* p = reinterpret_cast<const juce::PixelRGB*>(row);
                *rgb++ = static_cast<char>(p->getRed());
                *rgb++ = static_cast<char>(p->getGreen());
                *rgb++ = static_cast<char>(p->getBlue());
            }
            break;
        case juce::Image::ARGB:
            for (int x = 0; x < width_; ++x, row += data_.pixelStride) {
                const juce::PixelARGB p = reinterpret_cast<const juce::PixelARGB*>(row)->getUnpremultiplied();
                *rgb++ = static_cast<char>(p.getRed());
                *rgb++ = static_cast<char>(p.getGreen());
                *rgb++ = static_cast<char>(p.getBlue());
            }
            break;
        default:
            for (int x = 0; x < width_; ++x) {
                const juce::Colour c = data_.getPixelColour(x, y);
                *rgb++ = static_cast<char>(c.getRed());
                *rgb++ = static_cast<char>(c.getGreen());
                *rgb++ = static_cast<char>(c.getBlue());
            }
            break;
        }
    }

private:
    const juce::Image::BitmapData data_;
    int width_;
};

} // namespace

std::string PdfResources::madeImage(const std::string& key, const std::function<juce::Image()>& make)
{
    if (const auto it = madeImages_.find(key); it != madeImages_.end()) return it->second;
    const juce::Image image = make();
    if (!image.isValid()) return {};
    std::string name = addImage(image, nullptr);
    madeImages_.emplace(key, name);
    return name;
}

int PdfResources::addRasterImage(const juce::Image& image, int level)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    // Each stream goes into the writer a row at a time and is compressed as it goes: a large
    // picture is tens of millions of pixels, and its colour data is never held whole.
    if (!image.isValid()) return writer_->addStream(imageEntries(w, h, "/DeviceRGB"), {}, "");
    const RowReader rows(image);
    std::string& row = rasterRow_;
    std::string entries = imageEntries(w, h, "/DeviceRGB");
    if (rows.anyTransparent()) {
        row.resize(static_cast<std::size_t>(w));
        writer_->beginStream(level);
        for (int y = 0; y < h; ++y) {
            rows.alphaRow(y, row.data());
            writer_->appendStream(row);
        }
        const int maskNumber = writer_->finishStream(imageEntries(w, h, "/DeviceGray"));
        entries += " /SMask " + std::to_string(maskNumber) + " 0 R";
    }
    row.resize(static_cast<std::size_t>(w) * 3);
    writer_->beginStream(level);
    for (int y = 0; y < h; ++y) {
        rows.colourRow(y, row.data());
        writer_->appendStream(row);
    }
    return writer_->finishStream(entries);
}

} // namespace nolvar::render
