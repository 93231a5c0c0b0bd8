#include "media/JpegDecoder.h"

#include "core/ByteOrder.h"
#include "media/DecodedImage.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace nolvar::media {
namespace {

struct FrameComponent {
    int id = 0;
    int h = 0, v = 0;
    int quantTable = 0;
    bool usedByScan = false;
};

struct JpegWalk {
    bool frameSeen = false;
    int frameKind = 0; // 0 baseline, 1 extended, 2 progressive
    int componentCount = 0;
    FrameComponent components[4];
    bool quantDefined[4] = {};
    bool dcDefined[4] = {};
    bool acDefined[4] = {};

    bool frame(const std::uint8_t* p, std::size_t n, int kind)
    {
        if (frameSeen || n < 6 || p[0] != 8)
            return false;
        const std::uint32_t height = core::readBe16(p + 1), width = core::readBe16(p + 3);
        const int count = p[5];
        if (!imageSizeAllowed(width, height) || (count != 1 && count != 3 && count != 4) || n != std::size_t(6 + 3 * count))
            return false;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* c = p + 6 + 3 * i;
            FrameComponent& fc = components[i];
            fc.id = c[0];
            fc.h = c[1] >> 4;
            fc.v = c[1] & 15;
            fc.quantTable = c[2];
            if (fc.h < 1 || fc.h > 4 || fc.v < 1 || fc.v > 4 || fc.quantTable > 3)
                return false;
            for (int j = 0; j < i; ++j)
                if (components[j].id == fc.id)
                    return false;
        }
        frameSeen = true;
        frameKind = kind;
        componentCount = count;
        return true;
    }

    bool huffman(const std::uint8_t* p, std::size_t n)
    {
        std::size_t pos = 0;
        while (n - pos > 16) {
            const int classId = p[pos];
            if ((classId & ~0x10) > 3)
                return false;
            const bool ac = (classId & 0x10) != 0;
            const std::uint8_t* counts = p + pos + 1;
            std::uint32_t h = 0, symbols = 0;
            for (int k = 1; k <= 16; ++k) {
                const std::uint32_t count = counts[k - 1];
                if (count + h >= (1u << k))
                    return false;
                h = (h + count) * 2;
                symbols += count;
            }
            pos += 17;
            if (symbols > 256 || n - pos < symbols)
                return false;
            if (!ac)
                for (std::uint32_t i = 0; i < symbols; ++i)
                    if (p[pos + i] > 15)
                        return false;
            pos += symbols;
            (ac ? acDefined : dcDefined)[classId & 3] = true;
        }
        return pos == n;
    }

    bool quantization(const std::uint8_t* p, std::size_t n)
    {
        std::size_t pos = 0;
        while (pos < n) {
            const int pq = p[pos];
            if (pq > 31 || (pq & 15) > 3)
                return false;
            const std::size_t tableSize = (pq >> 4) == 1 ? 128 : 64;
            if (n - pos - 1 < tableSize)
                return false;
            quantDefined[pq & 15] = true;
            pos += 1 + tableSize;
        }
        return true;
    }

    bool scan(const std::uint8_t* p, std::size_t n)
    {
        if (!frameSeen || n == 0)
            return false;
        const int ns = p[0];
        if (ns < 1 || ns > 4 || n != std::size_t(2 * ns + 4))
            return false;
        const int ss = p[n - 3], se = p[n - 2], ah = p[n - 1] >> 4, al = p[n - 1] & 15;
        if (frameKind == 2) {
            if (ss == 0 ? se != 0 : (se < ss || se > 63 || ns != 1))
                return false;
            if (ah != 0 && ah != al + 1)
                return false;
            if (al > 13)
                return false;
        } else if (frameKind == 1) {
            if (ss != 0 || se != 63 || ah != 0 || al != 0)
                return false;
        }
        bool usedHere[4] = {};
        int blocks = 0;
        for (int i = 0; i < ns; ++i) {
            const int id = p[1 + 2 * i];
            const int dc = p[2 + 2 * i] >> 4, ac = p[2 + 2 * i] & 15;
            int index = -1;
            for (int j = 0; j < componentCount; ++j)
                if (components[j].id == id)
                    index = j;
            if (index < 0 || usedHere[index] || dc > 3 || ac > 3)
                return false;
            usedHere[index] = true;
            FrameComponent& fc = components[index];
            if (!fc.usedByScan && !quantDefined[fc.quantTable])
                return false;
            fc.usedByScan = true;
            const bool progressive = frameKind == 2;
            if (!dcDefined[dc] && !(progressive && (ss != 0 || ah != 0)))
                return false;
            if (!acDefined[ac] && !(progressive && ss == 0))
                return false;
            blocks += fc.h * fc.v;
        }
        if (ns == 1)
            blocks = 1;
        return blocks <= 10;
    }
};

} // namespace

bool checkJpeg(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    bool scanSeen = false;
    JpegWalk walk;
    std::size_t pos = 2;
    for (;;) {
        if (pos >= size)
            return scanSeen;
        if (data[pos] != 0xFF)
            return false;
        while (pos < size && data[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return scanSeen;
        const int marker = data[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8)
            return false;
        if (marker == 0xD9)
            return scanSeen;
        if (size - pos < 2)
            return scanSeen;
        const std::size_t length = core::readBe16(data + pos);
        if (length > size - pos)
            return scanSeen;
        if (length < 2)
            return false;
        const std::uint8_t* payload = data + pos + 2;
        const std::size_t n = length - 2;
        pos += length;
        switch (marker) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
            if (!walk.frame(payload, n, marker - 0xC0))
                return false;
            break;
        case 0xC4:
            if (!walk.huffman(payload, n))
                return false;
            break;
        case 0xDB:
            if (!walk.quantization(payload, n))
                return false;
            break;
        case 0xDD:
            if (n != 2)
                return false;
            break;
        case 0xDA: {
            if (!walk.scan(payload, n))
                return false;
            scanSeen = true;
            // Skip the entropy-coded data up to the next real marker.
            for (;;) {
                if (size - pos < 2)
                    return true;
                if (data[pos] == 0xFF) {
                    const std::uint8_t next = data[pos + 1];
                    if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                        break;
                }
                ++pos;
            }
            break;
        }
        default:
            if (marker == 0xDC || marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF))
                break;
            return false;
        }
        if (pos >= size)
            return scanSeen;
    }
}

namespace {

// Progressive streams may hold any number of scans, each a pass over the whole picture; past
// this many the picture is refused rather than decoded for minutes.
constexpr int maxJpegScans = 1000;

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void leaveOnError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

void limitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > maxJpegScans)
            leaveOnError(cinfo);
    }
}

struct JpegSession {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    jpeg_progress_mgr progress;
    bool created = false;

    JpegSession() = default;
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
    ~JpegSession()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// The functions that call into libjpeg hold no object with a destructor, so that the
// longjmp out of an error skips nothing.
bool startJpeg(JpegSession& s, const std::uint8_t* data, std::size_t size)
{
    s.cinfo.err = jpeg_std_error(&s.error.base);
    s.error.base.error_exit = leaveOnError;
    s.error.base.output_message = ignoreMessage;
    if (setjmp(s.error.jump) != 0)
        return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.progress.progress_monitor = limitScans;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // libjpeg turns no four-colour stream into RGB itself: those are read as CMYK and turned
    // into RGB row by row.
    const bool fourColour = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = fourColour ? JCS_CMYK : JCS_RGB;
    if (!jpeg_start_decompress(&s.cinfo))
        return false;
    return s.cinfo.output_components == (fourColour ? 4 : 3) &&
           imageSizeAllowed(s.cinfo.output_width, s.cinfo.output_height);
}

// One CMYK row into the image's B, G, R order. Adobe's encoders store the inks inverted (and
// mark the stream with their APP14 segment), which libjpeg reports as they are stored: there a
// channel value already is the amount of light left.
void cmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned c = inverted ? cmyk[0] : 255u - cmyk[0];
        const unsigned m = inverted ? cmyk[1] : 255u - cmyk[1];
        const unsigned y = inverted ? cmyk[2] : 255u - cmyk[2];
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

bool readCmykRows(JpegSession& s, const DecodedImage& out, std::uint8_t* buffer)
{
    if (setjmp(s.error.jump) != 0)
        return false;
    const bool inverted = s.cinfo.saw_Adobe_marker != 0;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = static_cast<int>(s.cinfo.output_scanline);
        JSAMPROW row = buffer;
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1)
            return false;
        cmykRowToRgb(buffer, out.line(y), s.cinfo.output_width, inverted);
    }
    return true;
}

bool readJpegRows(JpegSession& s, const DecodedImage& out)
{
    if (setjmp(s.error.jump) != 0)
        return false;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        // RGB images store B, G, R; libjpeg gives R, G, B: rows are decoded in place and the
        // two outer bytes of every pixel swapped.
        JSAMPROW row = out.line(static_cast<int>(s.cinfo.output_scanline));
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1)
            return false;
        for (JDIMENSION x = 0; x < s.cinfo.output_width; ++x) {
            const std::uint8_t r = row[x * 3];
            row[x * 3] = row[x * 3 + 2];
            row[x * 3 + 2] = r;
        }
    }
    // Every row is in the image: what follows the last scan is not read (jpeg_finish_decompress
    // would only check it), and destroying the session releases libjpeg's memory.
    return true;
}

} // namespace

juce::Image decodeJpeg(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    JpegSession session;
    if (!startJpeg(session, data, size))
        return {};
    DecodedImage out(false, static_cast<int>(session.cinfo.output_width),
                     static_cast<int>(session.cinfo.output_height), false);
    if (session.cinfo.output_components == 4) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(session.cinfo.output_width) * 4);
        if (!readCmykRows(session, out, row.data()))
            return {};
        return out.release();
    }
    if (!readJpegRows(session, out))
        return {};
    return out.release();
}

juce::Image CheckedJpegImageFormat::decodeImage(juce::InputStream& input)
{
    juce::MemoryBlock bytes;
    input.readIntoMemoryBlock(bytes);
    const auto* data = static_cast<const std::uint8_t*>(bytes.getData());
    return checkJpeg(data, bytes.getSize()) ? decodeJpeg(data, bytes.getSize()) : juce::Image();
}

} // namespace nolvar::media
