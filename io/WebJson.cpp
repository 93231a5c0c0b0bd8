#include "io/WebJson.h"

#include "io/FolderWrite.h"
#include "io/FileRead.h"
#include "io/MediaSniff.h"
#include "io/Messages.h"
#include "io/NativePackage.h"
#include "model/DocumentJson.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <optional>

namespace nolvar::io {
namespace {

std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool hasBytes(const model::MediaItem& item) {
    return item.bytes != nullptr && !item.bytes->empty();
}

// Reads media files of one folder, each name once: a document may list one file under many
// keys or point many image runs at it, and each read would otherwise hold or cost up to the
// media ceiling again.
class MediaFolderReader {
public:
    explicit MediaFolderReader(const std::filesystem::path& folder) {
        std::error_code ec;
        folder_ = std::filesystem::canonical(folder, ec);
        if (ec) folder_.clear();
    }

    // Empty for an unsafe name, an unreadable or empty file, and for anything but a regular
    // file whose real path lies in the folder: a link in the folder must not carry a private
    // file from elsewhere into the document (and from there into a package or a page).
    model::MediaBytes read(const std::string& name) {
        if (!isSafeMediaName(name) || folder_.empty()) return {};
        if (const auto found = seen_.find(name); found != seen_.end()) return found->second;
        model::MediaBytes bytes;
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(folder_ / name, ec);
        if (!ec && real.parent_path() == folder_) {
            // The real path is opened without following a link, so a link swapped in after
            // the check is refused too.
            auto read = readFileBytes(real, maxMediaBytes, Links::Refuse);
            if (read.ok() && !read.value().empty()) bytes = makeMediaBytes(read.take());
        }
        seen_.emplace(name, bytes);
        return bytes;
    }

private:
    std::filesystem::path folder_; // real path; empty when it cannot be resolved
    std::map<std::string, model::MediaBytes> seen_;
};

void fillListedMedia(model::Document& document, const std::filesystem::path& folder,
                     std::vector<std::string>& warnings) {
    bool missing = false;
    MediaFolderReader reader(folder);
    for (auto& [key, item] : document.media) {
        model::MediaBytes bytes = reader.read(baseName(item.file));
        if (!bytes) bytes = reader.read(key);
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
            if (document.media.contains(run.rid)) continue;
            model::MediaBytes bytes = reader.read(run.rid);
            if (!bytes || !sniffImage(*bytes)) continue;
            attachMedia(document, run.rid, std::move(bytes));
        }
    }
    if (missing) warnings.emplace_back(messages::kMediaFilesMissing);
}

// The name an item's file is first given: the last part of its `file`, else its key; empty
// when neither is safe.
std::string ownMediaName(const std::string& key, const model::MediaItem& item) {
    std::string name = baseName(item.file);
    if (!isSafeMediaName(name)) name = key;
    return isSafeMediaName(name) ? name : std::string();
}

// The file each media item with bytes is written to, by key. Items of one name that hold the
// same bytes share the file; an item whose name another one already holds with other bytes
// takes its key instead, so that no picture overwrites another. An item without a free safe
// name is left out.
std::map<std::string, std::string, std::less<>> mediaFileNames(const model::Document& document) {
    std::map<std::string, std::string, std::less<>> names;
    std::map<std::string, const std::vector<std::uint8_t>*, std::less<>> holders;
    const auto claim = [&holders](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (name.empty()) return false;
        const auto [held, added] = holders.emplace(name, &bytes);
        return added || *held->second == bytes;
    };
    for (const auto& [key, item] : document.media) {
        if (!hasBytes(item)) continue;
        const std::string own = ownMediaName(key, item);
        if (claim(own, *item.bytes)) names.emplace(key, own);
        else if (isSafeMediaName(key) && claim(key, *item.bytes)) names.emplace(key, key);
    }
    return names;
}

} // namespace

std::optional<model::Document> withDistinctMediaFiles(const model::Document& document) {
    std::optional<model::Document> renamed;
    for (const auto& [key, name] : mediaFileNames(document)) {
        if (name == ownMediaName(key, document.media.at(key))) continue;
        if (!renamed) renamed = document;
        renamed->media.at(key).file = "media/" + name;
    }
    return renamed;
}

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
        if (!loaded.document.media.empty()) loaded.warnings.emplace_back(messages::kMediaFolderMissing);
        return loaded;
    }
    fillListedMedia(loaded.document, folder, loaded.warnings);
    return loaded;
}

MadeMediaFiles::~MadeMediaFiles() {
    if (kept_ || !folder_) return;
    for (const auto& [name, file] : files_) removeFromFolder(*folder_, name, file);
    // Only a folder the save made, and only once empty.
    if (folder_->made()) removeHeldFolder(*folder_);
}

core::Result<std::string> writeMediaFolder(const model::Document& document,
                                           const std::filesystem::path& mediaFolder, MadeMediaFiles* made) {
    const auto& media = document.media;
    if (std::none_of(media.begin(), media.end(), [](const auto& entry) { return hasBytes(entry.second); }))
        return std::string();

    // Picture names can be foreseen: written by name inside the folder held open, never through
    // a link, whether at the folder's own name or at a picture's.
    auto held = holdFolder(mediaFolder);
    if (!held.ok()) return core::fail(held.error());
    std::optional<HeldFolder> unrecorded;
    assert(made == nullptr || !made->folder_);
    const HeldFolder& folder = (made ? made->folder_ : unrecorded).emplace(held.take());

    for (const auto& [key, name] : mediaFileNames(document)) {
        const model::MediaItem& item = media.at(key);
        // Saving again rewrites only the media that changed; a different picture of the same
        // size must still be written, so the bytes are compared, not just the size.
        if (holdsSameBytesIn(folder, name, *item.bytes)) continue;
        const bool existed = standsIn(folder, name);
        auto written = writeFileInFolder(folder, name, std::span<const std::uint8_t>(*item.bytes));
        if (!written.ok()) return written;
        if (made && !existed) {
            if (const auto file = identityIn(folder, name)) made->files_.emplace_back(name, *file);
        }
    }
    return std::string();
}

} // namespace nolvar::io
