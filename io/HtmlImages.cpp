#include "io/HtmlWriter.h"

#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "io/MediaSniff.h"
#include "io/TextHelpers.h"

namespace nolvar::io {
namespace {

// Diagram lists stop here; deeper children are dropped.
constexpr int kMaxDiagramDepth = 64;

} // namespace

std::string HtmlWriter::imageHtml(const model::Inline& run) const {
    std::string html;
    appendImageHtml(run, html);
    return html;
}

void HtmlWriter::appendImageHtml(const model::Inline& run, std::string& html) const {
    const auto item = document.media.find(run.rid);
    if (item == document.media.end() || !item->second.bytes || item->second.bytes->empty()) return;
    const std::vector<std::uint8_t>& bytes = *item->second.bytes;
    auto [cached, isNew] = imageUris.try_emplace(bytes.data());
    if (isNew) {
        // The URI's type follows the bytes, never the type the document declares.
        if (const std::optional<ImageInfo> info = sniffImage(bytes)) {
            std::string& uri = cached->second;
            const std::string_view head = ";base64,";
            // Kept for every later citation of the same picture, beside the page's copies.
            const std::size_t room = 5 + info->mime.size() + head.size() + base64Size(bytes.size());
            core::chargeWork(room);
            uri.reserve(room);
            uri += "data:";
            uri += info->mime;
            uri += head;
            appendBase64(bytes, uri);
        }
    }
    const std::string& uri = cached->second;
    if (uri.empty()) return;

    // The URI is most of the element: it is copied once, straight into the page.
    html += "<img src=\"";
    html += uri;
    html += "\" alt=\"";
    if (run.alt) appendXmlEscaped(*run.alt, html);
    html += "\" style=\"width:";
    html += twipsToCssPx(run.w);
    html += ";height:";
    html += twipsToCssPx(run.h);
    html += ';';
    if (run.wrap && *run.wrap != "inline") {
        const std::string align = run.align ? *run.align : std::string("left");
        if (align == "center") html += "display:block;margin:0 auto;";
        else {
            html += "float:";
            html += cssWord(align);
            html += ";margin:";
            html += align == "right" ? "0 0 8px 12px;" : "0 12px 8px 0;";
        }
    }
    html += "\">";
}

void HtmlWriter::writeSmartArtList(const core::Json& items, int depth) {
    if (depth > kMaxDiagramDepth || items.size() == 0) return;
    out += "<ul class=\"smartart\">";
    for (const core::Json& item : items.arrayRef()) {
        if (!item.isObject()) continue;
        out += "<li>" + xmlEscape(trimAscii(jsonToText(item["text"])));
        writeSmartArtList(item["children"], depth + 1);
        out += "</li>";
    }
    out += "</ul>\n";
}

} // namespace nolvar::io
