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
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    // Sized once: a file of large pictures is hundreds of megabytes, and growing by doubling
    // would copy it again and again.
    std::size_t total = out.size() + 512;
    for (const std::string& body : objects_) total += body.size() + 48;
    out.reserve(total);
    std::vector<std::size_t> offsets;
    offsets.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1);
        out += " 0 obj\n";
        out += objects_[i].empty() ? std::string_view("null") : std::string_view(objects_[i]);
        out += "\nendobj\n";
    }

    const std::size_t xrefOffset = out.size();
    const std::string size = std::to_string(objects_.size() + 1);
    out += "xref\n0 ";
    out += size;
    out += "\n0000000000 65535 f \n";
    char entry[32];
    for (const std::size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        out += entry;
    }

    const std::string id = pdfFileId(out);
    out += "trailer\n<< /Size ";
    out += size;
    out += " /Root ";
    out += std::to_string(rootNumber);
    out += " 0 R /Info ";
    out += std::to_string(infoNumber);
    out += " 0 R /ID [<";
    out += id;
    out += "> <";
    out += id;
    out += ">] >>\nstartxref\n";
    out += std::to_string(xrefOffset);
    out += "\n%%EOF\n";
    return {out.begin(), out.end()};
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
