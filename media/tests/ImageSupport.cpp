/*
 * Gives the image tests their reference pictures and the means to compare a decoded image with
 * them. A test writes a pattern as PAM, has an outside tool encode it, decodes the result with the
 * code under test, and decodes it again here with a command-line tool whose PAM output is read
 * back into Rgba. Rgba holds straight alpha while JUCE keeps ARGB pixels premultiplied, and
 * comparePixels bridges the two. A failed tool or unreadable file gives an empty 0 x 0 Rgba, which
 * then shows up as a size difference.
 */
#include "ImageSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace nolvar::test {

namespace fs = std::filesystem;

namespace {

// Reads a PAM (P7) or binary PPM (P6) file with 8-bit samples into RGBA.
Rgba readNetpbm(const fs::path& p)
{
    const Bytes bytes = readBytes(p);
    Rgba out;
    std::size_t pos = 0;
    // Skips white space, then collects up to the next white space without consuming it. At the end
    // of the bytes it returns an empty string.
    const auto token = [&]() {
        while (pos < bytes.size() && std::isspace(bytes[pos]))
            ++pos;
        std::string t;
        while (pos < bytes.size() && !std::isspace(bytes[pos]))
            t += static_cast<char>(bytes[pos++]);
        return t;
    };
    const std::string magic = token();
    int depth = 3;
    if (magic == "P7") {
        // The empty-token test ends the loop when the file stops before ENDHDR; otherwise it would
        // never finish.
        for (std::string t = token(); t != "ENDHDR" && !t.empty(); t = token()) {
            if (t == "WIDTH") out.width = std::stoi(token());
            else if (t == "HEIGHT") out.height = std::stoi(token());
            else if (t == "DEPTH") depth = std::stoi(token());
            else if (t == "MAXVAL") { if (token() != "255") return {}; }
            else if (t == "TUPLTYPE") token();
        }
    } else if (magic == "P6") {
        out.width = std::stoi(token());
        out.height = std::stoi(token());
        if (token() != "255") return {};
    } else {
        return {};
    }
    // Exactly one byte may be skipped: a first sample of 10 or 32 looks like white space too, and
    // calling token here would swallow it.
    ++pos; // the single white-space byte before the samples
    const std::size_t count = std::size_t(out.width) * std::size_t(out.height);
    // The header's promise is checked before any sample is read: 37 x 21 at depth 4 needs 3108
    // bytes after the header.
    if (bytes.size() < pos + count * std::size_t(depth))
        return {};
    out.pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = bytes.data() + pos + i * std::size_t(depth);
        std::uint8_t* d = out.pixels.data() + i * 4;
        // Depths 1 and 2 hold one grey sample, copied to all three colours; at depth 2 the second
        // sample is the alpha.
        if (depth >= 3) { d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; }
        else { d[0] = d[1] = d[2] = s[0]; }
        d[3] = depth == 4 ? s[3] : depth == 2 ? s[1] : 255;
    }
    return out;
}

} // namespace

Rgba referenceDecode(const fs::path& file, const std::string& frame)
{
    // The real ImageMagick, by its package path: wrappers elsewhere on PATH may flatten alpha.
    const fs::path pam = file.string() + ".ref.pam";
    // The frame suffix is quoted together with the path so that the shell leaves it alone. Depth 8
    // yields the MAXVAL of 255 that readNetpbm insists on. The PAM lands beside the input, so that
    // folder must be writable.
    if (!runShell("/usr/bin/convert " + shellQuote(file.string() + frame) + " -depth 8 -alpha on " + shellQuote("pam:" + pam.string())))
        return {};
    return readNetpbm(pam);
}

Rgba referenceDecodeWebP(const fs::path& file, const ScratchFolder& dir)
{
    // Unlike referenceDecode, the output goes to the given scratch folder under the input's file
    // name.
    const fs::path pam = dir / (file.filename().string() + ".ref.pam");
    if (!runShell("dwebp -quiet " + shellQuote(file) + " -pam -o " + shellQuote(pam)))
        return {};
    return readNetpbm(pam);
}

Rgba testPattern(int width, int height, bool withAlpha)
{
    Rgba p;
    p.width = width;
    p.height = height;
    p.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* d = p.pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            // Ramps from 0 to 255: at width 37, x = 18 gives 18 * 255 / 36 = 127. The max keeps a
            // one-pixel side from dividing by zero.
            d[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            d[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            // Squares of 4 x 4 pixels: (4, 0) gives 200, (4, 4) gives 40.
            d[2] = static_cast<std::uint8_t>(((x / 4 + y / 4) % 2) ? 200 : 40);
            d[3] = 255;
            // At width 37, columns 0 to 11 are opaque, 12 to 23 fade in from top to bottom and the
            // rest are transparent. Colours stay set under alpha 0.
            if (withAlpha) {
                // Opaque, transparent and half-transparent areas.
                d[3] = x < width / 3 ? 255 : x < 2 * width / 3 ? static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)) : 0;
            }
        }
    return p;
}

void writePam(const fs::path& path, const Rgba& picture, bool withAlpha)
{
    std::ostringstream header;
    header << "P7\nWIDTH " << picture.width << "\nHEIGHT " << picture.height << "\nDEPTH " << (withAlpha ? 4 : 3)
           << "\nMAXVAL 255\nTUPLTYPE " << (withAlpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
    const std::string h = header.str();
    Bytes bytes(h.begin(), h.end());
    // Without alpha the fourth byte of each pixel is dropped, to match the DEPTH of 3 in the
    // header.
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
        for (std::size_t c = 0; c < (withAlpha ? 4u : 3u); ++c)
            bytes.push_back(picture.pixels[i + c]);
    writeFile(path, bytes);
}

// Pixels lie in memory as blue, green, red and, for ARGB, alpha: bytes 3, 2, 1, 255 give
// 0xFF010203.
std::uint32_t pixelAt(const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    const std::uint8_t* p = bits.getPixelPointer(x, y);
    if (bits.pixelFormat == juce::Image::ARGB)
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return 0xFF000000u | std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

// A missing property also gives false, so a test that must know it was set has to look it up
// itself.
bool hadAlpha(const juce::Image& image)
{
    const juce::var* v = image.getProperties()->getVarPointer("originalImageHadAlpha");
    return v != nullptr && v->isBool() && static_cast<bool>(*v);
}

std::string comparePixels(const juce::Image& image, const Rgba& reference, int tolerance)
{
    if (!image.isValid())
        return "image is null";
    if (image.getWidth() != reference.width || image.getHeight() != reference.height)
        return "size " + std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()) + ", reference "
            + std::to_string(reference.width) + "x" + std::to_string(reference.height);
    const bool argb = image.getFormat() == juce::Image::ARGB;
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            const std::uint8_t* r = reference.at(x, y);
            std::uint32_t want[4] = {r[0], r[1], r[2], r[3]};
            // Colour 200 at alpha 128 becomes (25600 + 127) >> 8 = 100. Opaque pixels are left out
            // because the formula would turn 200 into 199. For an RGB image nothing is scaled, and
            // a reference alpha below 255 counts against its opaque pixel.
            if (argb && r[3] != 255)
                for (int c = 0; c < 3; ++c)
                    want[c] = r[3] == 0 ? 0 : (want[c] * r[3] + 127) >> 8;
            const std::uint32_t got = pixelAt(image, x, y);
            const std::uint32_t have[4] = {(got >> 16) & 0xFF, (got >> 8) & 0xFF, got & 0xFF, got >> 24};
            bool same = true;
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(have[c]) - int(want[c])) > tolerance)
                    same = false;
            // The counter moves only on a mismatch, and the text is made for the first one only.
            if (!same && mismatches++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "at (%d,%d) got RGBA %u,%u,%u,%u want %u,%u,%u,%u", x, y, have[0],
                              have[1], have[2], have[3], want[0], want[1], want[2], want[3]);
                first = text;
            }
        }
    if (mismatches == 0)
        return {};
    return std::to_string(mismatches) + " pixels differ, first " + first;
}

Bytes pngChunk(std::string_view type, const Bytes& body, bool goodCrc)
{
    ByteWriter typed;
    typed.raw(type).raw(body);
    // The CRC covers type and body but not the length, as PNG defines it. Flipping its lowest bit
    // is enough to make it wrong.
    const auto crc = static_cast<std::uint32_t>(::crc32(0, typed.bytes.data(), static_cast<uInt>(typed.size())));
    ByteWriter out;
    out.be32(static_cast<std::uint32_t>(body.size())).raw(typed.bytes).be32(goodCrc ? crc : crc ^ 1);
    return out.bytes;
}

} // namespace nolvar::test
