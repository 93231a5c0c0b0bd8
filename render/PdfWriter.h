// PdfWriter: the object table of one PDF export, built wholly in memory. It hands out object
// numbers 1, 2, 3, ... (generation 0, no gaps), stores each object's body as bytes its caller
// composed, frames and Flate-compresses streams, and serialises the table into a PDF 1.7 file
// with a classic cross-reference table and an /ID hashed from the file's own bytes, so the same
// objects always give the same file.
//
// Callers reserve a number with newObject when other objects must name it before its body is
// known, and use addObject/addStream otherwise. set* calls trust their number: it must be one
// this writer handed out. Nothing here reports an error; only allocation failures throw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Deflater.h"

namespace nolvar::render {

class PdfWriter {
public:
    // Streams of 32 bytes or fewer are never compressed: the framing would outweigh the gain.
    static constexpr std::size_t kCompressAbove = 32;
    static constexpr int kDefaultLevel = 9;

    explicit PdfWriter(bool compress);
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    int newObject();
    int addObject(std::string body);
    void setObject(int number, std::string body);

    // `dictionary`: further stream entries without the << >> brackets, or empty. `filter`: empty,
    // or a filter name with its slash ("/DCTDecode") whose encoding `data` already carries; such
    // data is stored unchanged. `level`: the zlib level when the writer compresses the data.
    int addStream(const std::string& dictionary, std::string_view data, std::string_view filter,
                  int level = kDefaultLevel);
    void setStream(int number, const std::string& dictionary, std::string_view data, std::string_view filter,
                   int level = kDefaultLevel);

    // A stream object whose data comes in pieces (a picture's rows) and is compressed as it
    // comes, so the joined data is never held: beginStream, appendStream for every piece, then
    // finishStream adds the object that addStream of the joined pieces (no filter) would add and
    // returns its number. One such stream at a time; no other stream is set meanwhile.
    void beginStream(int level = kDefaultLevel);
    void appendStream(std::string_view piece);
    int finishStream(const std::string& dictionary);

    // A stream whose data, already encoded with `filter` (a picture's JPEG bytes passed
    // through), stays where it is: the writer keeps a view of it, which must live until the
    // file is serialised, and never a copy. The file is the same as with setStream.
    void setStreamOf(int number, const std::string& dictionary, std::string_view data, std::string_view filter);

    // The file, whole, or handed to `sink` in pieces in file order (the bytes of a stream
    // given by setStreamOf come straight from its data).
    std::vector<std::uint8_t> serialize(int rootNumber, int infoNumber) const;
    void serialize(int rootNumber, int infoNumber, const std::function<void(std::string_view)>& sink) const;
    // The bytes serialize gives, counted without making them.
    std::uint64_t fileSize(int rootNumber, int infoNumber) const;

    int objectCount() const { return static_cast<int>(objects_.size()); }
    // The stored body of object `number`; empty while it is only reserved.
    const std::string& body(int number) const { return objects_.at(static_cast<std::size_t>(number) - 1); }

private:
    void frameStream(int number, const std::string& dictionary, std::string_view stored, std::string_view filterEntry);

    bool compress_;
    std::vector<std::string> objects_; // object n at index n - 1; empty = reserved, written as null
    // The data of the streams set with setStreamOf, by object number: the object's body is
    // its dictionary up to "stream\n", then this data, then "\nendstream".
    std::map<int, std::string_view> outside_;
    core::Deflater deflater_{core::Deflater::Format::Zlib}; // one stream for every stream object
    // The stream being given in pieces: its data as given until it is long enough to compress
    // (or all of it when the writer does not compress), then its compressed bytes. Both keep
    // their memory between streams: a picture's compressed data can be tens of megabytes.
    std::string pieceData_;
    std::string piecePacked_;
    bool pieceDeflating_ = false;
    int pieceLevel_ = kDefaultLevel;
};

// zlib-format deflate of `data` at `level` (1 to 9), finished in one pass.
std::string flateCompress(std::string_view data, int level = 9);

// The 32 upper-case hex digits of the file identifier of `bytes` (two 64-bit multiplicative
// hashes, each 16 digits), as the trailer's /ID carries it.
std::string pdfFileId(std::string_view bytes);

} // namespace nolvar::render
