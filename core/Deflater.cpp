#include "core/Deflater.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace nolvar::core {

struct Deflater::Stream {
    z_stream z;
    int level;

    Stream(Format format, int wantedLevel) : level(wantedLevel) {
        std::memset(&z, 0, sizeof z);
        const int windowBits = format == Format::Raw ? -MAX_WBITS : MAX_WBITS;
        if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    }
    ~Stream() { deflateEnd(&z); }
};

Deflater::Deflater(Format format) : format_(format) {}

Deflater::~Deflater() = default;

void Deflater::begin(int level) {
    if (!stream_ || stream_->level != level) {
        stream_.reset();
        stream_ = std::make_unique<Stream>(format_, level);
    } else if (deflateReset(&stream_->z) != Z_OK) {
        throw std::bad_alloc();
    }
}

void Deflater::feed(std::string_view piece, std::string& out) {
    // zlib's counts are 32-bit: a longer piece goes through in slices.
    constexpr std::size_t kSlice = std::size_t{1} << 30;
    for (std::size_t at = 0; at < piece.size(); at += kSlice) {
        const std::size_t slice = std::min(piece.size() - at, kSlice);
        stream_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data() + at));
        stream_->z.avail_in = static_cast<uInt>(slice);
        run(Z_NO_FLUSH, out);
    }
}

void Deflater::finish(std::string& out) {
    stream_->z.next_in = nullptr;
    stream_->z.avail_in = 0;
    run(Z_FINISH, out);
}

void Deflater::run(int flush, std::string& out) {
    // Output goes through a fixed buffer and only what deflate made is appended: growing `out`
    // by a spare block on every call would clear that block each time, and a picture fed row by
    // row calls this thousands of times for a few bytes each.
    z_stream& z = stream_->z;
    char buffer[32 * 1024];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = deflate(&z, flush);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (rc == Z_STREAM_END) return;
        if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::bad_alloc();
        // Without a finish, deflate is done once it has taken all the input and left room.
        if (flush != Z_FINISH && z.avail_in == 0 && z.avail_out != 0) return;
    }
}

void Deflater::compress(std::string_view data, int level, std::string& out) {
    begin(level);
    z_stream& z = stream_->z;
    const std::size_t start = out.size();
    // deflateBound is enough for the whole input finished in one pass; zlib's counts are 32-bit,
    // so longer inputs and outputs go through in slices.
    out.resize(start + deflateBound(&z, static_cast<uLong>(data.size())));
    constexpr std::size_t kSlice = std::size_t{1} << 30;
    std::size_t in = 0, written = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const std::size_t inSlice = std::min(data.size() - in, kSlice);
        const std::size_t outRoom = out.size() - start - written;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in));
        z.avail_in = static_cast<uInt>(inSlice);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + start + written);
        z.avail_out = static_cast<uInt>(std::min(outRoom, kSlice));
        const bool last = in + inSlice == data.size();
        const uInt outBefore = z.avail_out;
        rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        in += inSlice - z.avail_in;
        written += outBefore - z.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END) {
            out.resize(start);
            throw std::bad_alloc();
        }
    }
    out.resize(start + written);
}

std::string Deflater::compress(std::string_view data, int level) {
    std::string out;
    compress(data, level, out);
    return out;
}

} // namespace nolvar::core
