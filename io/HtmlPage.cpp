/*
 * Builds the HTML page as text in the writer's `out`: head and style sheet, then the body blocks
 * in order, then the note paragraphs. Room is reserved before the larger appends, and handOn runs
 * after each block. With a sink, it passes the text on and empties `out` whenever a piece is full;
 * without one, the page stays whole and exportHtml moves it out. Only exportHtml checks the
 * picture limit itself.
 */
#include "io/HtmlExport.h"
#include "io/HtmlWriter.h"

#include "core/WorkBudget.h"
#include "io/Base64.h"
#include "io/Messages.h"
#include "io/TextHelpers.h"
#include "model/Section.h"

namespace nolvar::io {
namespace {

// `background` goes into the rule unescaped, so it must already be a CSS colour; writeHtmlDocument
// passes white or cssColor's result. Page sizes are twips at 15 to the pixel: a width of 11906
// becomes 793.73px, margins included because of border-box.
std::string styleSheet(const model::PageSetup& page, const std::string& background) {
    std::string css;
    css += "body{margin:0;background:#f0f0f0;color:#000;}\n";
    css += ".page{box-sizing:border-box;max-width:" + twipsToCssPx(page.w) + ";margin:24px auto;padding:" +
           twipsToCssPx(page.marginTop) + " " + twipsToCssPx(page.marginRight) + " " + twipsToCssPx(page.marginBottom) +
           " " + twipsToCssPx(page.marginLeft) + ";background:" + background +
           ";box-shadow:0 1px 4px rgba(0,0,0,.2);}\n";
    css += "p,h1,h2,h3,h4,h5,h6{font-size:inherit;font-weight:inherit;}\n";
    // The writer puts each list label into the paragraph's text, so the browser's own markers
    // would show a second one.
    css += "ul,ol{list-style:none;margin:0;padding:0;}\n";
    css += ".label{display:inline-block;min-width:1.5em;}\n";
    css += ".tab{white-space:pre;display:inline-block;min-width:2em;}\n";
    css += ".page-break{break-after:page;}\n";
    css += ".math{font-family:'Cambria Math',serif;font-style:italic;}\n";
    css += "table{margin:0 0 8px 0;}\n";
    css += ".notes{margin-top:24px;border-top:1px solid #999;padding-top:8px;font-size:0.9em;}\n";
    css += "img{max-width:100%;}\n";
    css += "@media print{body{background:none;}.page{box-shadow:none;margin:0;max-width:none;}}\n";
    return css;
}

} // namespace

// `sink` is kept as a pointer and must outlive the writer; null keeps the whole page in `out`.
HtmlWriter::HtmlWriter(const model::Document& document, std::unordered_map<std::string, model::ListMarker> labels,
                       const PieceSink* sink)
    : document(document), labels(std::move(labels)), sink(sink) {}

// An estimate, not a bound: an id of 10 bytes and one text run of length 100 give 224 + 10 + 64 +
// 300 = 598. A picture adds its base64 size on top, since its data URI is written into the
// element; one missing from the media adds nothing more.
std::size_t HtmlWriter::paragraphBytes(const model::Block& block) const {
    std::size_t bytes = 224 + block.id.size(); // the element and its style, as written
    for (const model::Inline& run : block.runs) {
        bytes += 64 + run.text.size() * 3;
        if (run.kind != model::InlineKind::Image) continue;
        const auto item = document.media.find(run.rid);
        if (item != document.media.end() && item->second.bytes) bytes += 256 + base64Size(item->second.bytes->size());
    }
    return bytes;
}

void HtmlWriter::makeRoom(std::size_t bytes) { outRoom.ensure(out, bytes); }

void HtmlWriter::handOn(bool last) {
    // A paragraph may have written more than its room: its growth is charged now.
    outRoom.settle(out);
    // `last` sends the remainder however short it is. Without a sink the text must stay, as `out`
    // is the result.
    if (!sink || (!last && out.size() < kHtmlPieceBytes)) return;
    // Pieces end between elements, so no character is cut.
    dropHtmlForbiddenCharacters(out);
    // Tested after the filter, which may have left nothing to send.
    if (!out.empty()) (*sink)(out);
    out.clear();
}

void HtmlWriter::writeHtmlDocument() {
    // Only the first section's page width and margins reach the page; a document without
    // sections gets a new document's page.
    const model::PageSetup page = document.sections.empty() ? model::PageSetup{} : document.sections.front().page;
    std::string background = "#ffffff";
    if (document.pageColor.isString()) {
        // A colour that cannot be parsed comes back empty and leaves the page white.
        if (std::string color = cssColor(document.pageColor.stringRef()); !color.empty()) background = std::move(color);
    }
    const std::string lang = document.locale.empty() ? std::string("es-ES") : document.locale;

    // Escaping can lengthen the text, hence six bytes for each one: a 10-byte name with "es-ES"
    // asks for 4096 + 60 + 30 = 4186.
    makeRoom(4096 + document.name.size() * 6 + lang.size() * 6);
    out += "<!DOCTYPE html>\n<html lang=\"" + xmlEscape(lang) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Nolvar\">\n<title>" +
           xmlEscape(document.name) + "</title>\n<style>\n";
    out += styleSheet(page, background);
    out += "</style>\n</head>\n<body>\n<main class=\"page\">\n";

    // writeBlockAt advances `index` itself, even for blocks it skips, so the loop has no step of
    // its own. Lists may stay open from one block, and one piece, to the next.
    for (std::size_t index = 0; index < document.blocks.size();) {
        writeBlockAt(index);
        handOn();
    }
    // A body ending in a list item leaves its lists open; they must close before the notes, which
    // would otherwise nest inside them.
    closeLists(0);

    // Footnotes and endnotes alike, in body order; every paragraph of a note carries the
    // note's id, which the reference in the text points to.
    bool notesOpen = false;
    // A second pass over the same blocks: writeBlockAt passed over those with a note reference, so
    // nothing is written twice.
    for (const model::Block& block : document.blocks) {
        if (!block.fn || block.kind != model::BlockKind::Paragraph) continue;
        // Opened at the first note paragraph, so a document without notes gets no empty ruled
        // section.
        if (!notesOpen) {
            out += "<section class=\"notes\">\n";
            notesOpen = true;
        }
        makeRoom(32 + block.fn->id.size() * 6);
        out += "<div id=\"note-" + xmlEscape(block.fn->id) + "\">";
        writeParagraph(block, false, "");
        out += "</div>\n";
        handOn();
    }
    if (notesOpen) out += "</section>\n";

    out += "</main>\n</body>\n</html>\n";
    // The last piece is filtered inside handOn; a page kept whole is filtered here, once.
    if (sink) handOn(true);
    else dropHtmlForbiddenCharacters(out);
}

core::Result<std::string> checkHtmlPictures(const model::Document& document) {
    // Counted before writing: a small document whose one large picture is cited by thousands
    // of runs would otherwise make a page of gigabytes.
    std::uint64_t pictureBytes = 0;
    for (const model::Block& block : document.blocks) {
        for (const model::Inline& run : block.runs) {
            if (run.kind != model::InlineKind::Image) continue;
            const auto item = document.media.find(run.rid);
            if (item == document.media.end() || !item->second.bytes) continue;
            pictureBytes += item->second.bytes->size();
            // Raw bytes are summed, before base64 makes them a third longer. A 200 MiB picture
            // cited three times counts 600 MiB and fails, while a sum of exactly the limit passes.
            if (pictureBytes > maxHtmlPictureBytes)
                return core::fail(std::string(messages::kWebPageTooLarge));
        }
    }
    return std::string();
}

void writeHtmlPage(const model::Document& document, const PieceSink& sink) {
    HtmlWriter writer(document, model::formatListLabel(document), &sink);
    writer.writeHtmlDocument();
}

core::Result<std::string> exportHtml(const model::Document& document) {
    if (auto fits = checkHtmlPictures(document); !fits.ok()) return fits;
    HtmlWriter writer(document, model::formatListLabel(document));
    writer.writeHtmlDocument();
    // A member is not moved implicitly on return; without std::move the whole page would be
    // copied.
    return std::move(writer.out);
}

} // namespace nolvar::io
