// Paragraphs: the w:p element, its properties, border sides and on/off switches.
#include <algorithm>
#include <array>

#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

std::string intText(std::int64_t value) { return io::formatInt(value); }

// low must not be greater than high, as std::clamp requires.
std::string clampedText(std::int64_t value, std::int64_t low, std::int64_t high) {
    return io::formatInt(std::clamp(value, low, high));
}

// Chooses between joining a list, leaving one and saying nothing. An object with members names a
// list, an explicit null switches off one that the style may bring, and an empty object adds no
// markup.
std::string numberingProperties(const DocxWriter& writer, bool inheritsList, const core::Json& numbering) {
    if (numbering.isObject() && numbering.size() > 0) {
        auto it = writer.numIdByListId.find(io::jsonToText(numbering["listId"]));
        // The list has no definition in the numbering part, so a reference to it would lead
        // nowhere.
        if (it == writer.numIdByListId.end()) return {};
        // Word has the levels 0 to 8, so a level of 12 is written as 8 and -1 as 0.
        return "<w:numPr><w:ilvl w:val=\"" + clampedText(io::jsonToInt(numbering["level"]), 0, 8) +
               "\"/><w:numId w:val=\"" + intText(it->second) + "\"/></w:numPr>";
    }
    if (numbering.isNull() && inheritsList) return "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr>";
    return {};
}

// Collects the w:tab elements first, so that the w:tabs wrapper is left out when no entry could be
// used.
std::string tabStops(const core::Json& tabs) {
    std::string stops;
    for (const auto& tab : tabs.arrayRef()) {
        // A stop without a position has no meaning, so it is skipped and the others are kept.
        if (!tab.isObject() || !io::jsonHasValue(tab, "pos")) continue;
        const core::Json& type = tab["type"];
        stops += "<w:tab w:val=\"" +
                 normalizeTabAlignment(type.isString() ? std::optional<std::string_view>(type.stringRef()) : std::nullopt) +
                 "\"";
        const core::Json& leader = tab["leader"];
        // Only these three leaders are written; with another one the stop is kept without a
        // leader.
        if (leader.isString() &&
            (leader.stringRef() == "dot" || leader.stringRef() == "hyphen" || leader.stringRef() == "underscore"))
            stops += " w:leader=\"" + leader.stringRef() + "\"";
        stops += " w:pos=\"" + intText(io::jsonToInt(tab["pos"])) + "\"/>";
    }
    return stops.empty() ? stops : "<w:tabs>" + stops + "</w:tabs>";
}

// before and after are written as soon as the key is there, even with a null value, while line
// needs a value. Negative distances become 0 and the line height is at least 1.
std::string spacing(const core::Json& para) {
    std::string attributes;
    if (para.find("before")) attributes += " w:before=\"" + intText(std::max<std::int64_t>(0, io::jsonToInt(para["before"]))) + "\"";
    if (para.find("after")) attributes += " w:after=\"" + intText(std::max<std::int64_t>(0, io::jsonToInt(para["after"]))) + "\"";
    if (io::jsonHasValue(para, "line")) {
        const core::Json& rule = para["lineRule"];
        // A rule other than these two becomes "auto", under which w:line counts in 240ths of a
        // line: 360 then means one and a half lines.
        const bool known = rule.isString() && (rule.stringRef() == "exact" || rule.stringRef() == "atLeast");
        attributes += " w:line=\"" + intText(std::max<std::int64_t>(1, io::jsonToInt(para["line"]))) +
                      "\" w:lineRule=\"" + (known ? rule.stringRef() : std::string("auto")) + "\"";
    }
    return attributes.empty() ? attributes : "<w:spacing" + attributes + "/>";
}

std::string indentation(const core::Json& para) {
    std::string attributes;
    if (para.find("left")) attributes += " w:left=\"" + intText(io::jsonToInt(para["left"])) + "\"";
    if (para.find("right")) attributes += " w:right=\"" + intText(io::jsonToInt(para["right"])) + "\"";
    if (para.find("first")) {
        const std::int64_t first = io::jsonToInt(para["first"]);
        // Word keeps the two directions in separate attributes. A first of -360 becomes
        // w:hanging="360"; 0 is written as w:firstLine="0", which overrides an indent from the
        // style.
        attributes += first < 0 ? " w:hanging=\"" + intText(-first) + "\"" : " w:firstLine=\"" + intText(first) + "\"";
    }
    return attributes.empty() ? attributes : "<w:ind" + attributes + "/>";
}

// Returns an empty text both for a run without a link and for a link of blanks only, so
// writeParagraph treats the two alike.
std::string trimmedLink(const model::Inline& run) {
    const core::Json* link = runCharProps(run).find("link");
    if (!link) return {};
    return std::string(io::trimAscii(io::jsonToText(*link)));
}

} // namespace

// An off switch is written out with the value 0, because leaving the element away would let a
// style's setting apply. The name must include its prefix, as in "w:keepNext".
std::string writeToggle(std::string_view name, bool on) {
    std::string out = "<";
    out += name;
    out += on ? "/>" : " w:val=\"0\"/>";
    return out;
}

// The text starts with a space, so callers can put it straight after the element name. Parts that
// hold paragraphs need these prefixes declared on their root.
std::string rootNamespaces() {
    return " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
           " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
}

// Returns the schema's own spelling, since XML values are case-sensitive: "DASHED" gives "dashed".
// The results are views of constants and stay valid after the argument is gone.
std::string_view borderStyleWord(std::string_view style) {
    // The line styles of the schema's border vocabulary; the picture borders are not kept.
    static constexpr std::array<std::string_view, 27> schemaWords = {
        "nil", "none", "single", "thick", "double", "dotted", "dashed", "dotDash", "dotDotDash",
        "triple", "thinThickSmallGap", "thickThinSmallGap", "thinThickThinSmallGap", "thinThickMediumGap",
        "thickThinMediumGap", "thinThickThinMediumGap", "thinThickLargeGap", "thickThinLargeGap",
        "thinThickThinLargeGap", "wave", "doubleWave", "dashSmallGap", "dashDotStroked", "threeDEmboss",
        "threeDEngrave", "outset", "inset",
    };
    for (std::string_view word : schemaWords)
        if (io::equalsIgnoreCase(word, style)) return word;
    // "hidden", "groove" and "ridge" are CSS border styles without a word in the schema, so each
    // takes a near match; a name not known at all becomes a single line.
    if (io::equalsIgnoreCase(style, "hidden")) return "none";
    if (io::equalsIgnoreCase(style, "groove")) return "threeDEngrave";
    if (io::equalsIgnoreCase(style, "ridge")) return "threeDEmboss";
    return "single";
}

// A side that is absent gives nothing, so an inherited border stays. A null side gives "nil",
// which removes it, but only if nilForNull is set. The result has no wrapper, which is left to the
// caller.
std::string writeBorders(const core::Json& borders, bool nilForNull) {
    std::string out;
    // The schema fixes the order of the sides, so this list cannot be rearranged freely.
    for (std::string_view side : {"top", "left", "bottom", "right"}) {
        const core::Json* value = borders.isObject() ? borders.find(side) : nullptr;
        if (!value) continue;
        if (value->isNull()) {
            if (nilForNull) out += "<w:" + std::string(side) + " w:val=\"nil\"/>";
            continue;
        }
        if (!value->isObject()) continue;
        const core::Json& style = (*value)["style"];
        const core::Json& size = (*value)["sz"];
        const core::Json& space = (*value)["space"];
        const core::Json& color = (*value)["color"];
        const std::string colorText = io::jsonToText(color);
        const std::string colour = color.isNull() || colorText == "auto" ? "auto" : wordColor(colorText);
        out += "<w:" + std::string(side) + " w:val=\"";
        out += style.isNull() ? std::string_view("single") : borderStyleWord(io::jsonToText(style));
        // w:sz counts eighths of a point: the default 4 is half a point and the limit 96 is 12
        // points, so 200 is written as 96. w:space is in points, up to 31.
        out += "\" w:sz=\"" + clampedText(size.isNull() ? 4 : io::jsonToInt(size), 0, 96) + "\" w:space=\"" +
               clampedText(space.isNull() ? 0 : io::jsonToInt(space), 0, 31) + "\" w:color=\"" + colour + "\"/>";
    }
    return out;
}

// The elements are added in the order the schema sets for w:pPr, so a new property must go in at
// its own place and not at the end. With nothing to say, no w:pPr is written.
std::string DocxWriter::writeParagraphProperties(std::string_view styleId, const core::Json& para, bool inheritsList) const {
    std::string out;
    // "Normal" is the package's default paragraph style, which a paragraph naming none takes in
    // every reader: naming it again would cost two elements a paragraph for nothing.
    if (!styleId.empty() && styleId != "Normal") out += "<w:pStyle w:val=\"" + xmlText(wordStyleId(styleId)) + "\"/>";
    // An absent key leaves the choice to the style, while false is written out and overrides it.
    for (std::string_view key : {"keepNext", "keepLines", "pageBreakBefore", "widowControl"})
        if (const core::Json* value = para.find(key)) out += writeToggle("w:" + std::string(key), io::jsonToBool(*value));
    // Naming a style, even "Normal", counts as possibly inheriting a list, so a null numbering is
    // then written as numId 0.
    if (const core::Json* numbering = para.find("numbering"))
        out += numberingProperties(*this, inheritsList || !styleId.empty(), *numbering);
    const core::Json& borders = para["borders"];
    if (borders.isObject() && borders.size() > 0) {
        const std::string sides = writeBorders(borders, false);
        if (!sides.empty()) out += "<w:pBdr>" + sides + "</w:pBdr>";
    }
    const core::Json& shading = para["shading"];
    if (shading.isString() && io::jsonToBool(shading))
        out += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + wordColor(shading.stringRef()) + "\"/>";
    if (para["tabs"].isArray()) out += tabStops(para["tabs"]);
    out += spacing(para);
    out += indentation(para);
    if (const core::Json* contextual = para.find("contextualSpacing"))
        out += writeToggle("w:contextualSpacing", io::jsonToBool(*contextual));
    if (io::jsonHasValue(para, "align"))
        out += "<w:jc w:val=\"" + wordJustification(io::jsonToText(para["align"])) + "\"/>";
    // Levels 0 to 8 are headings in the outline and 9 is body text.
    if (io::jsonHasValue(para, "outlineLvl"))
        out += "<w:outlineLvl w:val=\"" + clampedText(io::jsonToInt(para["outlineLvl"]), 0, 9) + "\"/>";
    return out.empty() ? out : "<w:pPr>" + out + "</w:pPr>";
}

// Writes one w:p. leadingMarkup goes between the properties and the runs, which is where the notes
// put their reference mark, and firstRun is the index of the first run to write.
std::string DocxWriter::writeParagraph(const model::Block& block, std::string_view leadingMarkup, std::size_t firstRun) {
    const std::string_view styleId = block.style ? std::string_view(*block.style) : std::string_view("Normal");
    static const core::Json noProperties = core::Json::emptyObject();
    const core::Json& para = block.para.isObject() ? block.para.get() : noProperties;

    std::string out = "<w:p>";
    out += writeParagraphProperties(styleId, para);
    out += leadingMarkup;
    const std::vector<RunItem> items = splitRunsAtAnchors(block, firstRun);
    // The loop header does not advance i; each branch does so itself, and a new branch must as
    // well or the loop will not end.
    for (std::size_t i = 0; i < items.size();) {
        if (items[i].isMarkup) {
            out += items[i++].markup;
            continue;
        }
        const std::string link = trimmedLink(*items[i].run);
        if (link.empty()) {
            const RunItem& item = items[i++];
            out += writeTrackedChange(*item.run, writeRun(*item.run, item.text));
            continue;
        }
        std::string content;
        // Neighbouring runs with the same link share one hyperlink. A markup item between them
        // ends it, so a link that spans such an item becomes two elements. The current item passes
        // the test, so i moves on at least once.
        while (i < items.size() && !items[i].isMarkup && trimmedLink(*items[i].run) == link) {
            const RunItem& item = items[i++];
            // Tracked changes are wrapped around the single runs, so they lie inside the
            // hyperlink.
            content += writeTrackedChange(*item.run, writeRun(*item.run, item.text));
        }
        out += writeHyperlink(link, std::move(content));
    }
    out += "</w:p>";
    return out;
}

} // namespace nolvar::docx
