#include "media/WebPImageFormat.h"

#include "media/DecodedImage.h"
#include "media/JpegDecoder.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace juce {
namespace {

// Frees libwebp's output whatever way decoding is left.
struct DecodedWebP {
    WebPDecoderConfig config;
    bool decoded = false;
    ~DecodedWebP()
    {
        if (decoded)
            WebPFreeDecBuffer(&config.output);
    }
};

} // namespace

String WebPImageFormat::getFormatName() { return "WebP"; }

bool WebPImageFormat::canUnderstand(InputStream& input)
{
    char header[12];
    return input.read(header, 12) == 12 && std::memcmp(header, "RIFF", 4) == 0
        && std::memcmp(header + 8, "WEBP", 4) == 0;
}

bool WebPImageFormat::usesFileExtension(const File& possibleFile) { return possibleFile.hasFileExtension("webp"); }

Image WebPImageFormat::decodeImage(InputStream& input)
{
    MemoryBlock bytes;
    input.readIntoMemoryBlock(bytes);
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    const size_t size = bytes.getSize();

    DecodedWebP webp;
    if (!WebPInitDecoderConfig(&webp.config) || WebPGetFeatures(data, size, &webp.config.input) != VP8_STATUS_OK)
        return {};
    if (!nolvar::media::imageSizeAllowed(webp.config.input.width, webp.config.input.height))
        return {};
    const bool alpha = webp.config.input.has_alpha != 0;
    webp.config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
    if (WebPDecode(data, size, &webp.config) != VP8_STATUS_OK)
        return {};
    webp.decoded = true;

    const WebPRGBABuffer& rgba = webp.config.output.u.RGBA;
    const int width = webp.config.output.width;
    const int height = webp.config.output.height;
    Image image(alpha ? Image::ARGB : Image::RGB, width, height, false);
    image.getProperties()->set("originalImageHadAlpha", alpha);
    const Image::BitmapData bits(image, Image::BitmapData::writeOnly);
    // JUCE's pixel storage leaves a null pointer when its allocation fails.
    if (bits.data == nullptr)
        throw std::bad_alloc();
    const int sourceStep = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba.rgba + static_cast<ptrdiff_t>(y) * rgba.stride;
        uint8_t* dest = bits.getLinePointer(y);
        for (int x = 0; x < width; ++x, src += sourceStep, dest += bits.pixelStride) {
            const uint8_t a = alpha ? src[3] : 255;
            if (bits.pixelFormat == Image::RGB) {
                dest[0] = src[2];
                dest[1] = src[1];
                dest[2] = src[0];
            } else {
                const uint32_t argb = (uint32_t(a) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
                std::memcpy(dest, &argb, 4);
            }
        }
    }
    return image;
}

bool WebPImageFormat::writeImageToStream(const Image& sourceImage, OutputStream& destStream)
{
    if (!sourceImage.isValid() || sourceImage.getWidth() > 16383 || sourceImage.getHeight() > 16383)
        return false;
    const int width = sourceImage.getWidth();
    const int height = sourceImage.getHeight();
    const Image::BitmapData bits(sourceImage, Image::BitmapData::readOnly);
    const bool rgb = bits.pixelFormat == Image::RGB;
    const int step = rgb ? 3 : 4;
    std::vector<uint8_t> packed(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(step));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = bits.getLinePointer(y);
        uint8_t* dest = packed.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * static_cast<size_t>(step);
        for (int x = 0; x < width; ++x, src += bits.pixelStride, dest += step) {
            if (bits.pixelFormat == Image::RGB) {
                dest[0] = src[2];
                dest[1] = src[1];
                dest[2] = src[0];
            } else if (bits.pixelFormat == Image::SingleChannel) {
                dest[0] = dest[1] = dest[2] = 0;
                dest[3] = src[0];
            } else {
                uint32_t argb;
                std::memcpy(&argb, src, 4);
                const uint32_t a = argb >> 24;
                const auto straight = [a](uint32_t c) -> uint8_t {
                    if (a == 255)
                        return static_cast<uint8_t>(c);
                    if (a == 0)
                        return 0;
                    return static_cast<uint8_t>(std::min<uint32_t>(255, c * 255 / a));
                };
                dest[0] = straight((argb >> 16) & 0xFF);
                dest[1] = straight((argb >> 8) & 0xFF);
                dest[2] = straight(argb & 0xFF);
                dest[3] = static_cast<uint8_t>(a);
            }
        }
    }

    uint8_t* encoded = nullptr;
    size_t encodedSize = 0;
    const int stride = width * step;
    const float factor = std::clamp(quality * 100.0f, 0.0f, 100.0f);
    if (lossless)
        encodedSize = rgb ? WebPEncodeLosslessRGB(packed.data(), width, height, stride, &encoded)
                          : WebPEncodeLosslessRGBA(packed.data(), width, height, stride, &encoded);
    else
        encodedSize = rgb ? WebPEncodeRGB(packed.data(), width, height, stride, factor, &encoded)
                          : WebPEncodeRGBA(packed.data(), width, height, stride, factor, &encoded);
    bool written = false;
    if (encoded != nullptr && encodedSize > 0)
        written = destStream.write(encoded, encodedSize);
    WebPFree(encoded);
    return written;
}

} // namespace juce

namespace nolvar::media {

std::span<juce::ImageFileFormat* const> defaultImageFormats()
{
    static juce::PNGImageFormat png;
    static CheckedJpegImageFormat jpeg;
    static juce::GIFImageFormat gif;
    static juce::WebPImageFormat webp;
    static juce::ImageFileFormat* const formats[] = {&png, &jpeg, &gif, &webp};
    return formats;
}

} // namespace nolvar::media
