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

bool startsWithUtf16Mark(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

std::span<const std::uint8_t> afterUtf8Mark(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return bytes.subspan(3);
    return bytes;
}

bool nulWithinProbe(std::span<const std::uint8_t> text) {
    const auto probe = text.first(std::min(text.size(), textNulProbeBytes));
    return std::find(probe.begin(), probe.end(), std::uint8_t{0}) != probe.end();
}

// The two forms a text is imported from. Both answer the same questions: is the unit at `i`
// plain (see isPlainUnit), how long is a unit that is not, and what is a stretch of plain
// units as paragraph text. Every unit that is not plain is ASCII in both forms, except the
// byte order mark, which valid UTF-8 spells EF BB BF.
struct Utf16Units {
    using View = std::u16string_view;
    static bool plain(View text, std::size_t i) { return isPlainUnit(text[i]); }
    static std::size_t skipped(View, std::size_t) { return 1; }
    static std::uint64_t length(View stretch) { return stretch.size(); }
    static std::u16string convert(View stretch) { return std::u16string(stretch); }
};

struct Utf8Units {
    using View = std::string_view;
    static bool isMark(View text, std::size_t i) {
        return static_cast<unsigned char>(text[i]) == 0xEF && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xBB && static_cast<unsigned char>(text[i + 2]) == 0xBF;
    }
    static bool plain(View text, std::size_t i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) return byte >= 0x20 && byte != 0x7F;
        return byte != 0xEF || !isMark(text, i);
    }
    static std::size_t skipped(View text, std::size_t i) { return isMark(text, i) ? 3 : 1; }
    // Valid UTF-8: one unit per lead byte, two for a four-byte sequence.
    static std::uint64_t length(View stretch) {
        std::uint64_t units = 0;
        for (const char c : stretch) {
            const auto byte = static_cast<unsigned char>(c);
            units += (byte & 0xC0) != 0x80;
            units += byte >= 0xF0;
        }
        return units;
    }
    static std::u16string convert(View stretch) {
        std::u16string out(static_cast<std::size_t>(length(stretch)), u'\0');
        char16_t* write = out.data();
        const auto* p = reinterpret_cast<const unsigned char*>(stretch.data());
        const std::size_t n = stretch.size();
        for (std::size_t i = 0; i < n;) {
            const unsigned lead = p[i];
            if (lead < 0x80) {
                *write++ = static_cast<char16_t>(lead);
                ++i;
            } else if (lead < 0xE0) {
                *write++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (p[i + 1] & 0x3F));
                i += 2;
            } else if (lead < 0xF0) {
                *write++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
                i += 3;
            } else {
                const std::uint32_t c = ((lead & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                                        (p[i + 3] & 0x3F);
                *write++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                *write++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
                i += 4;
            }
        }
        return out;
    }
};

// Builds the paragraphs of one import straight in the document's block list.
template <class Units>
class TextImporter {
public:
    using View = typename Units::View;

    explicit TextImporter(model::Document& document) : document_(document) {
        section_ = document_.sections.empty() ? std::string("sec1") : document_.sections.front().id;
        document_.blocks.clear();
        startParagraph();
    }

    void add(View text) {
        // One paragraph per line end: reserving up front spares the block list's regrowth,
        // which on large texts costs more in fresh pages than the import itself.
        const std::size_t lineEnds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                                     static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
        document_.blocks.reserve(document_.blocks.size() + lineEnds + 1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Stretches of plain text go in whole.
            const std::size_t start = i;
            while (i < text.size() && Units::plain(text, i)) ++i;
            if (i > start) addText(text.substr(start, i - start));
            if (i == text.size()) break;
            const auto unit = text[i];
            if (unit == '\r') {
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                endParagraph();
            } else if (unit == '\n') {
                endParagraph();
            } else if (unit == '\t') {
                reserveRunsOfLine(text, i);
                flushPendingText();
                current().runs.push_back(model::makeTab());
            } else if (unit == '\f') {
                reserveRunsOfLine(text, i);
                flushPendingText();
                current().runs.push_back(model::makeBreak("page"));
            } else {
                // Other control characters have no place in a paragraph.
                i += Units::skipped(text, i) - 1;
            }
        }
    }

    // The last line makes a paragraph only when it holds something, or when it is the only one.
    void finish() {
        flushPendingText();
        if (current().runs.empty() && document_.blocks.size() > 1) document_.blocks.pop_back();
    }

private:
    model::Block& current() { return document_.blocks.back(); }

    void startParagraph() {
        document_.blocks.push_back(model::makeParagraph("b" + std::to_string(counter_), section_, "Normal"));
        lineReserved_ = false;
    }

    // A line of many tabs or form feeds is one paragraph of as many runs. Grown by doubling,
    // its run list would hold up to three times what the record estimate counted (the old
    // list and the new one side by side), so the first separator reserves the whole line.
    void reserveRunsOfLine(View text, std::size_t i) {
        if (lineReserved_) return;
        lineReserved_ = true;
        std::size_t runs = hasPending_ ? 1 : 0;
        bool inText = false;
        for (; i < text.size() && text[i] != '\n' && text[i] != '\r'; ++i) {
            if (text[i] == '\t' || text[i] == '\f') {
                runs += inText ? 2 : 1;
                inText = false;
            } else if (Units::plain(text, i)) {
                inText = true;
            }
        }
        if (inText) ++runs;
        current().runs.reserve(current().runs.size() + runs);
    }

    void endParagraph() {
        flushPendingText();
        ++counter_;
        startParagraph();
    }

    // A line's text is usually one stretch, converted once into its run; only a control
    // character dropped inside it makes the pieces meet in `joined_`.
    void addText(View stretch) {
        if (!hasPending_) {
            pending_ = stretch;
            hasPending_ = true;
            return;
        }
        if (!joinedPending_) joined_ = Units::convert(pending_);
        joinedPending_ = true;
        joined_ += Units::convert(stretch);
    }

    void flushPendingText() {
        if (!hasPending_) return;
        std::u16string text = joinedPending_ ? std::move(joined_) : Units::convert(pending_);
        current().runs.push_back(model::makeText(std::move(text), core::Json()));
        joined_.clear();
        hasPending_ = joinedPending_ = false;
    }

    model::Document& document_;
    std::string section_;
    View pending_;
    bool hasPending_ = false;
    std::u16string joined_;
    bool joinedPending_ = false;
    bool lineReserved_ = false;
    int counter_ = 1;
};

// Mirrors TextImporter::add, counted as model::documentRecordBytes counts what it makes: the
// block list reserved for every line end (CR and LF each), a run list of the exact size for
// each paragraph that holds runs, and the texts that do not fit inside their run. A text whose
// pieces meet around a dropped control character may be given more room than its length: the
// count never exceeds what the import makes.
template <class Units>
std::uint64_t recordBytes(typename Units::View text) {
    constexpr std::uint64_t kOverhead = 16; // what the allocator adds to every block
    constexpr std::uint64_t kInlineUnits = 15 / sizeof(char16_t);
    const auto lineEnds = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) +
                          static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\r'));
    std::uint64_t bytes = (lineEnds + 2) * sizeof(model::Block) + kOverhead;
    std::uint64_t runs = 0, runUnits = 0;
    bool inText = false;
    const auto endText = [&] {
        if (!inText) return;
        ++runs;
        if (runUnits > kInlineUnits) bytes += (runUnits + 1) * sizeof(char16_t) + kOverhead;
        inText = false;
        runUnits = 0;
    };
    const auto endParagraph = [&] {
        endText();
        if (runs) bytes += runs * sizeof(model::Inline) + kOverhead;
        runs = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t start = i;
        while (i < text.size() && Units::plain(text, i)) ++i;
        if (i > start) {
            inText = true;
            runUnits += Units::length(text.substr(start, i - start));
        }
        if (i == text.size()) break;
        const auto unit = text[i];
        if (unit == '\r' || unit == '\n') {
            if (unit == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endParagraph();
        } else if (unit == '\t' || unit == '\f') {
            endText();
            ++runs;
        } else {
            i += Units::skipped(text, i) - 1;
        }
    }
    endParagraph(); // an empty last line makes no paragraph, and holds nothing
    return bytes;
}

template <class Units>
model::Document importText(typename Units::View text) {
    model::Document document = model::Document::createBlank(std::string(core::defaultDocumentName));
    TextImporter<Units> importer(document);
    importer.add(text);
    importer.finish();
    return document;
}

bool isDeletedRun(const model::Inline& run) {
    if (!run.charProps.isObject()) return false;
    const core::Json* del = run.charProps.find("del");
    return del != nullptr && core::lenient::jsonToBool(*del);
}

// A line end inside a run's text (a replacement typed with one, say) is no break: the pages show
// it as a blank and Word's text as a space (CR LF as one). Written as it is, it would end the
// paragraph once the text is read back.
void appendRunText(std::u16string& out, std::u16string_view text) {
    const auto lineEnd = [](char16_t unit) { return unit == u'\n' || unit == u'\r'; };
    if (std::none_of(text.begin(), text.end(), lineEnd)) {
        out += text;
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!lineEnd(text[i])) {
            out.push_back(text[i]);
            continue;
        }
        out.push_back(u' ');
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    }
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

std::optional<std::string_view> utf8TextOf(std::span<const std::uint8_t> bytes) {
    if (startsWithUtf16Mark(bytes)) return std::nullopt;
    const auto rest = afterUtf8Mark(bytes);
    if (nulWithinProbe(rest)) return std::nullopt;
    const std::string_view utf8 = asChars(rest);
    if (!core::isValidUtf8(utf8)) return std::nullopt;
    return utf8;
}

std::optional<std::u16string> decodeText(std::span<const std::uint8_t> bytes) {
    if (startsWithUtf16Mark(bytes)) {
        const bool littleEndian = bytes[0] == 0xFF;
        std::u16string text;
        text.reserve((bytes.size() - 2) / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const std::uint8_t* unit = bytes.data() + i;
            text.push_back(static_cast<char16_t>(littleEndian ? core::readLe16(unit) : core::readBe16(unit)));
        }
        return text;
    }

    const auto rest = afterUtf8Mark(bytes);
    if (nulWithinProbe(rest)) return std::nullopt;
    const std::string_view utf8 = asChars(rest);
    if (core::isValidUtf8(utf8)) return core::utf8ToUtf16(utf8);

    std::u32string codePoints;
    codePoints.reserve(rest.size());
    for (const std::uint8_t byte : rest)
        codePoints.push_back(core::windows1252ToUnicode(byte));
    return core::utf32ToUtf16(codePoints);
}

std::uint64_t plainTextRecordBytes(std::u16string_view text) { return recordBytes<Utf16Units>(text); }

std::uint64_t plainTextRecordBytesUtf8(std::string_view validUtf8) { return recordBytes<Utf8Units>(validUtf8); }

model::Document importPlainText(std::u16string_view text) { return importText<Utf16Units>(text); }

model::Document importPlainTextUtf8(std::string_view validUtf8) { return importText<Utf8Units>(validUtf8); }

std::u16string paragraphPlainText(const model::Block& paragraph) {
    std::u16string text;
    for (const model::Inline& run : paragraph.runs) {
        switch (run.kind) {
        case model::InlineKind::Text:
            if (!isDeletedRun(run)) appendRunText(text, run.text);
            break;
        case model::InlineKind::Tab:
            text.push_back(u'\t');
            break;
        case model::InlineKind::Break:
            text.push_back(run.breakType == "page" ? u'\f' : u'\n');
            break;
        case model::InlineKind::Field:
        case model::InlineKind::Math:
            appendRunText(text, run.text);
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
