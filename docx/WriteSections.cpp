// Section properties, and the header and footer parts with the references to them.
#include <algorithm>
#include <cmath>

#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/PartPieces.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

std::string number(std::int64_t value) { return io::formatInt(value); }

// A length given in pixels, as points (or eighths of a point when `scale` is 8), rounded half
// to even and kept within Word's bounds.
std::int64_t pixelsToPoints(const core::Json& value, double fallback, double scale, double low, double high) {
    const double pixels = value.isNumber() ? value.number : fallback;
    // A width of 1 pixel at scale 8 gives 0.75 × 8 = 6 eighths. Halves go to the even neighbour
    // under the default rounding mode: at scale 1, 2 pixels are 1.5 and become 2, while 6 pixels
    // are 4.5 and become 4.
    double points = std::nearbyint(pixels * 72.0 / 96.0 * scale);
    // Clamping would let NaN through, and casting NaN to an integer is undefined. Infinities need
    // no such step, as the clamp brings them to a bound before the cast.
    if (std::isnan(points)) points = low;
    return static_cast<std::int64_t>(std::clamp(points, low, high));
}

// A border without a style is no border and gives an empty string. A style other than the three
// named here is drawn as a single line.
std::string pageBorders(const core::Json& border) {
    if (!border.isObject() || !io::jsonHasValue(border, "style")) return {};
    const std::string style = io::jsonToText(border["style"]);
    const std::string_view word = style == "double" || style == "dotted" || style == "dashed" ? std::string_view(style)
                                                                                              : "single";
    // The four sides differ only in their element name, so the attributes are built once. Width is
    // in eighths of a point from 2 to 96 and distance in whole points from 0 to 31: a distance of
    // 10 pixels is 7.5 points and is written as 8.
    const std::string side = std::string(" w:val=\"") + std::string(word) + "\" w:sz=\"" +
                             number(pixelsToPoints(border["width"], 1, 8, 2, 96)) + "\" w:space=\"" +
                             number(pixelsToPoints(border["space"], 0, 1, 0, 31)) + "\" w:color=\"" +
                             wordColor(io::jsonToText(border["color"])) + "\"/>";
    std::string out = "<w:pgBorders w:offsetFrom=\"text\">";
    // The schema fixes this order of sides.
    for (std::string_view name : {"top", "left", "bottom", "right"}) out += "<w:" + std::string(name) + side;
    return out + "</w:pgBorders>";
}

std::string columns(const core::Json& cols) {
    const std::int64_t count = std::max<std::int64_t>(1, jsonIntOr(cols["count"], 1));
    const std::string space = number(std::max<std::int64_t>(0, jsonIntOr(cols["spacing"], 708)));
    const core::Json& widths = cols["widths"];
    // Given widths are used only when there is exactly one per column. With a count of 3 and two
    // widths, the columns are written as equal and the widths are ignored.
    const bool useWidths = count >= 2 && widths.isArray() && widths.size() == static_cast<std::size_t>(count);
    std::string out = "<w:cols";
    if (count >= 2) out += " w:num=\"" + number(count) + "\"";
    out += " w:space=\"" + space + "\"";
    if (count >= 2) out += std::string(" w:equalWidth=\"") + (useWidths ? "0" : "1") + "\"";
    if (io::jsonToBool(cols["sep"])) out += " w:sep=\"1\"";
    if (!useWidths) return out + "/>";
    out += ">";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        out += "<w:col w:w=\"" + number(std::max<std::int64_t>(1, io::jsonToInt(widths.at(i)))) + "\"";
        // The space belongs to the gap after a column, so the last one has none.
        if (i + 1 < widths.size()) out += " w:space=\"" + space + "\"";
        out += "/>";
    }
    return out + "</w:cols>";
}

} // namespace

// An id that is not known falls back to the first section, and a document without a usable one
// gives a shared empty object. Callers can thus read members without a check, and each of them
// takes its default.
const core::Json& findSection(const DocxWriter& writer, std::string_view id) {
    static const core::Json empty = core::Json::emptyObject();
    if (auto it = writer.sectionById.find(std::string(id)); it != writer.sectionById.end()) return *it->second;
    const core::Json& first = writer.json["sections"].at(0);
    return first.isObject() ? first : empty;
}

// Merges the section's own references with those that apply to every section, in the order they
// were made. Both lists are ascending because writeHeadersFooters appends growing positions: own 1
// and 3 with shared 0 and 2 give 0, 1, 2, 3.
std::vector<std::size_t> DocxWriter::headerFooterReferencesOf(const std::string& id) const {
    static const std::vector<std::size_t> none;
    const auto own = headerFooterRefsBySection.find(id);
    const std::vector<std::size_t>& mine = own == headerFooterRefsBySection.end() ? none : own->second;
    const std::vector<std::size_t>& every = headerFooterRefsForEverySection;
    std::vector<std::size_t> merged;
    merged.reserve(mine.size() + every.size());
    for (std::size_t a = 0, b = 0; a < mine.size() || b < every.size();) {
        // The end of the shared list is tested first, so that `every[b]` is never read past it. If
        // that list is used up, the loop condition guarantees that `mine` still has an entry.
        const bool takeMine = b == every.size() || (a < mine.size() && mine[a] < every[b]);
        merged.push_back(takeMine ? mine[a++] : every[b++]);
    }
    return merged;
}

// The references come from lists that writeHeadersFooters fills, so that method has to run first
// or the section is written without headers and footers. The elements below follow the schema's
// order for w:sectPr.
std::string DocxWriter::writeSectionProperties(const core::Json& section) const {
    const std::string id = io::jsonToText(section["id"]);
    std::string out = "<w:sectPr>";
    for (const std::size_t position : headerFooterReferencesOf(id)) {
        const auto& [key, relId, part] = headerFooterRefs[position];
        // The key is section, kind and variant joined by bars: "s1|header|first" becomes a
        // w:headerReference of type "first".
        const auto first = key.find('|');
        const auto second = key.find('|', first + 1);
        out += "<w:" + key.substr(first + 1, second - first - 1) + "Reference w:type=\"" + key.substr(second + 1) +
               "\" r:id=\"" + relId + "\"/>";
    }
    // Word numbers endnotes with small roman numerals unless told otherwise.
    if (!endnoteIds.empty()) out += "<w:endnotePr><w:numFmt w:val=\"decimal\"/></w:endnotePr>";
    const std::string start = io::jsonToText(section["start"]);
    // Any other start writes no type, which Word takes as a section beginning on the next page.
    if (start == "continuous" || start == "evenPage" || start == "oddPage") out += "<w:type w:val=\"" + start + "\"/>";

    const core::Json& page = section["page"];
    // A side below one twip is laid out as A4's, and is written so: a page one twip wide would
    // make the file a different document.
    const auto side = [](const core::Json& value, std::int64_t a4) {
        const std::int64_t twips = jsonIntOr(value, a4);
        return twips >= 1 ? twips : a4;
    };
    out += "<w:pgSz w:w=\"" + number(side(page["w"], 11906)) + "\" w:h=\"" + number(side(page["h"], 16838)) + "\"";
    // The orientation is only a mark. Width and height are written as stored and are not swapped
    // here.
    if (io::jsonToText(page["orient"]) == "landscape") out += " w:orient=\"landscape\"";
    out += "/>";
    const core::Json& margins = page["margins"];
    // Margins keep their sign, since Word gives a meaning to negative top and bottom margins; the
    // header and footer distances are held at zero or more. The defaults are twips: 1440 is one
    // inch and 720 half an inch.
    out += "<w:pgMar w:top=\"" + number(jsonIntOr(margins["top"], 1440)) + "\" w:right=\"" +
           number(jsonIntOr(margins["right"], 1440)) + "\" w:bottom=\"" + number(jsonIntOr(margins["bottom"], 1440)) +
           "\" w:left=\"" + number(jsonIntOr(margins["left"], 1440)) + "\" w:header=\"" +
           number(std::max<std::int64_t>(0, jsonIntOr(page["headerDist"], 720))) + "\" w:footer=\"" +
           number(std::max<std::int64_t>(0, jsonIntOr(page["footerDist"], 720))) + "\" w:gutter=\"0\"/>";
    // The border is a setting of the whole document, so each section repeats it.
    out += pageBorders(json["pageBorder"]);
    out += columns(page["columns"]);
    if (io::jsonToBool(section["differentFirst"])) out += "<w:titlePg/>";
    out += "<w:docGrid w:linePitch=\"360\"/></w:sectPr>";
    return out;
}

// Writes one part for each combination of section, kind and variant, and records the reference
// that writeSectionProperties later turns into XML.
void DocxWriter::writeHeadersFooters() {
    // Groups by key, in the order of their first block.
    std::vector<std::pair<std::string, std::vector<const model::Block*>>> groups;
    std::unordered_map<std::string, std::size_t> groupByKey;
    for (const auto& block : blocks) {
        if (!block.hf) continue;
        // A kind other than "footer" counts as a header and an unknown variant as the default, so
        // the keys hold only words that Word accepts as reference types.
        const std::string_view kind = block.hf->kind == "footer" ? "footer" : "header";
        std::string_view variant = "default";
        if (block.hf->variant == "first" || block.hf->variant == "even") variant = block.hf->variant;
        std::string key = block.sec + "|" + std::string(kind) + "|" + std::string(variant);
        // The map holds the group's index, which stays valid while the vector grows. For a known
        // key the existing index is kept. The key is copied into the map first, so it can be moved
        // into the group afterwards.
        auto [it, added] = groupByKey.try_emplace(key, groups.size());
        if (added) groups.emplace_back(std::move(key), std::vector<const model::Block*>{});
        groups[it->second].second.push_back(&block);
    }

    // One count runs over headers and footers alike, so the files may be header1.xml, footer2.xml,
    // header3.xml.
    std::size_t number = 0;
    for (const auto& [key, groupBlocks] : groups) {
        const auto first = key.find('|');
        const std::string kind = key.substr(first + 1, key.find('|', first + 1) - first - 1);
        const std::string fileName = kind + io::formatInt(static_cast<std::int64_t>(++number)) + ".xml";
        PackagePart part;
        part.name = "word/" + fileName;
        part.contentType = std::string(wordContentType) + "." + kind + "+xml";
        // Links and images inside the part need relationships of the part itself, not of the
        // document. The pointer refers to the local `part`, so it must be set back to documentRels
        // before that goes out of scope.
        currentRels = &part.rels;
        inMainDocument = false;
        const std::string root = kind == "footer" ? "w:ftr" : "w:hdr";
        // Named, since the fuzz build's clang cannot capture a structured binding in a lambda.
        const std::vector<const model::Block*>& blocks = groupBlocks;
        fillPart(part, [&](PartPieces& out) {
            out.append(xmlDeclaration);
            out.append("<" + root + rootNamespaces() + ">");
            for (const model::Block* block : blocks) out.append(writeParagraph(*block, ""));
            out.append("</" + root + ">");
        });
        headerFooterParts.emplace(part.name, blocks);
        parts.push_back(std::move(part));
        currentRels = &documentRels;
        // The document refers to the part, so the relationship is the document's own. Its target
        // is relative to the word folder, while the last field holds the full name in the package.
        headerFooterRefs.push_back({key, documentRels.add(kind, fileName, ""), "word/" + fileName});

        const std::size_t position = headerFooterRefs.size() - 1;
        const std::string sectionId = key.substr(0, first);
        // Blocks without a section id serve every section. A position is stored, not a pointer,
        // because headerFooterRefs may move its entries as it grows.
        if (sectionId.empty()) headerFooterRefsForEverySection.push_back(position);
        else headerFooterRefsBySection[sectionId].push_back(position);
    }
}

} // namespace nolvar::docx
