#include "io/PlainText.h"

#include "core/Ascii.h"
#include "core/ByteOrder.h"
#include "core/LenientJson.h"
#include "core/Unicode.h"
#include "model/Build.h"
#include "model/Tables.h"

#include <algorithm>

namespace nolvar::io {
namespace {

// A unit that goes into a paragraph's text as it is: not a line end, tab, form feed or other
// control character, nor a byte order mark.
inline bool isPlainUnit(char16_t unit) { return unit >= 0x20 && unit != 0x7F && unit != 0xFEFF; }

std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Builds the paragraphs of one import.
class TextImporter {
public:
    explicit TextImporter(model::Document& document) : document_(document) {
        section_ = document_.sections.empty() ? std::string("sec1") : document_.sections.front().id;
        document_.blocks.clear();
        startParagraph();
    }

    void add(std::u16string_view text) {
        // One paragraph per line end: reserving up front spares the block list's regrowth,
        // which on large texts costs more in fresh pages than the import itself.
        const std::size_t lineEnds =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) +
            static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\r'));
        document_.blocks.reserve(document_.blocks.size() + lineEnds + 1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Stretches of plain text go in whole.
            const std::size_t start = i;
            while (i < text.size() && isPlainUnit(text[i])) ++i;
            if (i > start) pending_.append(text.data() + start, i - start);
            if (i == text.size()) break;
            const char16_t unit = text[i];
            if (unit == u'\r') {
                if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                endParagraph();
            } else if (unit == u'\n') {
                endParagraph();
            } else if (unit == u'\t') {
                flushPendingText();
                current_.runs.push_back(model::makeTab());
            } else if (unit == u'\f') {
                flushPendingText();
                current_.runs.push_back(model::makeBreak("page"));
            }
            // Other control characters have no place in a paragraph.
        }
    }

    void finish() {
        flushPendingText();
        if (!current_.runs.empty() || document_.blocks.empty())
            document_.blocks.push_back(std::move(current_));
    }

private:
    void startParagraph() {
        current_ = model::makeParagraph("b" + std::to_string(counter_), section_, "Normal");
    }

    void endParagraph() {
        flushPendingText();
        document_.blocks.push_back(std::move(current_));
        ++counter_;
        startParagraph();
    }

    void flushPendingText() {
        if (pending_.empty()) return;
        current_.runs.push_back(model::makeText(std::move(pending_), core::Json()));
        pending_.clear();
    }

    model::Document& document_;
    std::string section_;
    model::Block current_;
    std::u16string pending_;
    int counter_ = 1;
};

bool isDeletedRun(const model::Inline& run) {
    if (!run.charProps.isObject()) return false;
    const core::Json* del = run.charProps.find("del");
    return del != nullptr && core::lenient::jsonToBool(*del);
}

void appendTable(const model::Document& document, const model::Block& table, std::u16string& out) {
    const auto paragraphs = model::cellParagraphs(document, table.id);
    const auto& rows = table.table.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        bool first = true;
        const auto& cells = rows[r].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const model::TableCell& cell = cells[c];
            if (cell.merged && cell.vMerge.value_or(std::string()) != "continue") continue;
            if (!first) out.push_back(u'\t');
            first = false;
            const auto found = paragraphs.find({static_cast<int>(r), static_cast<int>(c)});
            if (found == paragraphs.end()) continue;
            bool firstParagraph = true;
            for (const model::Block* paragraph : found->second) {
                std::u16string text = paragraphPlainText(*paragraph);
                std::replace(text.begin(), text.end(), u'\t', u' ');
                std::replace(text.begin(), text.end(), u'\n', u' ');
                if (!firstParagraph) out.push_back(u' ');
                firstParagraph = false;
                out += text;
            }
        }
        out.push_back(u'\n');
    }
}

} // namespace

std::optional<std::u16string> decodeText(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool littleEndian = bytes[0] == 0xFF;
        std::u16string text;
        text.reserve((bytes.size() - 2) / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const std::uint8_t* unit = bytes.data() + i;
            text.push_back(static_cast<char16_t>(littleEndian ? core::readLe16(unit) : core::readBe16(unit)));
        }
        return text;
    }

    std::span<const std::uint8_t> rest = bytes;
    if (rest.size() >= 3 && rest[0] == 0xEF && rest[1] == 0xBB && rest[2] == 0xBF)
        rest = rest.subspan(3);
    const auto probe = rest.first(std::min(rest.size(), textNulProbeBytes));
    if (std::find(probe.begin(), probe.end(), std::uint8_t{0}) != probe.end()) return std::nullopt;

    const std::string_view utf8 = asChars(rest);
    if (core::isValidUtf8(utf8)) return core::utf8ToUtf16(utf8);

    std::u32string codePoints;
    codePoints.reserve(rest.size());
    for (const std::uint8_t byte : rest)
        codePoints.push_back(core::windows1252ToUnicode(byte));
    return core::utf32ToUtf16(codePoints);
}

std::uint64_t plainTextRecordBytes(std::u16string_view text) {
    // Mirrors TextImporter::add: a paragraph per line end, a run per tab or form feed, a text
    // run per stretch of kept characters between them.
    std::uint64_t paragraphs = 1, runs = 0, textUnits = 0;
    bool inText = false, lastHasRuns = false;
    const auto endText = [&] {
        if (inText) ++runs, lastHasRuns = true;
        inText = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t start = i;
        while (i < text.size() && isPlainUnit(text[i])) ++i;
        if (i > start) {
            inText = true;
            textUnits += i - start;
        }
        if (i == text.size()) break;
        const char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            endText();
            ++paragraphs;
            lastHasRuns = false;
        } else if (unit == u'\t' || unit == u'\f') {
            endText();
            ++runs;
            lastHasRuns = true;
        }
    }
    endText();
    if (!lastHasRuns && paragraphs > 1) --paragraphs; // an empty last line makes no paragraph
    return paragraphs * sizeof(model::Block) + runs * sizeof(model::Inline) +
           textUnits * sizeof(char16_t);
}

model::Document importPlainText(std::u16string_view text) {
    model::Document document = model::Document::createBlank(std::string(core::defaultDocumentName));
    TextImporter importer(document);
    importer.add(text);
    importer.finish();
    return document;
}

std::u16string paragraphPlainText(const model::Block& paragraph) {
    std::u16string text;
    for (const model::Inline& run : paragraph.runs) {
        switch (run.kind) {
        case model::InlineKind::Text:
            if (!isDeletedRun(run)) text += run.text;
            break;
        case model::InlineKind::Tab:
            text.push_back(u'\t');
            break;
        case model::InlineKind::Break:
            text.push_back(run.breakType == "page" ? u'\f' : u'\n');
            break;
        case model::InlineKind::Field:
        case model::InlineKind::Math:
            text += run.text;
            break;
        case model::InlineKind::Image:
        case model::InlineKind::Unknown:
            break;
        }
    }
    return text;
}

void smartArtPlainText(const core::Json& items, int depth, std::u16string& out) {
    if (depth > 64) return;
    for (const core::Json& item : items.arrayRef()) {
        if (!item.isObject()) continue;
        const std::string label = core::lenient::jsonToText(item["text"]);
        std::string_view trimmed = label;
        core::trimAscii(trimmed);
        if (!trimmed.empty()) {
            out.append(static_cast<std::size_t>(depth), u'\t');
            out += core::utf8ToUtf16(trimmed);
            out.push_back(u'\n');
        }
        smartArtPlainText(item["children"], depth + 1, out);
    }
}

std::u16string exportPlainText(const model::Document& document) {
    std::u16string out;
    for (const model::Block& block : document.blocks) {
        if (block.cell || block.hf || block.fn) continue;
        switch (block.kind) {
        case model::BlockKind::Paragraph:
            out += paragraphPlainText(block);
            out.push_back(u'\n');
            break;
        case model::BlockKind::Table:
            appendTable(document, block, out);
            break;
        case model::BlockKind::SmartArt:
            smartArtPlainText(block.extras["items"], 0, out);
            break;
        case model::BlockKind::Unknown:
            break;
        }
    }

    bool firstNote = true;
    for (const model::Block& block : document.blocks) {
        if (!block.fn || block.kind != model::BlockKind::Paragraph) continue;
        if (firstNote) out.push_back(u'\n');
        firstNote = false;
        out += paragraphPlainText(block);
        out.push_back(u'\n');
    }
    return out;
}

} // namespace nolvar::io
