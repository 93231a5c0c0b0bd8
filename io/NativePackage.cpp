#include "io/NativePackage.h"

#include "core/Unicode.h"
#include "io/FileRead.h"
#include "io/MediaSniff.h"
#include "core/WorkBudget.h"
#include "io/Messages.h"
#include "io/TextHelpers.h"
#include "io/ZipReader.h"
#include "io/ZipWriter.h"
#include "model/DocumentJson.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>

namespace nolvar::io {
namespace {

constexpr std::uint64_t maxMimetypeBytes = 256;
constexpr std::string_view mediaPrefix = "media/";

bool hasBytes(const model::MediaItem& item) {
    return item.bytes != nullptr && !item.bytes->empty();
}

// Media entries are read against one budget for the whole package besides the ceiling of each:
// a small file that lists one entry under thousands of keys, or points thousands of directory
// entries at one deflate stream, would otherwise inflate to any size. A package this program
// writes stores its media uncompressed, so its media never need more than the file's own
// ceiling. A read that fails is charged its whole ceiling, the most it may have inflated.
// An entry is read once (its stretch of the file is given back) and shared by every key that
// names it, each charged as if it had been read again.
class MediaBudget {
public:
    std::optional<model::MediaBytes> read(const ZipReader& zip, const std::string& name) {
        const auto recorded = zip.entrySize(name);
        if (!recorded || static_cast<std::uint64_t>(*recorded) > maxMediaBytes) {
            // Refused or missing, nothing inflated.
            auto bytes = zip.readBytes(name, maxMediaBytes);
            if (!bytes) return std::nullopt;
            return makeMediaBytes(std::move(*bytes));
        }
        const std::uint64_t ceiling = std::min(maxMediaBytes, left_);
        const std::string entry = zip.storedName(name).value_or(name);
        if (const auto known = taken_.find(entry); known != taken_.end()) {
            const bool fits = static_cast<std::uint64_t>(*recorded) <= ceiling && known->second->size() <= ceiling;
            left_ -= fits ? known->second->size() : ceiling;
            if (!fits) return std::nullopt;
            return known->second;
        }
        auto bytes = zip.takeBytes(name, ceiling);
        left_ -= bytes ? bytes->size() : ceiling;
        if (!bytes) return std::nullopt;
        model::MediaBytes shared = makeMediaBytes(std::move(*bytes));
        taken_.emplace(entry, shared);
        return shared;
    }

private:
    std::uint64_t left_ = maxDocumentBytes;
    std::map<std::string, model::MediaBytes> taken_;
};

// The first of the two names that yields bytes wins, even with empty bytes.
std::optional<model::MediaBytes> readListedMedia(const ZipReader& zip, MediaBudget& budget, const std::string& key,
                                                 const model::MediaItem& item) {
    if (auto bytes = budget.read(zip, std::string(mediaPrefix) + key)) return bytes;
    return budget.read(zip, std::string(mediaPrefix) + baseName(item.file));
}

bool addPackageEntries(ZipWriter& zip, const model::Document& document) {
    zip.addText("mimetype", nativeMimeType, 0);
    std::uint64_t reading = 0;
    zip.addPieces("document.json", 6, [&document, &reading](const ZipWriter::PieceSink& sink) {
        reading = model::writeDocumentJson(document, true, sink);
    });
    // A package whose document could not be opened again would be no copy of it.
    if (reading > model::documentReadingBudget()) return false;
    for (const auto& [key, item] : document.media) {
        if (!hasBytes(item) || !isSafeMediaName(key)) continue;
        zip.addBytes(std::string(mediaPrefix) + key, *item.bytes, 0);
    }
    return true;
}

// The stored type is quoted to the user as printable ASCII: a MIME type is nothing else, and a
// control byte in it could steer the terminal the message is printed on.
std::string quotableType(std::string_view type) {
    std::string out(type);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) c = '?';
    }
    return out;
}

} // namespace

bool isSafeMediaName(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':') return false;
    }
    // The name of an entry comes as stored, malformed bytes included; as a media key it is
    // written into document.json, which must stay UTF-8.
    return core::isValidUtf8(name);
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
        if (!addPackageEntries(zip, document)) return core::fail(std::string(messages::kSavedDocumentTooLarge));
        auto archive = zip.finish();
        if (!archive) return core::fail(std::string(messages::kCannotCreatePackage));
        return std::move(*archive);
    } catch (const core::WorkBudgetExceeded& refused) {
        return core::fail(refused.what());
    } catch (const std::bad_alloc&) {
        return core::fail(std::string(messages::kOutOfMemoryOnSave));
    }
}

core::Result<std::string> writePackage(const model::Document& document, ByteOutput& out) {
    ZipWriter zip(out);
    if (!addPackageEntries(zip, document)) return core::fail(std::string(messages::kSavedDocumentTooLarge));
    if (!zip.end()) return core::fail(std::string(messages::kCannotCreatePackage));
    return std::string();
}

core::Result<LoadedDocument> openPackage(std::span<const std::uint8_t> bytes) {
    const auto zip = ZipReader::view(bytes);
    if (!zip) return core::fail(std::string(messages::kPackageNotZip));

    if (const auto mimetype = zip->readText("mimetype", maxMimetypeBytes)) {
        const std::string_view trimmed = trimAscii(std::string_view(*mimetype));
        if (trimmed != nativeMimeType)
            return core::fail(messages::packageOfOtherType(quotableType(trimmed)));
    }

    const auto json = zip->readText("document.json", maxDocumentBytes);
    if (!json) {
        if (!zip->contains("document.json"))
            return core::fail(std::string(messages::kPackageWithoutDocumentJson));
        const auto size = zip->entrySize("document.json");
        if (size && *size > static_cast<std::int64_t>(maxDocumentBytes))
            return core::fail(std::string(messages::kDocumentTooLarge));
        return core::fail(std::string(messages::kPackageDocumentJsonUnreadable));
    }

    auto parsed = model::parseDocumentJson(*json);
    if (!parsed.ok()) return core::fail(parsed.error());

    LoadedDocument loaded{parsed.take(), {}, FileFormat::Native};
    model::Document& document = loaded.document;

    MediaBudget budget;
    for (auto& [key, item] : document.media) {
        auto found = readListedMedia(*zip, budget, key, item);
        if (found && !(*found)->empty()) {
            item.bytes = std::move(*found);
        } else if (loaded.warnings.empty()) {
            loaded.warnings.emplace_back(messages::kImagesMissingInPackage);
        }
    }

    for (const std::string& entry : zip->entryNames()) {
        if (entry.size() <= mediaPrefix.size() || !entry.starts_with(mediaPrefix)) continue;
        const std::string rest = entry.substr(mediaPrefix.size());
        if (!isSafeMediaName(rest) || document.media.contains(rest)) continue;
        auto found = budget.read(*zip, entry);
        if (!found || (*found)->empty() || !sniffImage(**found)) continue;
        attachMedia(document, rest, std::move(*found));
    }

    return loaded;
}

} // namespace nolvar::io
