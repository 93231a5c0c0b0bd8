#include "io/NativePackage.h"

#include "io/FileRead.h"
#include "io/MediaSniff.h"
#include "io/TextHelpers.h"
#include "io/ZipReader.h"
#include "io/ZipWriter.h"
#include "model/DocumentJson.h"

#include <new>

namespace nolvar::io {
namespace {

constexpr std::uint64_t maxMimetypeBytes = 256;
constexpr std::string_view mediaPrefix = "media/";
constexpr const char* missingImagesWarning = "Imágenes ausentes en el documento: se muestran vacías";

bool hasBytes(const model::MediaItem& item) {
    return item.bytes != nullptr && !item.bytes->empty();
}

// The first of the two names that yields bytes wins, even with empty bytes.
std::optional<std::vector<std::uint8_t>> readListedMedia(const ZipReader& zip, const std::string& key,
                                                         const model::MediaItem& item) {
    if (auto bytes = zip.readBytes(std::string(mediaPrefix) + key, maxMediaBytes)) return bytes;
    return zip.readBytes(std::string(mediaPrefix) + baseName(item.file), maxMediaBytes);
}

} // namespace

bool isSafeMediaName(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

model::MediaBytes makeMediaBytes(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void attachMedia(model::Document& document, const std::string& name, model::MediaBytes bytes) {
    model::MediaItem item;
    item.file = std::string(mediaPrefix) + name;
    if (bytes) {
        if (const auto info = sniffImage(*bytes)) {
            item.mime = info->mime;
            item.w = static_cast<double>(info->width);
            item.h = static_cast<double>(info->height);
        }
    }
    item.bytes = std::move(bytes);
    document.media[name] = std::move(item);
}

core::Result<std::vector<std::uint8_t>> buildPackage(const model::Document& document) {
    try {
        ZipWriter zip;
        zip.addText("mimetype", nativeMimeType, 0);
        zip.addText("document.json", model::serializeDocument(document, true), 6);
        for (const auto& [key, item] : document.media) {
            if (!hasBytes(item) || !isSafeMediaName(key)) continue;
            zip.addBytes(std::string(mediaPrefix) + key, *item.bytes, 0);
        }
        auto archive = zip.finish();
        if (!archive) return core::fail("No se pudo crear el documento de Nolvar");
        return std::move(*archive);
    } catch (const std::bad_alloc&) {
        return core::fail("No hay memoria suficiente para guardar el documento");
    }
}

core::Result<LoadedDocument> openPackage(std::span<const std::uint8_t> bytes) {
    const auto zip = ZipReader::open(bytes);
    if (!zip) return core::fail("El archivo no es un documento de Nolvar válido (no es un ZIP)");

    if (const auto mimetype = zip->readText("mimetype", maxMimetypeBytes)) {
        const std::string_view trimmed = trimAscii(std::string_view(*mimetype));
        if (trimmed != nativeMimeType)
            return core::fail("El archivo no es un documento de Nolvar (tipo «" +
                              std::string(trimmed) + "»)");
    }

    const auto json = zip->readText("document.json", maxDocumentBytes);
    if (!json) return core::fail("El documento de Nolvar está dañado: falta document.json");

    auto parsed = model::parseDocumentJson(*json);
    if (!parsed.ok()) return core::fail(parsed.error());

    LoadedDocument loaded{parsed.take(), {}, FileFormat::Native};
    model::Document& document = loaded.document;

    for (auto& [key, item] : document.media) {
        auto found = readListedMedia(*zip, key, item);
        if (found && !found->empty()) {
            item.bytes = makeMediaBytes(std::move(*found));
        } else if (loaded.warnings.empty()) {
            loaded.warnings.emplace_back(missingImagesWarning);
        }
    }

    for (const std::string& entry : zip->entryNames()) {
        if (entry.size() <= mediaPrefix.size() || !entry.starts_with(mediaPrefix)) continue;
        const std::string rest = entry.substr(mediaPrefix.size());
        if (!isSafeMediaName(rest) || document.media.contains(rest)) continue;
        auto found = zip->readBytes(entry, maxMediaBytes);
        if (!found || found->empty() || !sniffImage(*found)) continue;
        attachMedia(document, rest, makeMediaBytes(std::move(*found)));
    }

    return loaded;
}

} // namespace nolvar::io
