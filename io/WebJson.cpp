#include "io/WebJson.h"

#include "io/AtomicWrite.h"
#include "io/FileRead.h"
#include "io/MediaSniff.h"
#include "io/NativePackage.h"
#include "model/DocumentJson.h"

#include <algorithm>

namespace nolvar::io {
namespace {

constexpr const char* missingFolderWarning =
    "No se encontró la carpeta «media» junto al documento: las imágenes se muestran vacías";
constexpr const char* missingFilesWarning =
    "Imágenes no encontradas en la carpeta «media»: se muestran vacías";

std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool hasBytes(const model::MediaItem& item) {
    return item.bytes != nullptr && !item.bytes->empty();
}

// One media file of the folder; empty for an unsafe name, an unreadable or empty file.
model::MediaBytes readMediaFile(const std::filesystem::path& folder, const std::string& name) {
    if (!isSafeMediaName(name)) return {};
    auto read = readFileBytes(folder / name, maxMediaBytes);
    if (!read.ok() || read.value().empty()) return {};
    return makeMediaBytes(read.take());
}

// Whether the file at `target` already holds exactly `bytes`.
bool holdsSameBytes(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(target, ec);
    if (ec || size != bytes.size()) return false;
    auto existing = readFileBytes(target, bytes.size());
    return existing.ok() && existing.value() == bytes;
}

void fillListedMedia(model::Document& document, const std::filesystem::path& folder,
                     std::vector<std::string>& warnings) {
    bool missing = false;
    for (auto& [key, item] : document.media) {
        model::MediaBytes bytes = readMediaFile(folder, baseName(item.file));
        if (!bytes) bytes = readMediaFile(folder, key);
        if (!bytes) {
            missing = true;
            continue;
        }
        if (item.mime.empty()) {
            if (const auto info = sniffImage(*bytes)) item.mime = info->mime;
        }
        item.bytes = std::move(bytes);
    }
    // Images that runs use but the map does not list.
    for (const model::Block& block : document.blocks) {
        for (const model::Inline& run : block.runs) {
            if (run.kind != model::InlineKind::Image || run.rid.empty()) continue;
            if (document.media.contains(run.rid) || !isSafeMediaName(run.rid)) continue;
            auto read = readFileBytes(folder / run.rid, maxMediaBytes);
            if (!read.ok() || read.value().empty() || !sniffImage(read.value())) continue;
            attachMedia(document, run.rid, makeMediaBytes(read.take()));
        }
    }
    if (missing) warnings.emplace_back(missingFilesWarning);
}

} // namespace

std::filesystem::path mediaFolderFor(const std::filesystem::path& documentPath) {
    return documentPath.parent_path() / "media";
}

core::Result<LoadedDocument> openJsonBytes(std::span<const std::uint8_t> bytes) {
    auto parsed = model::parseDocumentJson(asChars(bytes));
    if (!parsed.ok()) return core::fail(parsed.error());
    return LoadedDocument{parsed.take(), {}, FileFormat::Json};
}

core::Result<LoadedDocument> openJsonWithMediaFolder(const std::filesystem::path& path) {
    auto read = readFileBytes(path, maxDocumentBytes);
    if (!read.ok()) return core::fail(read.error());
    auto opened = openJsonBytes(read.value());
    if (!opened.ok()) return opened;
    read = Bytes(); // the text is parsed: free it before the media are read

    LoadedDocument loaded = opened.take();
    const std::filesystem::path folder = mediaFolderFor(path);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || ec) {
        if (!loaded.document.media.empty()) loaded.warnings.emplace_back(missingFolderWarning);
        return loaded;
    }
    fillListedMedia(loaded.document, folder, loaded.warnings);
    return loaded;
}

core::Result<std::string> writeMediaFolder(const model::Document& document,
                                           const std::filesystem::path& mediaFolder) {
    const auto& media = document.media;
    if (std::none_of(media.begin(), media.end(), [](const auto& entry) { return hasBytes(entry.second); }))
        return std::string();

    std::error_code ec;
    std::filesystem::create_directories(mediaFolder, ec);
    if (ec) return core::fail("No se pudo crear la carpeta de imágenes: " + pathToUtf8(mediaFolder));

    for (const auto& [key, item] : media) {
        if (!hasBytes(item)) continue;
        std::string name = baseName(item.file);
        if (!isSafeMediaName(name)) name = key;
        if (!isSafeMediaName(name)) continue;
        const std::filesystem::path target = mediaFolder / name;
        // Saving again rewrites only the media that changed; a different picture of the same
        // size must still be written, so the bytes are compared, not just the size.
        if (holdsSameBytes(target, *item.bytes)) continue;
        auto written = writeFileAtomically(target, std::span<const std::uint8_t>(*item.bytes));
        if (!written.ok()) return written;
    }
    return std::string();
}

} // namespace nolvar::io
