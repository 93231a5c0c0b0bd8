#include "cli/TextParagraphs.h"

#include <algorithm>
#include <iterator>

#include "core/Unicode.h"
#include "model/Build.h"

namespace nolvar::cli {
namespace {

bool isHeaderFooterOrNote(const model::Block& block) { return block.hf.has_value() || block.fn.has_value(); }

// The id of the lone empty body paragraph of a blank document, which --text replaces;
// empty when the document holds anything else.
std::string replaceableParagraphId(const model::Document& document)
{
    if (document.blocks.size() != 1) return {};
    const model::Block& block = document.blocks.front();
    if (block.kind != model::BlockKind::Paragraph || block.cell || block.hf || block.fn) return {};
    if (model::paragraphLength(block) != 0) return {};
    return block.id;
}

} // namespace

std::vector<std::string> splitTextParagraphs(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else if (c == '\n') {
            lines.emplace_back();
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // The two characters \n, for shells where a real line break is hard to type.
            ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::vector<model::Block> paragraphsFromText(model::Document& document, std::string_view text,
                                             const std::string& sectionId, const std::string& firstBlockId)
{
    std::vector<model::Block> paragraphs;
    const std::vector<std::string> lines = splitTextParagraphs(text);
    paragraphs.reserve(lines.size());
    for (const std::string& line : lines) {
        std::string id = paragraphs.empty() && !firstBlockId.empty() ? firstBlockId : document.newBlockId();
        model::Block paragraph = model::makeParagraph(std::move(id), sectionId, "Normal");
        std::u16string buffer;
        for (char16_t unit : core::utf8ToUtf16(line)) {
            if (unit == u'\t') {
                if (!buffer.empty()) paragraph.runs.push_back(model::makeText(std::move(buffer), core::Json()));
                buffer.clear();
                paragraph.runs.push_back(model::makeTab());
            } else if (unit > 0x1F) {
                buffer += unit;
            }
        }
        if (!buffer.empty()) paragraph.runs.push_back(model::makeText(std::move(buffer), core::Json()));
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

} // namespace nolvar::cli

namespace nolvar::cli {

void addTextParagraphs(model::Document& document, std::string_view text, bool fromTemplate)
{
    const std::string sectionId = document.sections.empty() ? "sec1" : document.sections.back().id;
    const std::string firstId = fromTemplate ? std::string() : replaceableParagraphId(document);
    std::vector<model::Block> paragraphs = paragraphsFromText(document, text, sectionId, firstId);

    if (!firstId.empty()) {
        // The new first paragraph keeps the replaced paragraph's style, or its lack of one.
        paragraphs.front().style = document.blocks.front().style;
        document.blocks = std::move(paragraphs);
    } else {
        // After the last block of the body, before the headers, footers and notes after it.
        const auto lastBody = std::find_if(document.blocks.rbegin(), document.blocks.rend(),
                                           [](const model::Block& b) { return !isHeaderFooterOrNote(b); });
        const auto at = lastBody == document.blocks.rend() ? document.blocks.end() : lastBody.base();
        document.blocks.insert(at, std::make_move_iterator(paragraphs.begin()),
                               std::make_move_iterator(paragraphs.end()));
    }
    document.reindex();
}

} // namespace nolvar::cli
