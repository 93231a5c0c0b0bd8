// Pictures and diagrams: the media files of the package and their names, one image
// relationship per picture and part, the DrawingML of inline and floating pictures with an
// optional SVG version, and diagrams as indented bullet paragraphs.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Unicode.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "io/MediaSniff.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

constexpr std::string_view nsDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view nsPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view nsSvgDrawing = "http://schemas.microsoft.com/office/drawing/2016/SVG/main";
// An inch is 1440 twips or 914400 EMU, which gives 635.
constexpr std::int64_t emuPerTwip = 635;
// Bounds the recursion of writeSmartArt, whose nesting comes from the document's data.
constexpr int maxDiagramDepth = 64;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The limits are divided instead of multiplying first, since a signed overflow would already be
// undefined behaviour. 1440 twips give 914400; a value beyond the range gives the nearest limit.
std::int64_t saturatedEmu(std::int64_t twips) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    if (twips > most / emuPerTwip) return most;
    if (twips < least / emuPerTwip) return least;
    return twips * emuPerTwip;
}

// Accepts both kinds of slash: "media/a.png" gives "a.png". A key that ends in a slash gives an
// empty name.
std::string_view lastPathElement(std::string_view key) {
    const auto slash = key.find_last_of("/\\");
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

// Equal handles, two nulls included, settle it without reading the content; a single null differs
// from everything else. The size is compared first, so memcmp never reads past the shorter one.
bool sameBytes(const model::MediaBytes& a, const model::MediaBytes& b) {
    if (a == b) return true;
    if (!a || !b || a->size() != b->size()) return false;
    return a->empty() || std::memcmp(a->data(), b->data(), a->size()) == 0;
}

const model::MediaItem* findMedia(const model::Document& document, const std::string& key) {
    const auto found = document.media.find(key);
    return found == document.media.end() ? nullptr : &found->second;
}

std::string text(const core::Json& value) { return io::jsonToText(value); }

} // namespace

// Lower case and without the dot: "photo.JPG" gives "jpg". A name with no dot, or with nothing
// after the last one, gives an empty string.
std::string fileExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : io::asciiLower(fileName.substr(dot + 1));
}

// Accepts 16 hexadecimal digits, a dot and a listed extension, such as "0123456789abcdef.png". The
// least length of 18 leaves at least one character after the dot at index 16, so the reads below
// stay in range.
bool isPackageMediaName(std::string_view name) {
    if (name.size() < 18 || name[16] != '.') return false;
    for (std::size_t i = 0; i < 16; ++i)
        if (!isHexDigit(name[i])) return false;
    const std::string extension = io::asciiLower(name.substr(17));
    for (std::string_view allowed : {"png", "jpg", "jpeg", "gif", "webp", "bmp", "emf", "wmf", "svg"})
        if (extension == allowed) return true;
    return false;
}

// Works in two steps with a memory for each: mediaFileByKey gives a key its file once for the
// package, idByMediaKey gives it one relationship in each part. A picture used in the body and in
// a header is thus stored once but has two relationships. An empty result means there is no
// picture to refer to.
std::string DocxWriter::registerMedia(const std::string& key) {
    if (key.empty()) return {};
    auto known = mediaFileByKey.find(key);
    if (known == mediaFileByKey.end()) {
        std::string fileName;
        const model::MediaItem* item = findMedia(*document, key);
        const auto info = item && item->bytes && !item->bytes->empty() ? io::sniffImage(*item->bytes) : std::nullopt;
        if (info) {
            for (std::string_view candidate : {lastPathElement(key), std::string_view(key)}) {
                // The name is kept only if its extension agrees with the type found in the bytes;
                // JPEG data under a ".png" name is renamed, since the package declares content
                // types by extension.
                if (isPackageMediaName(candidate) && io::mimeForExtension(fileExtension(candidate)) == info->mime) {
                    fileName = io::asciiLower(candidate);
                    break;
                }
            }
            // A name kept from the key may already be stored with other bytes (two keys in
            // different folders); the picture then takes the name of its own content.
            const auto storedWithOtherBytes = [&](const std::string& name) {
                const auto stored = mediaIndexByFileName.find(name);
                return stored != mediaIndexByFileName.end() && !sameBytes(media[stored->second].bytes, item->bytes);
            };
            if (fileName.empty() || storedWithOtherBytes(fileName)) fileName = io::mediaFileName(*item->bytes, info->ext);
            if (storedWithOtherBytes(fileName)) {
                const std::string stem = fileName.substr(0, fileName.rfind('.'));
                // Stops at a name that is free or already holds these same bytes, so equal
                // pictures share a file. If "x.png" is taken by other content, "x_2.png" is tried,
                // then "x_3.png".
                for (std::int64_t n = 2; storedWithOtherBytes(fileName); ++n)
                    fileName = stem + "_" + io::formatInt(n) + "." + info->ext;
            }
            // The index is the position the new entry is about to take, so the push must follow
            // exactly when the name was inserted; otherwise later lookups would compare with the
            // wrong bytes.
            if (mediaIndexByFileName.try_emplace(fileName, media.size()).second)
                media.push_back(PackageMedia{fileName, item->bytes});
            const std::string extension = fileExtension(fileName);
            bool haveType = false;
            // One default per extension: a second PNG adds nothing to the list.
            for (const auto& [ext, type] : contentTypeDefaults) haveType = haveType || ext == extension;
            if (!haveType) contentTypeDefaults.emplace_back(extension, io::mimeForExtension(extension));
        }
        // An empty name is stored as well, so a key without a usable image is not looked up and
        // sniffed again.
        known = mediaFileByKey.emplace(key, std::move(fileName)).first;
    }
    if (known->second.empty()) return {};
    // Relationship ids belong to the part being written, so the lookup must use that part's own
    // list.
    Relationships& rels = currentRels ? *currentRels : documentRels;
    if (auto id = rels.idByMediaKey.find(key); id != rels.idByMediaKey.end()) return id->second;
    std::string id = rels.add("image", "media/" + known->second, "");
    rels.idByMediaKey.emplace(key, id);
    return id;
}

// Gives the extension that goes inside a:blip, or an empty string if the picture names no SVG
// version. The main relationship remains the one readers without SVG support show.
std::string DocxWriter::writeSvgBlip(const std::string& key) {
    const model::MediaItem* item = findMedia(*document, key);
    if (!item) return {};
    const core::Json& svg = item->extras["svg"];
    if (!svg.isString()) return {};
    const model::MediaItem* version = findMedia(*document, svg.stringRef());
    if (!version || !version->bytes || version->bytes->empty()) return {};
    const auto info = io::sniffImage(*version->bytes);
    // Checked before registerMedia, so a version that is not SVG leaves no file or relationship in
    // the package.
    if (!info || info->mime != "image/svg+xml") return {};
    const std::string id = registerMedia(svg.stringRef());
    if (id.empty()) return {};
    return "<a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\"><asvg:svgBlip xmlns:asvg=\"" +
           std::string(nsSvgDrawing) + "\" r:embed=\"" + id + "\"/></a:ext></a:extLst>";
}

// Builds the picture once and puts it in an inline or an anchor frame. Without a relationship the
// run is dropped before drawingCount moves on.
std::string DocxWriter::writeDrawing(const model::Inline& run, std::string_view runProperties) {
    const std::string& key = run.rid;
    const std::string relId = registerMedia(key);
    if (relId.empty()) return {};
    const std::string ext = writeSvgBlip(key);
    const std::string blip =
        ext.empty() ? "<a:blip r:embed=\"" + relId + "\"/>" : "<a:blip r:embed=\"" + relId + "\">" + ext + "</a:blip>";
    // A side of zero or less becomes 1 twip, that is 635 EMU, so the extent stays positive.
    const auto side = [](std::int64_t twips) { return io::formatInt(saturatedEmu(std::max<std::int64_t>(1, twips))); };
    const std::string cx = side(run.w);
    const std::string cy = side(run.h);
    // Counted up before use, so the first drawing has id 1 and no two drawings written by this
    // object share one.
    const std::string n = io::formatInt(++drawingCount);
    const std::string name = xmlText(run.alt ? core::utf16ToUtf8(*run.alt) : std::string("Imagen"));
    const auto textOf = [](const model::BoxedOptional<std::string>& value) { return value ? *value : std::string(); };

    const std::string graphic =
        "<a:graphic xmlns:a=\"" + std::string(nsDrawingMain) + "\"><a:graphicData uri=\"" + std::string(nsPicture) +
        "\"><pic:pic xmlns:pic=\"" + std::string(nsPicture) + "\"><pic:nvPicPr><pic:cNvPr id=\"" + n + "\" name=\"" +
        name + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>" + blip +
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx +
        "\" cy=\"" + cy +
        "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>";
    const std::string frame = "<wp:docPr id=\"" + n + "\" name=\"" + name +
                              "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" + std::string(nsDrawingMain) +
                              "\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>";
    const std::string extent = "<wp:extent cx=\"" + cx + "\" cy=\"" + cy +
                               "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>";

    const std::string wrap = textOf(run.wrap);
    std::string drawing;
    if (wrap.empty() || wrap == "inline") {
        drawing = "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">" + extent + frame + graphic + "</wp:inline>";
    } else {
        // Only pictures behind or in front of the text use the given offsets, reference frames and
        // vertical alignment. Other wraps keep the column and paragraph defaults with zero
        // offsets; the horizontal alignment applies to them all.
        const bool floating = wrap == "behind" || wrap == "front";
        const std::string alignText = textOf(run.align);
        const std::string_view align = alignText == "right" ? "right" : alignText == "center" ? "center" : "left";
        const std::int64_t dx = floating ? run.dx : 0;
        const std::int64_t dy = floating ? run.dy : 0;
        const auto relative = [&](const model::BoxedOptional<std::string>& given, std::string_view fallback) -> std::string {
            const std::string value = floating ? textOf(given) : std::string();
            return value == "page" || value == "margin" ? value : std::string(fallback);
        };
        const std::string relH = relative(run.relH, "column");
        const std::string relV = relative(run.relV, "paragraph");
        const std::string alignVText = floating ? textOf(run.alignV) : std::string();
        const std::string_view alignV = alignVText == "bottom" ? "bottom" : alignVText == "center" ? "center" : "top";

        std::string position = "<wp:positionH relativeFrom=\"" + relH + "\">";
        // A position holds either an offset or an alignment, not both. With left alignment, a dx
        // of 720 gives an offset of 457200; with right or center the alignment wins and dx is not
        // used.
        if (dx != 0 && align == "left") position += "<wp:posOffset>" + io::formatInt(saturatedEmu(dx)) + "</wp:posOffset>";
        else position += "<wp:align>" + std::string(align) + "</wp:align>";
        position += "</wp:positionH><wp:positionV relativeFrom=\"" + relV + "\">";
        // Relative to the paragraph an offset is written even when it is 0, so alignV counts only
        // against the page or margin. There "bottom" is written as an alignment, while "top" with
        // a nonzero dy becomes an offset.
        if (relV == "paragraph" || (dy != 0 && alignV == "top"))
            position += "<wp:posOffset>" + io::formatInt(saturatedEmu(dy)) + "</wp:posOffset>";
        else position += "<wp:align>" + std::string(alignV) + "</wp:align>";
        position += "</wp:positionV>";

        // Any wrap value not named here, or above as inline or floating, ends up as square.
        const std::string wrapping = wrap == "topAndBottom" ? "<wp:wrapTopAndBottom/>"
                                     : floating             ? "<wp:wrapNone/>"
                                                            : "<wp:wrapSquare wrapText=\"bothSides\"/>";
        // The schema fixes the order of the children: simplePos, the two positions, extent,
        // wrapping, then the frame properties and the graphic.
        drawing = std::string("<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
                              "relativeHeight=\"2\" behindDoc=\"") +
                  (wrap == "behind" ? "1" : "0") +
                  "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>" + position +
                  extent + wrapping + frame + graphic + "</wp:anchor>";
    }
    std::string out = "<w:r>";
    out += runProperties;
    out += "<w:drawing>";
    out += drawing;
    out += "</w:drawing></w:r>";
    return out;
}

// Walks the tree depth first, so each item's paragraph comes before those of its children. Depths
// 0 to 64 are written and anything deeper is left out.
std::string DocxWriter::writeSmartArt(const core::Json& items, int depth) {
    if (depth > maxDiagramDepth) return {};
    std::string out;
    for (const auto& item : items.arrayRef()) {
        if (!item.isObject()) continue;
        const std::string itemText = text(item["text"]);
        // A blank item writes no paragraph, but its children still follow one level deeper. The
        // indent grows by 360 twips a level: depth 2 gives 1440.
        if (!io::trimAscii(std::string_view(itemText)).empty())
            out += "<w:p><w:pPr><w:ind w:left=\"" + io::formatInt(720 + 360 * depth) +
                   "\" w:hanging=\"360\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" +
                   xmlText("\u2022 " + cleanXmlText(itemText)) + "</w:t></w:r></w:p>";
        out += writeSmartArt(item["children"], depth + 1);
    }
    return out;
}

} // namespace nolvar::docx
