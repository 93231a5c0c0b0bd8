// A paragraph cut into runs where its words run on across the cut, on the machine's fonts: in
// every script, whatever differs between the runs (face, size, colour, bold) and on whichever
// side of the cut, each character of the paragraph is drawn once, and the PDF gives back the
// text the same paragraph in one run gives. A line broken after a soft hyphen reads back with
// its hyphen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Json.h"
#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "model/DocumentJson.h"
#include "render/PageRenderer.h"
#include "render/PdfExport.h"
#include "testing/HermeticFonts.h"
#include "testing/RecordingCanvas.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

struct TextRun {
    std::string text;
    std::string format; // the members of its "char" object
};

constexpr const char* kPlain = R"("font": "DejaVu Sans", "size": 12)";

// A paragraph of each list of runs, in a section hyphenated or not; with `cellTwips`, all of
// them in the one cell of a table that wide.
std::string documentJson(const std::vector<std::vector<TextRun>>& paragraphs, bool hyphenate = false,
                         int cellTwips = 0)
{
    std::string body, ids;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        std::string items;
        for (const TextRun& run : paragraphs[p])
            items += std::string(items.empty() ? "" : ", ") + R"({"t": "text", "text": ")" + run.text +
                     R"(", "char": {)" + run.format + "}}";
        const std::string id = "p" + std::to_string(p + 1);
        ids += std::string(ids.empty() ? "" : ", ") + "\"" + id + "\"";
        body += std::string(body.empty() ? "" : ", ") + R"({"t": "p", "id": ")" + id + R"(", "sec": "s1", )" +
                (cellTwips > 0 ? R"("cell": {"tableId": "t1", "row": 0, "col": 0}, )" : "") + R"("runs": [)" + items +
                "]}";
    }
    if (cellTwips > 0)
        body = R"({"t": "table", "id": "t1", "cols": [)" + std::to_string(cellTwips) +
               R"(], "rows": [{"cells": [{"blocks": [)" + ids + "]}]}]}, " + body;
    return std::string(R"({"version": 1, "sections": [{"id": "s1")") + (hyphenate ? R"(, "hyphenation": true)" : "") +
           R"(}], "body": [)" + body + "]}";
}

struct Drawn {
    std::u32string characters;          // every character the painters drew a glyph for, sorted
    std::vector<std::u32string> pdfLines; // the lines pdftotext reads back, without spaces or embeddings
};

// pdftotext's lines without the spaces it finds between glyphs and the embeddings it puts around
// right-to-left lines; a line of glyphs of other heights than its neighbours' can come apart.
std::vector<std::u32string> readBack(const std::string& text)
{
    std::vector<std::u32string> lines;
    for (const std::string& line : outputLines(text)) {
        std::u32string kept;
        for (const char32_t c : core::utf8ToUtf32(line))
            if (c != U' ' && c != U'\f' && (c < 0x202A || c > 0x202E)) kept += c;
        if (!kept.empty()) lines.push_back(kept);
    }
    return lines;
}

std::u32string withoutSpaces(std::u32string text)
{
    std::erase(text, U' ');
    return text;
}

Drawn draw(const std::string& json, const ScratchFolder& dir, fonts::JuceMeasurer& measurer,
           const std::string& pdftotext = "pdftotext -enc UTF-8")
{
    auto parsed = core::Json::parse(json);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    auto loaded = model::documentFromJson(parsed.take());
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    const model::Document document = loaded.take();
    layout::LayoutEngine engine(document, measurer);
    engine.layout();

    Drawn out;
    for (const layout::Page& page : engine.pages()) {
        RecordingCanvas canvas;
        render::PaintOptions options;
        options.printing = true;
        render::detail::renderPage(canvas, document, page, options, measurer, {});
        for (const std::string& call : canvas.calls("glyphs")) {
            const std::size_t open = call.find('"');
            for (const char32_t c : core::utf8ToUtf32(call.substr(open + 1, call.rfind('"') - open - 1)))
                if (c != 0) out.characters += c;
        }
    }
    std::sort(out.characters.begin(), out.characters.end());
    render::PdfOptions options;
    options.measurer = &measurer;
    const auto pdf = render::exportPdfBytes(document, engine, options);
    EXPECT_TRUE(pdf.ok());
    if (!pdf.ok()) return out;
    writeFile(dir / "cut.pdf", std::span<const std::uint8_t>(pdf.value()));
    out.pdfLines = readBack(commandOutput(pdftotext + " " + shellQuote(dir / "cut.pdf") + " -"));
    return out;
}

class RunCuts : public SystemFonts {};

TEST_F(RunCuts, EveryCharacterIsDrawnOnceAndReadBackInOrder)
{
    if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    struct Text {
        const char* script;
        std::vector<std::string> pieces; // the paragraph cut in the middle of a word
    };
    const Text texts[] = {
        {"Latin", {"uno ca", "fé dos"}},
        {"Latin, a combining accent starting the run", {"uno cafe", "\u0301 con leche"}},
        {"a lone combining accent in a run of its own", {"uno cafe", "\u0301", " dos"}},
        {"Arabic", {"في كيف", "ية الحماية"}},
        {"Persian", {"کیف", "یت آموزش و پرورش"}},
        {"Persian with a non-joiner before the cut", {"ما می\u200C", "خواهیم رفت"}},
        {"Hebrew after a parenthesis", {"אמר (", "בראשית ברא) לו"}},
        {"pointed Hebrew", {"אמר שָׁ", "לוֹם לך"}},
        {"Han", {"你好 世", "界。 再见"}},
    };
    struct Difference {
        const char* what;
        const char* format;
    };
    const Difference differences[] = {
        {"face", R"("font": "DejaVu Serif", "size": 12)"},
        {"size", R"("font": "DejaVu Sans", "size": 16)"},
        {"colour", R"("font": "DejaVu Sans", "size": 12, "color": "#C00000")"},
        {"bold", R"("font": "DejaVu Sans", "size": 12, "bold": true)"},
    };
    ScratchFolder dir;
    for (const Text& text : texts) {
        std::string whole;
        for (const std::string& piece : text.pieces) whole += piece;
        fonts::JuceMeasurer measurer;
        const Drawn oneRun = draw(documentJson({{{whole, kPlain}}}), dir, measurer);
        std::u32string written = core::utf8ToUtf32(whole);
        std::sort(written.begin(), written.end());
        EXPECT_EQ(oneRun.characters, written) << text.script << " in one run";
        ASSERT_EQ(oneRun.pdfLines, std::vector<std::u32string>{withoutSpaces(core::utf8ToUtf32(whole))}) << text.script;
        for (const Difference& difference : differences)
            for (const bool before : {true, false}) {
                SCOPED_TRACE(std::string(text.script) + ", another " + difference.what + (before ? " before" : " after") +
                             " the cut");
                // The run of the other format stands before the cut or right after it.
                std::vector<TextRun> runs;
                for (std::size_t i = 0; i < text.pieces.size(); ++i)
                    runs.push_back({text.pieces[i], (i == 0) == before ? difference.format : kPlain});
                const Drawn cut = draw(documentJson({runs}), dir, measurer);
                EXPECT_EQ(cut.characters, written);
                // Each character once in the PDF's text, each line of it a stretch of the paragraph.
                std::u32string read;
                for (const std::u32string& line : cut.pdfLines) {
                    EXPECT_NE(oneRun.pdfLines[0].find(line), std::u32string::npos) << core::utf32ToUtf8(line);
                    read += line;
                }
                std::sort(read.begin(), read.end());
                std::u32string expected = oneRun.pdfLines[0];
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(read, expected);
            }
    }
}

// A line broken after a soft hyphen, whether it ends a run or stands inside one, reads back
// "inter-" from the PDF, as after a hyphenation break: never "inter" with no hyphen, nor the soft
// hyphen; a line not broken there shows no hyphen. The break moves along the line from one
// paragraph to the next.
TEST_F(RunCuts, ASoftHyphenBreakReadsBackAsAHyphen)
{
    if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    ScratchFolder dir;
    fonts::JuceMeasurer measurer;
    for (const bool cut : {true, false})
        for (const bool hyphenate : {false, true}) {
            SCOPED_TRACE(std::string(cut ? "ending a run" : "inside a run") + (hyphenate ? ", hyphenated" : ""));
            std::vector<std::vector<TextRun>> paragraphs;
            std::u32string written;
            for (int k = 0; k < 40; ++k) {
                std::string head = "Texto ";
                for (int i = 0; i < k; ++i) head += "ab ";
                head += "inter\u00AD";
                const std::string tail = "nacional fin de la frase.";
                if (cut) paragraphs.push_back({{head, kPlain}, {tail, kPlain}});
                else paragraphs.push_back({{head + tail, kPlain}});
                written += withoutSpaces(core::utf8ToUtf32(head + tail));
            }
            std::erase(written, U'\u00AD');
            // -layout keeps a hyphen that ends a line where it stands.
            const Drawn drawn = draw(documentJson(paragraphs, hyphenate), dir, measurer, "pdftotext -layout -enc UTF-8");
            int brokenThere = 0;
            std::u32string read;
            for (std::u32string line : drawn.pdfLines) {
                EXPECT_FALSE(line.ends_with(U"inter\u00AD") || line.ends_with(U"inter")) << core::utf32ToUtf8(line);
                if (line.ends_with(U"inter-")) ++brokenThere;
                if (line.ends_with(U"-")) line.pop_back();
                EXPECT_EQ(line.find(U'-'), std::u32string::npos) << core::utf32ToUtf8(line);
                read += line;
            }
            EXPECT_GT(brokenThere, 0);
            EXPECT_EQ(read, written);
        }
}

// A soft hyphen its line does not break at is no text of the PDF: pdftotext reads its word
// whole, wherever the soft hyphen stands in it and however many it holds, in a table cell and in
// right-to-left text too; a line that breaks at one ends with the hyphen drawn. The painters draw
// no glyph for it, so a page image shows nothing there either. The word moves along the line
// from one paragraph to the next, so some lines break at a soft hyphen and most do not.
TEST_F(RunCuts, ASoftHyphenNotBrokenAtIsNoText)
{
    if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    struct Case {
        const char* name;
        std::vector<std::string> word; // its runs: the soft hyphens stand inside them or at their ends
        std::u32string whole;          // the word read back
        bool rightToLeft = false;      // the paragraph's other words are Hebrew too
        int cellTwips = 0;             // in a table cell this wide, else on the page
    };
    const Case cases[] = {
        {"inside a run", {"inter\u00ADnacional"}, U"internacional"},
        {"ending a run", {"inter\u00AD", "nacional"}, U"internacional"},
        {"starting a run", {"inter", "\u00ADnacional"}, U"internacional"},
        {"several in one word", {"in\u00ADter\u00ADna\u00ADcio\u00ADnal"}, U"internacional"},
        {"several, across runs", {"in\u00ADter\u00AD", "na\u00ADcio\u00AD", "nal"}, U"internacional"},
        {"in a table cell", {"inter\u00AD", "nacional"}, U"internacional", false, 3000},
        {"right to left", {"בין\u00ADלאומי"}, U"ביןלאומי", true},
        {"right to left, pointed", {"שָׁ\u00ADלוֹם"}, U"שָׁלוֹם", true},
    };
    ScratchFolder dir;
    fonts::JuceMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kParagraphs = 40;
        std::vector<std::vector<TextRun>> paragraphs;
        std::u32string written;
        for (int k = 0; k < kParagraphs; ++k) {
            std::string head = c.rightToLeft ? "טקסט " : "Texto ";
            for (int i = 0; i < k; ++i) head += c.rightToLeft ? "אב " : "ab ";
            std::vector<TextRun> runs;
            for (const std::string& piece : c.word) runs.push_back({piece, kPlain});
            runs.front().text = head + runs.front().text;
            runs.back().text += c.rightToLeft ? " סוף המשפט." : " fin de la frase.";
            for (const TextRun& run : runs) written += withoutSpaces(core::utf8ToUtf32(run.text));
            paragraphs.push_back(std::move(runs));
        }
        std::erase(written, U'\u00AD');
        // -layout keeps a hyphen that ends a line where it stands.
        const Drawn drawn = draw(documentJson(paragraphs, false, c.cellTwips), dir, measurer, "pdftotext -layout -enc UTF-8");
        EXPECT_EQ(drawn.characters.find(U'\u00AD'), std::u32string::npos);
        int whole = 0, broken = 0;
        std::u32string read;
        for (std::u32string line : drawn.pdfLines) {
            if (line.find(c.whole) != std::u32string::npos) ++whole;
            if (line.ends_with(U"-")) {
                ++broken;
                line.pop_back();
            }
            read += line;
        }
        EXPECT_EQ(std::count(read.begin(), read.end(), U'\u00AD'), 0);
        EXPECT_GT(whole, 0);
        EXPECT_EQ(whole + broken, kParagraphs);
        EXPECT_EQ(read, written);
    }
}

} // namespace
} // namespace nolvar::test
