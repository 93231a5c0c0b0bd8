#include "io/OpenDocument.h"

#include "core/WorkBudget.h"
#include "io/FileRead.h"
#include "io/ForeignFiles.h"
#include "io/Messages.h"
#include "io/NativePackage.h"
#include "io/PlainText.h"
#include "io/WebJson.h"
#include "io/WordBridge.h"
#include "io/ZipReader.h"

#include <exception>
#include <new>

namespace nolvar::io {
namespace {

bool startsWithPk(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x50 && bytes[1] == 0x4B;
}

// Whether the first byte after an optional UTF-8 BOM and ASCII white space is '{'.
bool looksLikeJson(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    while (i < bytes.size() &&
           (bytes[i] == 0x20 || bytes[i] == 0x09 || bytes[i] == 0x0A || bytes[i] == 0x0D))
        ++i;
    return i < bytes.size() && bytes[i] == '{';
}

core::Result<LoadedDocument> openBytes(std::span<const std::uint8_t> bytes,
                                       std::string_view fileName) {
    if (const auto foreign = foreignFileMessage(bytes)) return core::fail(std::string(*foreign));
    if (bytes.size() > 3 && startsWithPk(bytes)) {
        enum class Kind { NotZip, Package, Word, Other } kind = Kind::NotZip;
        if (const auto zip = ZipReader::view(bytes)) {
            kind = zip->contains("document.json")          ? Kind::Package
                   : zip->contains("[Content_Types].xml") ? Kind::Word
                                                           : Kind::Other;
        }
        switch (kind) {
        case Kind::NotZip:
            // The bytes cannot tell a damaged package from a damaged Word file; the name can.
            return core::fail(std::string(formatFromPath(std::filesystem::path(fileName)) == FileFormat::Native
                                              ? messages::kPackageNotZip
                                              : messages::kWordNotZip));
        case Kind::Package: return openPackage(bytes);
        case Kind::Word: return importDocx(bytes, fileName.empty() ? core::defaultDocumentName : fileName);
        case Kind::Other: break;
        }
        return core::fail(std::string(messages::kNeitherNolvarNorWord));
    }
    if (looksLikeJson(bytes)) return openJsonBytes(bytes);

    // The records a text makes are counted before any is made and charged while they are:
    // a text the command's budget would refuse once built is refused before it is built.
    const auto recordsFit = [](std::uint64_t records) {
        return records <= maxDocumentRecordBytes && core::workFits(records);
    };
    LoadedDocument loaded{{}, {}, FileFormat::Text};
    if (const auto utf8 = utf8TextOf(bytes)) {
        // The common case, read as it is: a UTF-16 copy of a large text costs more in fresh
        // pages than the import itself.
        const std::uint64_t records = plainTextRecordBytesUtf8(*utf8);
        if (!recordsFit(records)) return core::fail(std::string(messages::kDocumentTooLarge));
        const core::WorkCharge building(records);
        loaded.document = importPlainTextUtf8(*utf8);
    } else {
        auto text = decodeText(bytes);
        if (!text) return core::fail(std::string(messages::kUnknownFormat));
        const std::uint64_t records = plainTextRecordBytes(*text);
        if (!recordsFit(records)) return core::fail(std::string(messages::kDocumentTooLarge));
        const core::WorkCharge building(records);
        loaded.document = importPlainText(*text);
    }
    if (!fileName.empty()) loaded.document.name = std::string(fileName);
    return loaded;
}

} // namespace

core::Result<LoadedDocument> openDocumentBytes(std::span<const std::uint8_t> bytes,
                                               std::string_view fileName) {
    try {
        return openBytes(bytes, fileName);
    } catch (const std::bad_alloc&) {
        return core::fail(std::string(messages::kDocumentTooLarge));
    } catch (const std::exception&) {
        return core::fail(std::string(messages::kDamagedDocument));
    }
}

core::Result<LoadedDocument> openDocument(const std::filesystem::path& path) {
    const std::string fileName = fileNameUtf8(path);
    if (formatFromPath(path) == FileFormat::Html)
        return core::fail(messages::htmlIsExportOnly(fileName));

    auto read = readFileBytes(path, maxDocumentBytes);
    if (!read.ok()) return core::fail(read.error());
    Bytes& bytes = read.value();

    if (bytes.size() >= 4 && startsWithPk(bytes)) {
        // The file is ours and read once: each picture's stretch of it is given back as the
        // picture is copied out, so a package of pictures is not held twice.
        const GivableFile givable(bytes);
        return openDocumentBytes(bytes, fileName);
    }
    if (looksLikeJson(bytes) && !foreignFileMessage(bytes)) {
        // The web JSON reader reads the file again from its path, with its media folder.
        read = Bytes();
        return openJsonWithMediaFolder(path);
    }
    return openDocumentBytes(bytes, fileName);
}

} // namespace nolvar::io
