// Deflater: one zlib deflate stream kept for many inputs. Setting up a stream allocates and
// clears about 256 KB of state, which costs more than compressing a short input, so an export
// that compresses many streams or entries keeps one Deflater and resets it between them. Each
// call gives exactly the bytes that a fresh stream with the same settings would give.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace nolvar::core {

class Deflater {
public:
    // Zlib: the two-byte header and the Adler-32 trailer (PDF /FlateDecode). Raw: the bare
    // deflate data, as ZIP entries hold it. Both use a 32 KB window, memory level 8 and the
    // default strategy.
    enum class Format { Zlib, Raw };

    explicit Deflater(Format format);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `data` compressed at `level` (1 to 9) and finished in one pass, appended to `out`.
    // Allocation failures throw std::bad_alloc.
    void compress(std::string_view data, int level, std::string& out);
    std::string compress(std::string_view data, int level);

    // The same bytes for an input that comes in pieces: begin, feed each piece, finish. The
    // compressed bytes are appended to `out` as they come.
    void begin(int level);
    void feed(std::string_view piece, std::string& out);
    void finish(std::string& out);

private:
    struct Stream;
    // Runs deflate over the input set in the stream with `flush`, appending to `out`.
    void run(int flush, std::string& out);

    const Format format_;
    std::unique_ptr<Stream> stream_; // made on first use, kept at the level it was made for
};

} // namespace nolvar::core
