#include "render/PdfWriter.h"

#include <cinttypes>
#include <cstdio>
#include <new>

namespace nolvar::render {

PdfWriter::PdfWriter(bool compress) : compress_(compress) {}

int PdfWriter::newObject()
{
    objects_.emplace_back();
    return objectCount();
}

int PdfWriter::addObject(std::string body)
{
    objects_.push_back(std::move(body));
    return objectCount();
}

void PdfWriter::setObject(int number, std::string body)
{
    outside_.erase(number);
    objects_[static_cast<std::size_t>(number) - 1] = std::move(body);
}

int PdfWriter::addStream(const std::string& dictionary, std::string_view data, std::string_view filter, int level)
{
    const int number = newObject();
    setStream(number, dictionary, data, filter, level);
    return number;
}

void PdfWriter::setStreamOf(int number, const std::string& dictionary, std::string_view data, std::string_view filter)
{
    frameStream(number, dictionary, {}, std::string(" /Filter ") + std::string(filter));
    std::string& body = objects_[static_cast<std::size_t>(number) - 1];
    // The framing made for no data: its length and the empty data's newline come right.
    body.erase(body.size() - std::string_view("\nendstream").size());
    const std::string_view lengthZero = "<< /Length 0";
    body.replace(0, lengthZero.size(), "<< /Length " + std::to_string(data.size()));
    outside_[number] = data;
}

void PdfWriter::setStream(int number, const std::string& dictionary, std::string_view data, std::string_view filter,
                          int level)
{
    if (!filter.empty()) {
        frameStream(number, dictionary, data, std::string(" /Filter ") + std::string(filter));
    } else if (compress_ && data.size() > kCompressAbove) {
        const std::string compressed = deflater_.compress(data, level);
        frameStream(number, dictionary, compressed, " /Filter /FlateDecode");
    } else {
        frameStream(number, dictionary, data, {});
    }
}

void PdfWriter::beginStream(int level)
{
    pieceData_.clear();
    piecePacked_.clear();
    pieceDeflating_ = false;
    pieceLevel_ = level;
}

void PdfWriter::appendStream(std::string_view piece)
{
    if (pieceDeflating_) {
        deflater_.feed(piece, piecePacked_);
        return;
    }
    pieceData_ += piece;
    if (compress_ && pieceData_.size() > kCompressAbove) {
        deflater_.begin(pieceLevel_);
        deflater_.feed(pieceData_, piecePacked_);
        pieceData_.clear();
        pieceDeflating_ = true;
    }
}

int PdfWriter::finishStream(const std::string& dictionary)
{
    const int number = newObject();
    if (pieceDeflating_) {
        deflater_.finish(piecePacked_);
        frameStream(number, dictionary, piecePacked_, " /Filter /FlateDecode");
    } else {
        frameStream(number, dictionary, pieceData_, {});
    }
    beginStream(pieceLevel_);
    return number;
}

void PdfWriter::frameStream(int number, const std::string& dictionary, std::string_view stored,
                            std::string_view filterEntry)
{
    std::string body;
    body.reserve(stored.size() + dictionary.size() + filterEntry.size() + 48);
    body += "<< /Length ";
    body += std::to_string(stored.size());
    body += filterEntry;
    if (!dictionary.empty()) {
        body += ' ';
        body += dictionary;
    }
    body += " >>\nstream\n";
    body += stored;
    body += "\nendstream";
    setObject(number, std::move(body));
}

namespace {

// The file identifier's two hashes, fed the file's bytes in order.
class FileIdHash {
public:
    void feed(std::string_view bytes)
    {
        for (const char c : bytes) {
            const auto byte = static_cast<std::uint8_t>(c);
            a_ = (a_ ^ byte) * 0x100000001B3ULL;
            b_ = (b_ ^ byte) * 0x14650FB0739D0383ULL + 7;
        }
    }
    std::string text() const
    {
        char text[40];
        std::snprintf(text, sizeof text, "%016" PRIX64 "%016" PRIX64, a_, b_);
        return text;
    }

private:
    std::uint64_t a_ = 0x14650FB0739D0383ULL;
    std::uint64_t b_ = 0x100000001B3ULL;
};

constexpr std::string_view kHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
constexpr std::string_view kEndStream = "\nendstream";

} // namespace

void PdfWriter::serialize(int rootNumber, int infoNumber, const std::function<void(std::string_view)>& sink) const
{
    // Pieces go out as they come, the small ones gathered first: the file is never whole here.
    std::string pending;
    std::uint64_t written = 0;
    FileIdHash hash;
    const auto flush = [&] {
        if (pending.empty()) return;
        sink(pending);
        pending.clear();
    };
    const auto put = [&](std::string_view text) {
        written += text.size();
        hash.feed(text);
        if (text.size() >= (1u << 16)) {
            flush();
            sink(text);
            return;
        }
        pending += text;
        if (pending.size() >= (1u << 16)) flush();
    };

    put(kHeader);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        offsets.push_back(written);
        put(std::to_string(i + 1));
        put(" 0 obj\n");
        put(objects_[i].empty() ? std::string_view("null") : std::string_view(objects_[i]));
        if (const auto outside = outside_.find(static_cast<int>(i) + 1); outside != outside_.end()) {
            put(outside->second);
            put(kEndStream);
        }
        put("\nendobj\n");
    }

    const std::uint64_t xrefOffset = written;
    const std::string size = std::to_string(objects_.size() + 1);
    put("xref\n0 ");
    put(size);
    put("\n0000000000 65535 f \n");
    char entry[32];
    for (const std::uint64_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        put(entry);
    }

    const std::string id = hash.text();
    put("trailer\n<< /Size ");
    put(size);
    put(" /Root ");
    put(std::to_string(rootNumber));
    put(" 0 R /Info ");
    put(std::to_string(infoNumber));
    put(" 0 R /ID [<");
    put(id);
    put("> <");
    put(id);
    put(">] >>\nstartxref\n");
    put(std::to_string(xrefOffset));
    put("\n%%EOF\n");
    flush();
}

std::uint64_t PdfWriter::fileSize(int rootNumber, int infoNumber) const
{
    std::uint64_t total = kHeader.size() + 256 + 2 * 32 + std::to_string(rootNumber).size() +
                          std::to_string(infoNumber).size();
    for (std::size_t i = 0; i < objects_.size(); ++i)
        total += std::to_string(i + 1).size() + 15 + 20 + (objects_[i].empty() ? 4 : objects_[i].size());
    for (const auto& [number, data] : outside_) total += data.size() + kEndStream.size();
    return total;
}

std::vector<std::uint8_t> PdfWriter::serialize(int rootNumber, int infoNumber) const
{
    // Sized once: a file of large pictures is hundreds of megabytes, and growth by doubling
    // would cost as much again.
    std::vector<std::uint8_t> out;
    out.reserve(fileSize(rootNumber, infoNumber));
    serialize(rootNumber, infoNumber, [&out](std::string_view piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return out;
}

std::string flateCompress(std::string_view data, int level)
{
    return core::Deflater(core::Deflater::Format::Zlib).compress(data, level);
}

std::string pdfFileId(std::string_view bytes)
{
    FileIdHash hash;
    hash.feed(bytes);
    return hash.text();
}

} // namespace nolvar::render
