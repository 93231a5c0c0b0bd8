/*
 * Turns resolved paragraph and character formats into inline CSS and writes body paragraphs with
 * their runs as HTML. writeParagraph finds or builds a look, which is the resolved formats plus
 * ready markup for either side of the block id, and appends it to the page with the label and the
 * runs. appendRuns walks the runs, opens and closes links as they change, and writes CSS only
 * where a run departs from the paragraph. Paragraph and run looks sit in two maps capped by
 * kMaxLooks; beyond the cap a look is built in a local optional and not kept.
 */
#include "io/HtmlWriter.h"

#include "core/Unicode.h"
#include "io/TextHelpers.h"
#include "model/Styles.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace nolvar::io {
namespace {

// A line-spacing factor as "%.3g" would print it in the C locale: 1, 1.15, 1.5.
std::string lineFactor(double factor) {
    char buffer[64];
    // Three significant digits are kept, so 256 / 240 gives 1.07. The decimal mark is a point
    // whatever the locale, as CSS requires.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, factor, std::chars_format::general, 3);
    // to_chars writes no terminating zero, so the string is cut at end.
    return ec == std::errc() ? std::string(buffer, end) : std::string("1");
}

// Folds the model's line styles into those CSS has: dotDash has no CSS counterpart and becomes
// dashed, and a word not listed here becomes solid.
std::string borderStyleWord(const std::string& style) {
    if (style == "double" || style == "dotted") return style;
    if (style == "dashed" || style == "dashSmallGap" || style == "dotDash") return "dashed";
    return "solid";
}

// Each part brings a leading space, so charCss can cut one character off the front whatever the
// mix: underline and strike together give " underline line-through". An empty result means no
// decoration.
std::string decorationText(const model::CharFormat& format) {
    std::string text;
    if (format.underline != "none") text += " underline";
    if (format.strike) text += " line-through";
    return text;
}

std::string colorValue(const model::CharFormat& format) {
    return format.color == "auto" ? std::string() : cssColor(format.color);
}

// "h1".."h6" for a heading or title style outside a list, else "p".
std::string elementName(const model::Block& block, bool listItem) {
    if (listItem) return "p";
    if (block.style && block.style->size() >= 7 && block.style->starts_with("Heading")) {
        const int level = model::headingLevel(*block.style);
        // HTML has no heading past h6, so a level outside this range falls through to the title
        // test and ends as a p.
        if (level >= 1 && level <= 6) return "h" + std::to_string(level);
    }
    const std::string_view style = block.styleIdOrNormal();
    if (style == "Titulo" || style == "Title") return "h1";
    return "p";
}

} // namespace

bool isScriptUrl(std::string_view url) {
    // Browsers drop leading controls and spaces and every tab and line break before they read
    // the scheme, so "java\tscript:" runs as well.
    std::string scheme;
    // Leading controls and spaces are skipped only until the first other character; after that
    // only tabs and line breaks are, so a space inside the scheme keeps it from matching.
    bool leading = true;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (leading && byte <= 0x20) continue;
        leading = false;
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ':') break;
        scheme += core::toLowerAscii(c);
        // "javascript", the longer of the two words looked for, has ten letters. An eleventh
        // settles the answer without reading the rest of a long address.
        if (scheme.size() > 10) return false;
    }
    return scheme == "javascript" || scheme == "vbscript";
}

// Builds the declarations for the paragraph's box. For a list item the left and first-line indents
// are left out, because writeParagraph puts them on the surrounding li and they would otherwise
// count twice.
std::string paragraphCss(const model::ParaFormat& format, bool listItem) {
    std::string css;
    if (format.align != "left") css += "text-align:" + cssWord(format.align) + ";";
    // CSS reads four margin values as top, right, bottom, left, hence before, right, after, left.
    css += "margin:" + twipsToCssPx(format.before) + " " + twipsToCssPx(format.right) + " " +
           twipsToCssPx(format.after) + " " + (listItem ? std::string("0") : twipsToCssPx(format.left)) + ";";
    if (format.first != 0 && !listItem) css += "text-indent:" + twipsToCssPx(format.first) + ";";
    // Without a special rule the line value counts in 240ths of a single line: 360 / 240 gives
    // 1.5, a bare number that scales with the font size.
    if (format.lineRule == "exact") css += "line-height:" + twipsToCssPx(format.line) + ";";
    else if (format.lineRule == "atLeast") css += "line-height:max(" + twipsToCssPx(format.line) + ",1.15);";
    else css += "line-height:" + lineFactor(format.line / 240.0) + ";";
    if (!format.shading.empty()) {
        if (const std::string color = cssColor(format.shading); !color.empty()) css += "background-color:" + color + ";";
    }
    // Pointers to the optionals spare copying the borders. The loop dereferences twice, once to
    // reach the optional and once for the border in it.
    const std::pair<const char*, const std::optional<model::Border>*> sides[] = {
        {"top", &format.borders.top},
        {"left", &format.borders.left},
        {"bottom", &format.borders.bottom},
        {"right", &format.borders.right},
    };
    for (const auto& [side, border] : sides) {
        if (*border) css += std::string("border-") + side + ":" + borderCss(**border) + ";";
    }
    if (format.pageBreakBefore) css += "break-before:page;";
    return css;
}

std::string borderCss(const model::Border& border) {
    // sz counts eighths of a point and a point is 4/3 CSS pixels: 12 gives 1.5 pt, or 2px. A sz of
    // 4 would give 0.67px and is raised to 1px.
    const double width = std::max(border.sz * 0.125 * 4.0 / 3.0, 1.0);
    std::string color = border.color == "auto" ? std::string("#000000") : cssColor(border.color);
    // A colour that cssColor turns into nothing is drawn black, the same as "auto", so the border
    // keeps all three of its parts.
    if (color.empty()) color = "#000000";
    return cssPx(width) + " " + borderStyleWord(border.style) + " " + color;
}

// With a null base the font, size, weight, slant and decoration are all declared, as a paragraph
// needs. With a base, a property equal in both is left to inheritance, so a run that matches its
// paragraph yields an empty string.
std::string charCss(const model::CharFormat& format, const model::CharFormat* base) {
    std::string css;
    if (!base || format.font != base->font) css += "font-family:" + cssFontFamily(format.font) + ";";
    // Sizes are in points: 12 * 4 / 3 gives 16px.
    if (!base || format.size != base->size) css += "font-size:" + cssPx(format.size * 4.0 / 3.0) + ";";
    if (!base || format.bold != base->bold) css += format.bold ? "font-weight:bold;" : "font-weight:normal;";
    if (!base || format.italic != base->italic) css += format.italic ? "font-style:italic;" : "font-style:normal;";

    const std::string decoration = decorationText(format);
    if (!base || decoration != decorationText(*base)) {
        // substr(1) drops the leading space from decorationText and is reached only when the text
        // is not empty.
        css += "text-decoration:" + (decoration.empty() ? std::string("none") : decoration.substr(1)) + ";";
        if (format.underline == "double") css += "text-decoration-style:double;";
        else if (format.underline == "dotted") css += "text-decoration-style:dotted;";
    }

    // Colours are compared after conversion, so two spellings of one CSS colour cause no
    // declaration.
    const std::string color = colorValue(format);
    if (!base) {
        if (!color.empty()) css += "color:" + color + ";";
    } else if (color != colorValue(*base)) {
        css += "color:" + (color.empty() ? std::string("inherit") : color) + ";";
    }

    if (!format.highlight.empty() && (!base || format.highlight != base->highlight)) {
        if (const std::string highlight = cssColor(format.highlight); !highlight.empty())
            css += "background-color:" + highlight + ";";
    }
    if (format.allCaps && (!base || !base->allCaps)) css += "text-transform:uppercase;";
    if (format.smallCaps && (!base || !base->smallCaps)) css += "font-variant:small-caps;";
    if (format.spacing != 0 && (!base || format.spacing != base->spacing))
        css += "letter-spacing:" + twipsToCssPx(format.spacing) + ";";
    return css;
}

// Appends one paragraph to out. The look is sought first in the last one used, then in the map,
// and is otherwise created; its markup is then built once for each form, list item or not, the
// first time that form is needed.
void HtmlWriter::writeParagraph(const model::Block& block, bool listItem, std::string_view label) {
    std::optional<ParagraphLook> own; // only once the looks are full
    ParagraphLook* look = nullptr;
    bool resolved = false;
    // Lists of their own each (one numbering instance per list) share the look of their items.
    const LookSource source{block.styleIdOrNormal(), &block.para.get(), "numbering"};
    // Runs of paragraphs alike are common: the last kept look is tried before any hashing.
    if (lastParagraphLook && sameLook(source, lastParagraphLook->first.source())) {
        look = &lastParagraphLook->second;
        resolved = true;
    } else {
        const LookProbe probe{source, lookHash(source)};
        if (const auto found = paragraphLooks.find(probe); found != paragraphLooks.end()) {
            lastParagraphLook = &*found;
            look = &found->second;
            resolved = true;
        } else if (paragraphLooks.size() < kMaxLooks) {
            // The new entry is still empty here and resolved stays false, so the block below fills
            // it in place. Later finds take a kept entry as complete.
            lastParagraphLook = &*paragraphLooks.try_emplace(LookKey(probe.source, probe.hash)).first;
            look = &lastParagraphLook->second;
        } else {
            look = &own.emplace();
        }
    }
    if (!resolved) {
        look->para = model::resolveParaFormat(document, block);
        // Items of different lists share this look, so it must not carry the numbering of
        // whichever paragraph came first.
        look->para.numbering.reset();
        look->chars = model::resolveCharFormat(document, block);
    }
    // The element follows the style alone, which is part of the look's key.
    const int form = listItem ? 1 : 0;
    // close doubles as the mark that this form is built: it is never empty once set, and it is set
    // last.
    if (look->close[form].empty()) {
        const model::ParaFormat& para = look->para;
        const std::string name = elementName(block, listItem);
        std::string& beforeId = look->beforeId[form];
        if (listItem)
            beforeId = "<li style=\"margin-left:" + twipsToCssPx(para.left) + ";text-indent:" + twipsToCssPx(para.first) +
                       "\">";
        beforeId += "<" + name + " id=\"";
        // The CSS goes in escaped, since a quotation mark in it would end the attribute.
        look->afterId[form] = "\" style=\"" + xmlEscape(paragraphCss(para, listItem) + charCss(look->chars, nullptr)) +
                              "\">";
        look->close[form] = "</" + name + (listItem ? "></li>\n" : ">\n");
    }

    // Written straight into the page: a paragraph's pieces are never copied on their own.
    makeRoom(paragraphBytes(block) + look->beforeId[form].size() + look->afterId[form].size() + label.size() * 6);
    out += look->beforeId[form];
    appendHtmlEscaped(block.id, out);
    out += look->afterId[form];
    // Taken after the opening tag, so the later comparison sees only what the label and runs
    // wrote. Deleted runs write nothing, and a paragraph made up of them gets a br that keeps its
    // line from collapsing.
    const std::size_t contentStart = out.size();
    if (!label.empty()) {
        out += "<span class=\"label\">";
        appendHtmlEscaped(label, out);
        out += "</span>";
    }
    appendStyledRunsHtml(block, look->chars, out);
    if (out.size() == contentStart) out += "<br>";
    out += look->close[form];
}

std::string HtmlWriter::runsHtml(const model::Block& block, const model::CharFormat& paragraphFormat) const {
    std::string html;
    appendRunsHtml(block, paragraphFormat, html);
    return html;
}

// Accepts any paragraph format, so run looks are resolved afresh rather than taken from the shared
// map.
void HtmlWriter::appendRunsHtml(const model::Block& block, const model::CharFormat& paragraphFormat,
                                std::string& html) const {
    appendRuns(block, paragraphFormat, false, html);
}

// styleFormat must be the one that follows from the block's style, because the run looks kept in
// this mode are keyed without it.
void HtmlWriter::appendStyledRunsHtml(const model::Block& block, const model::CharFormat& styleFormat,
                                      std::string& html) const {
    appendRuns(block, styleFormat, true, html);
}

// Returns a reference either into runLooks or into own. The latter is overwritten by the next run
// that is not kept, so the result is good only until the next call.
const RunLook& HtmlWriter::runLook(const model::Block& block, const model::Inline& run,
                                   const model::CharFormat& paragraphFormat, bool shared,
                                   std::optional<RunLook>& own) const {
    const auto resolve = [&](RunLook& look) -> const RunLook& {
        look.format = model::resolveCharFormat(document, block, &run);
        look.style = xmlEscape(charCss(look.format, &paragraphFormat));
        return look;
    };
    if (!shared) return resolve(own ? *own : own.emplace());
    // The key holds the style and the run's own properties but not paragraphFormat, against which
    // the CSS is computed. This is why shared may be true only when the style settles that format.
    const LookSource source{block.styleIdOrNormal(), &run.charProps.get(), {}};
    const LookProbe probe{source, lookHash(source)};
    if (const auto found = runLooks.find(probe); found != runLooks.end()) return found->second;
    if (runLooks.size() >= kMaxLooks) return resolve(own ? *own : own.emplace());
    return resolve(runLooks.try_emplace(LookKey(source, probe.hash)).first->second);
}

void HtmlWriter::appendRuns(const model::Block& block, const model::CharFormat& paragraphFormat, bool shared,
                            std::string& html) const {
    std::string openLink;
    std::optional<RunLook> own; // made only for a run whose look is not kept
    for (const model::Inline& run : block.runs) {
        // A run without props of its own has the paragraph's format: no style chain to resolve,
        // and no declarations of its own.
        const bool plain = !run.charProps.isObject() || run.charProps.objectRef().empty();
        const RunLook* look = plain ? nullptr : &runLook(block, run, paragraphFormat, shared, own);
        const model::CharFormat& format = plain ? paragraphFormat : look->format;
        // Skipped before the link handling, so a deleted run in the middle of a link does not
        // split the anchor.
        if (format.deleted) continue;

        // Neighbouring runs with the same target share one anchor, whose tip is that of the first
        // run. A change of target closes the old anchor before a new one opens.
        if (format.link != openLink) {
            if (!openLink.empty()) {
                html += "</a>";
                openLink.clear();
            }
            if (!format.link.empty()) {
                // A script link keeps its anchor (and its tip) but loses the target.
                html += "<a";
                if (!isScriptUrl(format.link)) html += " href=\"" + xmlEscape(format.link) + "\"";
                if (!format.linkTip.empty()) html += " title=\"" + xmlEscape(format.linkTip) + "\"";
                html += ">";
                openLink = format.link;
            }
        }

        switch (run.kind) {
        case model::InlineKind::Text:
        case model::InlineKind::Tab:
        case model::InlineKind::Math:
            break;
        case model::InlineKind::Break:
            html += run.breakType == "page" ? "<br class=\"page-break\">" : "<br>";
            continue;
        case model::InlineKind::Field: {
            // The trailing space belongs to the prefix, so "NOTEREF 3" leaves "3" and links to
            // #note-3. Other fields go on to be written as styled text.
            constexpr std::string_view noteRef = "NOTEREF ";
            if (run.fieldCode.starts_with(noteRef)) {
                html += "<sup><a class=\"note-ref\" href=\"#note-" + xmlEscape(run.fieldCode.substr(noteRef.size())) +
                        "\">";
                appendHtmlText(run.text, html);
                html += "</a></sup>";
                continue;
            }
            break;
        }
        case model::InlineKind::Image:
            appendImageHtml(run, html);
            continue;
        case model::InlineKind::Unknown:
            continue;
        }

        // charCss against the paragraph's own format has nothing to declare.
        const std::string_view style = plain ? std::string_view() : std::string_view(look->style);
        std::string_view script; // "sup" or "sub" when the run's differs from the paragraph's
        // When both flags are set, sup wins.
        if (format.sup && !paragraphFormat.sup) script = "sup";
        else if (format.sub && !paragraphFormat.sub) script = "sub";
        if (!script.empty()) {
            html += '<';
            html += script;
            html += '>';
        }
        // Nesting is script, then ins, then span; the closing tags below must follow in reverse
        // order.
        if (format.inserted) html += "<ins>";
        if (!style.empty()) {
            html += "<span style=\"";
            html += style;
            html += "\">";
        }
        switch (run.kind) {
        case model::InlineKind::Tab:
            html += "<span class=\"tab\">\t</span>";
            break;
        case model::InlineKind::Math:
            html += "<span class=\"math\">";
            appendHtmlText(run.text, html);
            html += "</span>";
            break;
        default:
            appendHtmlText(run.text, html);
            break;
        }
        if (!style.empty()) html += "</span>";
        if (format.inserted) html += "</ins>";
        if (!script.empty()) {
            html += "</";
            html += script;
            html += '>';
        }
    }
    // A link that reaches the last run is still open here and must close before the paragraph
    // does.
    if (!openLink.empty()) html += "</a>";
}

} // namespace nolvar::io
