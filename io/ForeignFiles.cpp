#include "io/ForeignFiles.h"

#include "io/Messages.h"
#include "io/SniffBytes.h"

#include <string>

namespace nolvar::io {
namespace {

using sniff::Bytes;

bool hasPrefix(Bytes bytes, std::string_view prefix, std::size_t at = 0) {
    return sniff::hasText(bytes, at, prefix.data(), prefix.size());
}

// The directory of a compound file names its streams in UTF-16LE; where the directory sits
// depends on the sectors, so the whole file is searched, as a plain byte search.
bool namesStream(Bytes bytes, std::string_view name) {
    std::string utf16;
    for (char c : name) utf16 += {c, '\0'};
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return all.find(utf16) != std::string_view::npos;
}

std::optional<std::string_view> compoundFileMessage(Bytes bytes) {
    static constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (!hasPrefix(bytes, kSignature)) return std::nullopt;
    // A password-protected .docx is wrapped in a compound file with this stream.
    if (namesStream(bytes, "EncryptedPackage")) return messages::kEncryptedWord;
    // Spreadsheets and slides of the same era are compound files too, without this stream.
    if (namesStream(bytes, "WordDocument")) return messages::kWordBinaryFile;
    return std::nullopt;
}

// An OpenDocument package begins with its "mimetype" entry, stored uncompressed, so the type
// can be read from the first local header without opening the archive.
bool isOpenDocument(Bytes bytes) {
    if (!hasPrefix(bytes, "PK\x03\x04") || bytes.size() < 30) return false;
    const std::size_t nameLength = sniff::le16(bytes, 26);
    const std::size_t extraLength = sniff::le16(bytes, 28);
    if (sniff::le16(bytes, 8) != 0 || nameLength != 8 || !hasPrefix(bytes, "mimetype", 30)) return false;
    return hasPrefix(bytes, "application/vnd.oasis.opendocument.", 30 + nameLength + extraLength);
}

// RTF opens with its group and control word; editors write nothing before it, but a BOM or a
// line end put in by another tool is let through, as for JSON.
bool isRtf(Bytes bytes) {
    std::size_t i = 0;
    if (hasPrefix(bytes, "\xEF\xBB\xBF")) i = 3;
    while (i < bytes.size() && (bytes[i] == 0x20 || bytes[i] == 0x09 || bytes[i] == 0x0A || bytes[i] == 0x0D)) ++i;
    return hasPrefix(bytes, "{\\rtf", i);
}

} // namespace

std::optional<std::string_view> foreignFileMessage(std::span<const std::uint8_t> bytes) {
    if (hasPrefix(bytes, "%PDF-")) return messages::kPdfFile;
    if (isRtf(bytes)) return messages::kRtfFile;
    if (isOpenDocument(bytes)) return messages::kOpenDocumentFile;
    return compoundFileMessage(bytes);
}

} // namespace nolvar::io
