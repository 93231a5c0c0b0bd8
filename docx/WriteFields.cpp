// Fields, hyperlinks and anchors. Not exported yet: hyperlinks, bookmarks and comment ranges
// (a link keeps its content); fields are written as simple fields or note references.
#include <array>

#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

// The byte classes of field codes: blanks are the ASCII white space, word characters the
// ASCII letters, digits and the underscore.
bool isWordChar(char c) { return core::isAsciiLetter(c) || core::isAsciiDigit(c) || c == '_'; }

// The argument after a leading keyword and at least one blank: "NOTEREF  n1 \\h" gives the
// place of "n1".
std::optional<std::pair<std::size_t, std::size_t>> keywordArgument(std::string_view code, std::string_view keyword) {
    if (!io::startsWithIgnoreCase(code, keyword)) return std::nullopt;
    std::size_t at = keyword.size();
    if (at >= code.size() || !core::isAsciiSpace(code[at])) return std::nullopt;
    while (at < code.size() && core::isAsciiSpace(code[at])) ++at;
    std::size_t end = at;
    while (end < code.size() && !core::isAsciiSpace(code[end])) ++end;
    if (end == at) return std::nullopt;
    return std::pair{at, end - at};
}

bool isSimpleFieldCode(std::string_view code) {
    static constexpr std::array<std::string_view, 9> keywords = {"PAGE", "NUMPAGES", "SECTIONPAGES", "DATE", "TIME",
                                                                 "PAGEREF", "REF", "MERGEFIELD", "TOC"};
    for (std::string_view keyword : keywords)
        if (io::startsWithIgnoreCase(code, keyword) && (code.size() == keyword.size() || !isWordChar(code[keyword.size()])))
            return true;
    return false;
}

} // namespace

// The target of a PAGEREF field code: its position and length in the code.
std::optional<std::pair<std::size_t, std::size_t>> pageRefTarget(std::string_view code) {
    return keywordArgument(code, "PAGEREF");
}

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
    const std::string codeText = io::jsonToText(run["code"]);
    const std::string_view code = io::trimAscii(std::string_view(codeText));
    const std::string_view element = inDeletion ? "w:delText" : "w:t";
    std::string result = "<w:r>";
    result += runProperties;
    result += "<";
    result += element;
    result += " xml:space=\"preserve\">";
    result += xmlText(cleanXmlText(io::jsonToText(run["result"])));
    result += "</";
    result += element;
    result += "></w:r>";
    if (code.empty() || inDeletion) return result;

    if (auto note = keywordArgument(code, "NOTEREF")) {
        const std::string_view id = code.substr(note->first, note->second);
        const char* element = nullptr;
        std::int32_t number = 0;
        if (auto it = footnoteIds.find(id); it != footnoteIds.end()) {
            element = "footnoteReference";
            number = it->second;
        } else if (auto end = endnoteIds.find(id); end != endnoteIds.end()) {
            element = "endnoteReference";
            number = end->second;
        }
        if (!element) return result;
        return std::string("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:") + element + " w:id=\"" +
               io::formatInt(number) + "\"/></w:r>";
    }
    if (!isSimpleFieldCode(code)) return result;
    std::string instruction(code);
    if (auto target = pageRefTarget(code)) {
        if (auto it = crossRefBookmarks.find(code.substr(target->first, target->second)); it != crossRefBookmarks.end())
            instruction = std::string(code.substr(0, target->first)) + it->second +
                          std::string(code.substr(target->first + target->second));
    }
    return "<w:fldSimple w:instr=\"" + xmlText(instruction) + "\">" + result + "</w:fldSimple>";
}

std::string DocxWriter::writeHyperlink(std::string_view, std::string content) { return content; }

} // namespace nolvar::docx
