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
    objects_[static_cast<std::size_t>(number) - 1] = std::move(body);
}

int PdfWriter::addStream(const std::string& dictionary, std::string_view data, std::string_view filter, int level)
{
    const int number = newObject();
    setStream(number, dictionary, data, filter, level);
    return number;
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

std::vector<std::uint8_t> PdfWriter::serialize(int rootNumber, int infoNumber) const
{
    // The file is written straight into its bytes, sized once: a file of large pictures is
    // hundreds of megabytes, and a second copy or growth by doubling would cost as much again.
    static constexpr std::string_view kHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::size_t total = kHeader.size() + 512;
    for (const std::string& body : objects_) total += body.size() + 48;
    std::vector<std::uint8_t> out(kHeader.begin(), kHeader.end());
    out.reserve(total);
    const auto put = [&out](std::string_view text) { out.insert(out.end(), text.begin(), text.end()); };

    std::vector<std::size_t> offsets;
    offsets.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        offsets.push_back(out.size());
        put(std::to_string(i + 1));
        put(" 0 obj\n");
        put(objects_[i].empty() ? std::string_view("null") : std::string_view(objects_[i]));
        put("\nendobj\n");
    }

    const std::size_t xrefOffset = out.size();
    const std::string size = std::to_string(objects_.size() + 1);
    put("xref\n0 ");
    put(size);
    put("\n0000000000 65535 f \n");
    char entry[32];
    for (const std::size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        put(entry);
    }

    const std::string id = pdfFileId(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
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
    return out;
}

std::string flateCompress(std::string_view data, int level)
{
    return core::Deflater(core::Deflater::Format::Zlib).compress(data, level);
}

std::string pdfFileId(std::string_view bytes)
{
    std::uint64_t a = 0x14650FB0739D0383ULL;
    std::uint64_t b = 0x100000001B3ULL;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        a = (a ^ byte) * 0x100000001B3ULL;
        b = (b ^ byte) * 0x14650FB0739D0383ULL + 7;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIX64 "%016" PRIX64, a, b);
    return text;
}

} // namespace nolvar::render
