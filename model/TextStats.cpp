/*
 * Counts by joining the runs of each paragraph into one UTF-16 string and scanning it once.
 * Joining first keeps a word whole when its letters are spread over several runs.
 */
#include "model/TextStats.h"

#include <string>

namespace nolvar::model {

namespace {

// No-break spaces count as spaces for the character counts but keep the words on either side
// together, as a word processor's word count does.
bool isNoBreakSpace(char16_t u) { return u == 0x00A0 || u == 0x202F || u == 0xFEFF; }

void appendParagraphText(const Block& block, std::u16string& text) {
    for (const Inline& run : block.runs) {
        switch (run.kind) {
        case InlineKind::Text:
        case InlineKind::Field: text += run.text; break;
        case InlineKind::Tab:
        case InlineKind::Break: text += u' '; break;
        case InlineKind::Image:
        case InlineKind::Math:
        case InlineKind::Unknown: break;
        }
    }
}

} // namespace

bool isSpaceUnit(char16_t u) noexcept {
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x205F || u == 0x3000;
}

TextStats computeTextStats(const Document& doc, bool includeHeadersFooters) {
    TextStats stats;
    std::u16string text;
    for (const Block& block : doc.blocks) {
        // Table text still counts, because the paragraphs of cells are blocks of their own in this
        // list.
        if (block.kind != BlockKind::Paragraph) continue;
        if (block.hf && !includeHeadersFooters) continue;
        text.clear();
        appendParagraphText(block, text);
        ++stats.paragraphs;
        // Counts UTF-16 units, so a character outside the basic plane adds two.
        stats.charactersWithSpaces += static_cast<int>(text.size());
        // Reset for each paragraph, so a word never runs on into the next one. "10", a no-break
        // space, "km now" gives 2 words, 9 characters with spaces and 7 without.
        bool inWord = false;
        for (char16_t u : text) {
            const bool separator = isSpaceUnit(u);
            if (!separator && !isNoBreakSpace(u)) ++stats.charactersNoSpaces;
            if (separator) {
                inWord = false;
            } else if (!isNoBreakSpace(u) && !inWord) {
                inWord = true;
                ++stats.words;
            }
        }
    }
    return stats;
}

} // namespace nolvar::model
