#include <cstdio>

#include "render/PdfResources.h"

namespace nolvar::render {

namespace {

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
        writer_->setStream(number,
                           imageEntries(frame->width, frame->height, frame->components == 1 ? "/DeviceGray" : "/DeviceRGB"),
                           data, "/DCTDecode");
    } else {
        number = addRasterImage(image);
    }

    imageKeys_.emplace(key.empty() ? name : key, images_.size());
    images_.push_back({name, number});
    return name;
}

int PdfResources::addRasterImage(const juce::Image& image)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::string& colour = rasterColour_;
    std::string& mask = rasterMask_;
    colour.clear();
    mask.clear();
    bool transparent = false;
    if (image.isValid()) {
        // Sized once and filled a row at a time: a large picture is tens of millions of pixels.
        colour.resize(pixels * 3);
        mask.resize(pixels);
        char* rgb = colour.data();
        char* alpha = mask.data();
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        std::uint8_t opaque = 0xFF;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = data.getLinePointer(y);
            switch (data.pixelFormat) {
            case juce::Image::RGB:
                for (int x = 0; x < w; ++x, row += data.pixelStride) {
                    const auto* p = reinterpret_cast<const juce::PixelRGB*>(row);
                    *rgb++ = static_cast<char>(p->getRed());
                    *rgb++ = static_cast<char>(p->getGreen());
                    *rgb++ = static_cast<char>(p->getBlue());
                    *alpha++ = static_cast<char>(0xFF);
                }
                break;
            case juce::Image::ARGB:
                for (int x = 0; x < w; ++x, row += data.pixelStride) {
                    const juce::PixelARGB p = reinterpret_cast<const juce::PixelARGB*>(row)->getUnpremultiplied();
                    *rgb++ = static_cast<char>(p.getRed());
                    *rgb++ = static_cast<char>(p.getGreen());
                    *rgb++ = static_cast<char>(p.getBlue());
                    *alpha++ = static_cast<char>(p.getAlpha());
                    opaque &= p.getAlpha();
                }
                break;
            default:
                for (int x = 0; x < w; ++x) {
                    const juce::Colour c = data.getPixelColour(x, y);
                    *rgb++ = static_cast<char>(c.getRed());
                    *rgb++ = static_cast<char>(c.getGreen());
                    *rgb++ = static_cast<char>(c.getBlue());
                    *alpha++ = static_cast<char>(c.getAlpha());
                    opaque &= c.getAlpha();
                }
                break;
            }
        }
        transparent = opaque != 0xFF;
    }

    std::string entries = imageEntries(w, h, "/DeviceRGB");
    if (transparent) {
        const int maskNumber = writer_->addStream(imageEntries(w, h, "/DeviceGray"), mask, "");
        entries += " /SMask " + std::to_string(maskNumber) + " 0 R";
    }
    return writer_->addStream(entries, colour, "");
}

} // namespace nolvar::render
