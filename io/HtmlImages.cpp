#include "io/HtmlWriter.h"

#include "core/Unicode.h"
#include "io/MediaSniff.h"
#include "io/TextHelpers.h"

namespace nolvar::io {
namespace {

// Diagram lists stop here; deeper children are dropped.
constexpr int kMaxDiagramDepth = 64;

} // namespace

std::string HtmlWriter::imageHtml(const model::Inline& run) const {
    const auto item = document.media.find(run.rid);
    if (item == document.media.end() || !item->second.bytes || item->second.bytes->empty()) return {};
    const std::vector<std::uint8_t>& bytes = *item->second.bytes;
    auto [cached, isNew] = imageUris.try_emplace(bytes.data());
    if (isNew) {
        // The URI's type follows the bytes, never the type the document declares.
        if (const std::optional<ImageInfo> info = sniffImage(bytes))
            cached->second = "data:" + info->mime + ";base64," + base64Encode(bytes);
    }
    const std::string& uri = cached->second;
    if (uri.empty()) return {};

    std::string style = "width:" + twipsToCssPx(run.w) + ";height:" + twipsToCssPx(run.h) + ";";
    if (run.wrap && *run.wrap != "inline") {
        const std::string align = run.align ? *run.align : std::string("left");
        if (align == "center") style += "display:block;margin:0 auto;";
        else style += "float:" + cssWord(align) + ";margin:" + (align == "right" ? "0 0 8px 12px" : "0 12px 8px 0") + ";";
    }
    const std::string alt = run.alt ? core::utf16ToUtf8(*run.alt) : std::string();
    return "<img src=\"" + uri + "\" alt=\"" + xmlEscape(alt) +
           "\" style=\"" + style + "\">";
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
