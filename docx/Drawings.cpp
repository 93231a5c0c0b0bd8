// DrawingML pictures as picture runs, and the image parts they name loaded once into the media.
#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/ShapeValues.h"
#include "io/MediaSniff.h"
#include "io/NativePackage.h"
#include "io/TextHelpers.h"

#include <algorithm>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

constexpr std::string_view kWordDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view kWordShapeNamespace = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
constexpr std::string_view kSvgBlipNamespace = "http://schemas.microsoft.com/office/drawing/2016/SVG/main";

constexpr std::size_t kMaxImageParts = 500;
constexpr std::uint64_t kMaxImagePartBytes = 10485760;

std::string trimmedText(const io::XmlNode& node) {
    const std::string text = node.text();
    return std::string(io::trimAscii(std::string_view(text)));
}

std::int64_t emuToTwips(std::string_view text) { return roundToEven(static_cast<double>(io::parseInt64Text(text)) / 635.0); }

// The upper-case extension of a path for a warning item, "desconocido" when it has none.
std::string extensionLabel(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "desconocido";
    const std::string ext = path.substr(dot + 1);
    if (ext.empty() || ext.size() > 16) return "desconocido";
    return io::asciiUpper(ext);
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

struct Placement {
    std::string wrap = "inline";
    std::string align = "left";
    std::string alt;
    std::string relH, relV, alignV;
    std::int64_t dx = 0, dy = 0, cx = 0, cy = 0;
};

std::string altText(const io::XmlNode& docPr) {
    for (const char* name : {"descr", "title", "name"}) {
        const std::string value = docPr.attrValue(name);
        if (!value.empty() && value != "0") return std::string(io::trimAscii(std::string_view(value)));
    }
    return {};
}

void readPosition(const io::XmlNode& position, bool horizontal, Placement& place) {
    (horizontal ? place.relH : place.relV) = relativeFromValue(position.attrValue("relativeFrom"));
    for (const io::XmlNode* child : position.elements()) {
        if (child->localName() == "align") {
            const std::string value = trimmedText(*child);
            if (horizontal) place.align = value == "right" || value == "outside" ? "right" : value == "center" ? "center" : "left";
            else place.alignV = value == "bottom" || value == "outside" ? "bottom" : value == "center" ? "center" : "top";
        } else if (child->localName() == "posOffset") {
            (horizontal ? place.dx : place.dy) = emuToTwips(trimmedText(*child));
        }
    }
}

Placement readPlacement(const io::XmlNode& frame) {
    Placement place;
    for (const io::XmlNode* child : frame.elements()) {
        if (child->namespaceUri() != kWordDrawingNamespace) continue;
        const std::string_view local = child->localName();
        if (local == "extent") {
            place.cx = io::parseInt64Text(child->attrValue("cx"));
            place.cy = io::parseInt64Text(child->attrValue("cy"));
        } else if (local == "docPr") {
            place.alt = altText(*child);
        } else if (local == "wrapNone") {
            place.wrap = frame.attrValue("behindDoc") == "1" ? "behind" : "front";
        } else if (local == "wrapSquare" || local == "wrapTight" || local == "wrapThrough") {
            place.wrap = "square";
        } else if (local == "wrapTopAndBottom") {
            place.wrap = "topAndBottom";
        } else if (local == "positionH" || local == "positionV") {
            readPosition(*child, local == "positionH", place);
        }
    }
    if (frame.localName() == "anchor" && place.wrap == "inline") place.wrap = "square";
    return place;
}

} // namespace

void DocxImporter::readDrawing(const io::XmlNode& node, RunList& items) {
    bool handled = false;
    bool sawFrame = false;
    for (const io::XmlNode* frame : node.elements()) {
        if (!isElement(*frame, kWordDrawingNamespace, "inline") && !isElement(*frame, kWordDrawingNamespace, "anchor"))
            continue;
        sawFrame = true;
        const Placement place = readPlacement(*frame);
        const std::vector<const io::XmlNode*> pictures = findOutsideTextBoxes(*frame, kPictureNamespace, "pic");
        for (const io::XmlNode* pic : pictures) {
            const std::optional<std::string> rid = readBlip(*pic);
            if (!rid) continue;
            std::optional<Json> run = pictureRun(*rid, place.cx, place.cy, place.alt, place.wrap, place.align);
            if (!run) continue;
            readSvgBlip(*run, *pic);
            if (place.wrap == "behind" || place.wrap == "front")
                setFloatingPosition(*run, place.relH, place.relV, place.alignV, place.dx, place.dy);
            items.push(std::move(*run));
            handled = true;
        }
        const std::vector<const io::XmlNode*> textBoxes = findOutsideTextBoxes(*frame, kWordShapeNamespace, "txbx");
        for (const io::XmlNode* textBox : textBoxes)
            if (readTextBox(*textBox)) handled = true;
        if (handled) continue;
        const std::vector<const io::XmlNode*> graphicData = findOutsideTextBoxes(*frame, kDrawingNamespace, "graphicData");
        const std::string uri = graphicData.empty() ? std::string() : graphicData.front()->attrValue("uri");
        if (uri.find("/chart") != std::string::npos) addWarning(messages::kChartsDropped);
        else if (uri.find("/diagram") != std::string::npos) addWarning(messages::kSmartArtDropped);
        else if (pictures.empty() && textBoxes.empty()) addWarning(messages::kShapesDropped);
    }
    if (!sawFrame) addWarning(messages::kEmptyDrawingsDropped);
}

std::optional<std::string> DocxImporter::readBlip(const io::XmlNode& pic) {
    const std::vector<const io::XmlNode*> blips = findOutsideTextBoxes(pic, kDrawingNamespace, "blip");
    if (blips.empty()) return std::nullopt;
    const std::string embed = valueOrEmpty(blips.front()->attr(kRelationshipsNamespace, "embed"));
    if (!embed.empty()) return embed;
    if (!valueOrEmpty(blips.front()->attr(kRelationshipsNamespace, "link")).empty()) addWarning(messages::kLinkedImage);
    return std::nullopt;
}

std::optional<Json> DocxImporter::pictureRun(const std::string& rid, std::int64_t cx, std::int64_t cy,
                                             const std::string& alt, const std::string& wrap, const std::string& align) {
    const std::optional<std::string> key = loadImage(rid);
    if (!key) return std::nullopt;
    const Json& entry = media[*key];
    if (entry["mime"].asString() == "image/svg+xml")
        addWarningItem(messages::kSvgWithoutFallback, imageLabel(rid));
    const auto side = [&](std::int64_t emu, const char* pixels) {
        const double twips = emu >= 1 ? static_cast<double>(emu) / 635.0 : entry[pixels].asNumber(0) * 15.0;
        return static_cast<double>(std::clamp<std::int64_t>(roundToEven(twips), 1, 2147483647));
    };
    Json run = Json::object({{"t", "image"}, {"rid", *key}, {"w", side(cx, "w")}, {"h", side(cy, "h")}});
    if (!alt.empty()) run.set("alt", alt);
    if (wrap != "inline") {
        run.set("wrap", wrap);
        run.set("align", align);
    }
    return run;
}

void DocxImporter::readSvgBlip(const Json& run, const io::XmlNode& pic) {
    const std::vector<const io::XmlNode*> svgBlips = findOutsideTextBoxes(pic, kSvgBlipNamespace, "svgBlip");
    if (svgBlips.empty()) return;
    const std::string svgRid = valueOrEmpty(svgBlips.front()->attr(kRelationshipsNamespace, "embed"));
    if (svgRid.empty()) return;
    const std::string key = run["rid"].asString();
    if (media[key]["mime"].asString() == "image/svg+xml") return;
    const std::optional<std::string> svgKey = loadImage(svgRid);
    if (!svgKey || media[*svgKey]["mime"].asString() != "image/svg+xml") return;
    Json* entry = media.find(key);
    if (!entry) return;
    entry->set("svg", *svgKey);
    addWarningItem(messages::kSvgDrawnWithFallback, imageLabel(svgRid));
}

std::optional<std::string> DocxImporter::loadImage(const std::string& rid) {
    const auto relationship = rels.find(rid);
    if (relationship == rels.end()) {
        addWarning(messages::kImageRelationshipMissing);
        return std::nullopt;
    }
    if (relationship->second.targetMode && *relationship->second.targetMode == "External") {
        addWarning(messages::kLinkedImage);
        return std::nullopt;
    }
    const std::string path = resolveTargetPath(currentPart, relationship->second.target);
    // Known by the entry a target finds, not by its spelling: targets that differ in case may
    // find one entry, and a picture's entry is read once (its stretch of the file is given back).
    const std::string entry = zip->storedName(path).value_or(path);
    if (const auto known = imageKeyByTarget.find(entry); known != imageKeyByTarget.end()) return known->second;
    // A part that failed once fails again: it is not inflated a second time.
    if (failedImageTargets.contains(entry)) return std::nullopt;
    if (imageKeyByTarget.size() >= kMaxImageParts) {
        addWarning(messages::onlyFirstImages(kMaxImageParts));
        return std::nullopt;
    }
    const auto fail = [&](std::string_view warning) -> std::optional<std::string> {
        if (!warning.empty()) addWarning(warning);
        failedImageTargets.insert(entry);
        return std::nullopt;
    };
    const std::optional<std::int64_t> size = zip->entrySize(path);
    if (!size || *size <= 0) return fail(messages::kMissingImage);
    // Its data is another entry's, already read and given back: nothing is inflated for it.
    if (zip->givenBack(path)) return fail(messages::kDamagedImage);
    if (static_cast<std::uint64_t>(*size) > kMaxImagePartBytes) return fail(messages::kImageTooLarge);
    const std::uint64_t left = kImageBytesBudget - std::min(imageBytesRead, kImageBytesBudget);
    if (static_cast<std::uint64_t>(*size) > left)
        return fail(messages::kImagesOverBudget);
    const std::uint64_t ceiling = std::min(kMaxImagePartBytes, left);
    // Read, not taken: the part is given back only once its bytes are known to be a picture. A
    // relationship may name any part (the header that holds the drawing), which must stay readable.
    std::optional<std::vector<std::uint8_t>> bytes = zip->readBytes(path, ceiling);
    // What was inflated counts, read or not; a failed read may have inflated up to its ceiling.
    imageBytesRead += bytes ? std::max<std::uint64_t>(bytes->size(), static_cast<std::uint64_t>(*size)) : ceiling;
    // The part is there but inflates past what its header said and past the ceiling.
    if (!bytes) return fail(ceiling == kMaxImagePartBytes ? messages::kImageTooLarge : messages::kImagesOverBudget);
    if (bytes->empty()) return fail(messages::kMissingImage);

    const std::optional<io::ImageInfo> info = io::sniffImage(*bytes);
    const std::string label = imageLabel(rid);
    if (!info) {
        addWarningItem(messages::kUnsupportedImageFormat,
                       label + " (" + extensionLabel(path) + ")");
        return fail({});
    }
    zip->giveBack(path);
    if (info->mime == "image/x-emf" || info->mime == "image/x-wmf") {
        if (const std::optional<io::MetafileScan> scan = io::scanMetafile(*bytes)) {
            if (scan->hasEmfPlus && scan->drawingRecords == 0) {
                addWarningItem(messages::kEmfPlusOnly, label);
            } else if (scan->unknownRecords > 0) {
                const std::uint32_t n = scan->unknownRecords;
                addWarningItem(messages::kMetafileUnknownRecords,
                               label + " (" + std::to_string(n) + (n == 1 ? " registro)" : " registros)"));
            }
        }
    }
    const std::string name = io::mediaFileName(*bytes, info->ext);
    if (!media.find(name)) {
        media.set(name, Json::object({{"file", "media/" + name},
                                      {"w", std::max(info->width, 1)},
                                      {"h", std::max(info->height, 1)},
                                      {"mime", info->mime}}));
        mediaBytes.emplace(name, io::makeMediaBytes(std::move(*bytes)));
    }
    imageKeyByTarget.emplace(entry, name);
    return name;
}

std::string DocxImporter::imageLabel(const std::string& rid) const {
    const auto relationship = rels.find(rid);
    if (relationship == rels.end()) return {};
    const std::string path = resolveTargetPath(currentPart, relationship->second.target);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() <= 64) return name;
    std::size_t cut = 64;
    for (;;) {
        if (!isContinuation(static_cast<unsigned char>(name[cut]))) break;
        std::size_t back = 1;
        while (back <= 3 && cut >= back && isContinuation(static_cast<unsigned char>(name[cut - back]))) ++back;
        if (back <= 3) {
            cut -= back; // the lead byte of the sequence the cut fell into
            break;
        }
        if (cut < 4) break;
        cut -= 4;
    }
    return name.substr(0, cut) + "\u2026";
}

} // namespace nolvar::docx
