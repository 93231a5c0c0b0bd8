// Fields, hyperlinks and anchors. Not exported yet: field codes, hyperlinks, bookmarks and
// comment ranges; a field keeps its last result text and a link its content.
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

void DocxWriter::collectCrossRefBookmarks() {}

void DocxWriter::collectAnchors() {}

std::vector<RunItem> DocxWriter::splitRunsAtAnchors(const core::Json& block) const {
    std::vector<RunItem> items;
    const auto& runs = block["runs"].arrayRef();
    items.reserve(runs.size());
    for (const auto& run : runs)
        if (run.isObject()) items.push_back(RunItem{&run, {}, {}, false});
    return items;
}

std::string DocxWriter::writeField(const core::Json& run, std::string_view runProperties, bool inDeletion) {
    const std::string_view element = inDeletion ? "w:delText" : "w:t";
    std::string out = "<w:r>";
    out += runProperties;
    out += "<";
    out += element;
    out += " xml:space=\"preserve\">";
    out += xmlText(cleanXmlText(io::jsonToText(run["result"])));
    out += "</";
    out += element;
    out += "></w:r>";
    return out;
}

std::string DocxWriter::writeHyperlink(std::string_view, std::string content) { return content; }

} // namespace nolvar::docx
