// Runs: w:r elements with their character properties, equations and tracked changes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Unicode.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/OmmlWriter.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

// Half-points within Word's range 2..3276; sizes that are not finite take the nearer end.
std::optional<int> halfPointSize(const core::Json& size) {
    double points = 0;
    if (size.isNumber()) {
        points = size.number;
    } else if (size.isString()) {
        std::string_view text = size.stringRef();
        // The text is checked before strtod because strtod alone would accept a leading number
        // such as the 12 in "12abc" and give 0 for plain words. Text that is no number yields no
        // size, so the run keeps the size of its style.
        if (!io::isNumberText(text)) return std::nullopt;
        points = std::strtod(std::string(text).c_str(), nullptr);
    } else {
        return std::nullopt;
    }
    // Infinities and NaN are settled before toHalfPoints because they have no integer value to
    // convert to. Finite sizes are clamped after the conversion: 12 points become 24, while 2000
    // points would be 4000 and are written as 3276.
    if (std::isnan(points) || points == -HUGE_VAL) return 2;
    if (points == HUGE_VAL) return 3276;
    return std::clamp(toHalfPoints(points), 2, 3276);
}

// Word expects the text of a deleted run in w:delText; w:t is for text that is still in the
// document.
std::string_view textElement(bool inDeletion) { return inDeletion ? "w:delText" : "w:t"; }

// The properties go in as ready XML, or as an empty string for none, while the text is escaped
// here. Callers must therefore pass the text unescaped, or its entities would be escaped twice.
std::string textRun(std::string_view runProperties, bool inDeletion, const std::string& text, bool preserve) {
    std::string out = "<w:r>";
    out += runProperties;
    out += "<";
    out += textElement(inDeletion);
    if (preserve) out += " xml:space=\"preserve\"";
    out += ">";
    out += xmlText(text);
    out += "</";
    out += textElement(inDeletion);
    out += "></w:r>";
    return out;
}

} // namespace

// True for a link whose colour is missing, null or "auto", so that the look can come from the
// Hyperlink style. A link with its own colour, or one whose target is blank, gives false.
// writeRunProperties relies on this to choose between the style reference and direct colour.
bool inHyperlinkStyle(const core::Json& c) {
    const core::Json* linkValue = c.find("link");
    if (!linkValue || io::trimAscii(io::jsonToText(*linkValue)).empty()) return false;
    const core::Json* color = c.find("color");
    const bool hasColor = color && !color->isNull();
    return !hasColor || (color->isString() ? color->stringRef() == "auto" : io::jsonToText(*color) == "auto");
}

// The blocks below follow the order the schema fixes for the children of w:rPr: style, fonts,
// toggles, colour, spacing, size, highlight, underline, shading, vertical alignment. A new
// property has to go in at its place in that sequence, since strict readers refuse children out of
// order.
std::string DocxWriter::writeRunProperties(const core::Json& c) {
    // Built by appending: a run's properties are written once per run of a large body.
    std::string out = "<w:rPr>";
    const std::size_t head = out.size();
    // While the style sheet is being written, inStyles hides the link, so a style can neither
    // refer to the Hyperlink style nor mark it as used.
    const core::Json* linkValue = inStyles ? nullptr : c.find("link");
    const bool linked = linkValue && !io::trimAscii(io::jsonToText(*linkValue)).empty();
    const core::Json* color = c.find("color");
    const bool hasColor = color && !color->isNull();
    const bool colorAuto = hasColor && (color->isString() ? color->stringRef() == "auto" : io::jsonToText(*color) == "auto");
    if (linked) {
        // Set for a link with its own colour too, although that run gets no style reference.
        // writeStyles reads the flag to decide whether to add the style, so the runs have to be
        // written before the style sheet.
        hyperlinkStyleUsed = true;
        if (inHyperlinkStyle(c)) out += "<w:rStyle w:val=\"Hyperlink\"/>";
    }
    if (const core::Json* fontValue = c.find("font"); fontValue && !fontValue->isNull()) {
        const std::string font = io::jsonToText(*fontValue);
        if (!io::trimAscii(std::string_view(font)).empty()) {
            const std::string name = xmlText(font);
            out += "<w:rFonts w:ascii=\"";
            out += name;
            out += "\" w:hAnsi=\"";
            out += name;
            out += "\"/>";
        }
    }
    // Bold and italic are written for complex scripts too: Word and LibreOffice draw Arabic
    // and Hebrew letters with w:bCs and w:iCs alone.
    struct Toggle {
        std::string_view key, element, complexScript;
    };
    static constexpr Toggle toggles[] = {
        {"bold", "w:b", "w:bCs"}, {"italic", "w:i", "w:iCs"}, {"allCaps", "w:caps", {}},
        {"smallCaps", "w:smallCaps", {}}, {"strike", "w:strike", {}},
    };
    for (const Toggle& toggle : toggles) {
        const core::Json* value = c.find(toggle.key);
        // A missing key leaves the toggle to the run's style, but a false one is written out with
        // w:val 0. For example, bold set to false gives w:b and w:bCs with 0, which turns off bold
        // that the style sets.
        if (!value) continue;
        const std::string_view end = io::jsonToBool(*value) ? "/>" : " w:val=\"0\"/>";
        for (const std::string_view element : {toggle.element, toggle.complexScript}) {
            if (element.empty()) continue;
            out += '<';
            out += element;
            out += end;
        }
    }
    // Direct formatting beats a character style, so writing "auto" on a link would cancel the
    // colour of the Hyperlink style. On a run without a link "auto" is written as given.
    if (hasColor && !(linked && colorAuto)) {
        out += "<w:color w:val=\"";
        out += wordColor(color->isString() ? std::string_view(color->stringRef()) : std::string_view(io::jsonToText(*color)));
        out += "\"/>";
    }
    // A spacing that reads as false writes no element, which leaves the style's spacing in force.
    if (const core::Json& spacing = c["spacing"]; io::jsonToBool(spacing)) {
        out += "<w:spacing w:val=\"";
        out += io::formatInt(io::jsonToInt(spacing));
        out += "\"/>";
    }
    if (auto h = halfPointSize(c["size"])) {
        const std::string value = io::formatInt(*h);
        out += "<w:sz w:val=\"";
        out += value;
        out += "\"/><w:szCs w:val=\"";
        out += value;
        out += "\"/>";
    }
    // A colour that none of Word's highlight names stands for exactly (run shading read in) is
    // written as the run's shading: the nearest name would change it, a light tint to white.
    std::string shading;
    if (const core::Json* highlight = c.find("highlight")) {
        const std::string text = io::jsonToText(*highlight);
        const std::string name = highlightName(highlight->isNull() ? std::nullopt : std::optional<std::string_view>(text));
        const std::string fill = wordColor(text);
        // The highlight name is kept when it is "none" or when its colour equals the fill,
        // compared with the # put back. Otherwise the fill waits in `shading` until the underline
        // is out, because w:shd comes after w:u.
        if (name != "none" && highlightColor(name) != "#" + fill) {
            shading = fill;
        } else {
            out += "<w:highlight w:val=\"";
            out += name;
            out += "\"/>";
        }
    }
    if (const core::Json* underline = c.find("underline"); underline && !underline->isNull()) {
        out += "<w:u w:val=\"";
        out += normalizeUnderline(std::string_view(io::jsonToText(*underline)));
        out += "\"/>";
    }
    if (!shading.empty()) {
        out += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"";
        out += shading;
        out += "\"/>";
    }
    const core::Json* sup = c.find("sup");
    const core::Json* sub = c.find("sub");
    // Either key is enough to write the element. With both true superscript wins; with none true
    // the value is "baseline", which undoes raised or lowered text from the style.
    if (sup || sub) {
        out += "<w:vertAlign w:val=\"";
        out += sup && io::jsonToBool(*sup) ? "superscript" : sub && io::jsonToBool(*sub) ? "subscript" : "baseline";
        out += "\"/>";
    }
    // Nothing was added after the opening tag, so the result is an empty string and the run
    // carries no properties element.
    if (out.size() == head) return {};
    out += "</w:rPr>";
    return out;
}

// An Unknown run keeps its properties among its extras, other kinds in charProps. writeRun and
// writeTrackedChange both read through here, so they agree on whether a run is deleted.
const core::Json& runCharProps(const model::Inline& run) {
    return run.kind == model::InlineKind::Unknown ? run.extras["char"] : run.charProps.get();
}

// An Unknown run passes as text only when its tag is empty. One with a tag reaches the default
// case of writeRun and writes nothing.
bool writesAsText(const model::Inline& run) {
    return run.kind == model::InlineKind::Text || (run.kind == model::InlineKind::Unknown && run.t.empty());
}

// The slice replaces the text of a Text run and is ignored for other kinds. A deletion changes
// only the text element here; the w:del around it comes from writeTrackedChange, so the two
// results belong together. An empty result means that there is nothing to wrap.
std::string DocxWriter::writeRun(const model::Inline& run, std::optional<std::u16string_view> slice) {
    const core::Json& c = runCharProps(run);
    const std::string runProperties = c.isObject() ? writeRunProperties(c) : std::string();
    const bool inDeletion = c.isObject() && io::jsonToBool(c["del"]);

    if (run.kind == model::InlineKind::Text) {
        const std::u16string_view text = slice ? *slice : std::u16string_view(run.text);
        std::string out = "<w:r>";
        out += runProperties;
        out += inDeletion ? "<w:delText" : "<w:t";
        // Plain text is escaped straight from the record; any other takes the cleaning below.
        const std::size_t head = out.size();
        // XML readers may drop spaces at the ends of the text unless xml:space says otherwise: "
        // a" needs the attribute, "a b" does not.
        out += text.empty() || text.front() == u' ' || text.back() == u' ' ? " xml:space=\"preserve\">" : ">";
        if (appendPlainXmlText(text, out)) {
            out += inDeletion ? "</w:delText></w:r>" : "</w:t></w:r>";
            return out;
        }
        out.resize(head);
    }
    if (writesAsText(run)) {
        // A run without a tag keeps its members as they came, its text among them.
        const std::string text = run.kind == model::InlineKind::Text
                                     ? cleanXmlText(core::utf16ToUtf8(slice ? *slice : std::u16string_view(run.text)))
                                     : cleanXmlText(io::jsonToText(run.extras["text"]));
        // Trimming is used just to compare lengths, and the text itself is written untrimmed. It
        // is measured after cleaning, since that is the text the file will hold.
        const bool preserve = text.empty() || io::trimAscii(std::string_view(text)).size() != text.size();
        return textRun(runProperties, inDeletion, text, preserve);
    }
    switch (run.kind) {
    case model::InlineKind::Tab: return "<w:r>" + runProperties + "<w:tab/></w:r>";
    case model::InlineKind::Break: {
        const std::string& type = run.breakType;
        // Other break types get no attribute, which Word reads as a plain line break.
        const char* attribute = type == "page" ? " w:type=\"page\"" : type == "column" ? " w:type=\"column\"" : "";
        return "<w:r>" + runProperties + "<w:br" + attribute + "/></w:r>";
    }
    case model::InlineKind::Field: return writeField(run, runProperties, inDeletion);
    case model::InlineKind::Image: return writeDrawing(run, runProperties);
    case model::InlineKind::Math: {
        const core::Json& ast = run.ast;
        // A deleted equation skips the OMML form and is written as its text in w:delText. The same
        // text stands in when writeOmml returns nothing, and with no text either the run is left
        // out.
        if (!inDeletion && ast.isObject() && ast.size() > 0) {
            std::string equation = writeOmml(ast);
            if (!equation.empty()) return equation;
        }
        const std::string fallback = cleanXmlText(core::utf16ToUtf8(run.text));
        if (fallback.empty()) return {};
        return textRun(runProperties, inDeletion, fallback, true);
    }
    default: return {};
    }
}

// Wraps the XML of a run in its change mark. A run marked both inserted and deleted is written as
// a deletion, matching the w:delText that writeRun chose for it. A run with neither mark comes
// back as it was.
std::string DocxWriter::writeTrackedChange(const model::Inline& run, std::string xml) {
    // Stops before an id is used, so that a run that wrote nothing leaves no empty change in the
    // document.
    if (xml.empty()) return xml;
    const core::Json& c = runCharProps(run);
    const bool deletion = io::jsonToBool(c["del"]);
    if (!deletion && !io::jsonToBool(c["ins"])) return xml;
    const core::Json& mark = c[deletion ? "del" : "ins"];
    const core::Json& author = mark["a"];
    // The author attribute is required on a tracked change, so a missing, empty or non-text author
    // gets a fixed name.
    const std::string_view name =
        author.isString() && !author.stringRef().empty() ? std::string_view(author.stringRef()) : "Autor";
    const char* element = deletion ? "w:del" : "w:ins";

    std::string out = "<";
    out += element;
    // The counter rises before use, so each change this writer wraps has its own id.
    out += " w:id=\"" + io::formatInt(++nextChangeId) + "\" w:author=\"" + xmlText(name) + "\"";
    const core::Json& date = mark["d"];
    // The date is optional: one that is not text, or that normalizeIsoDateTime cannot read, is
    // left out and the change is still written.
    if (date.isString())
        if (auto moment = normalizeIsoDateTime(date.stringRef())) out += " w:date=\"" + *moment + "\"";
    out += ">";
    out += xml;
    out += "</";
    out += element;
    out += ">";
    return out;
}

} // namespace nolvar::docx
