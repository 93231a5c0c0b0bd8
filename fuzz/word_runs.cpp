// libFuzzer target: Word runs through the import, the layout on the machine's fonts and the PDF
// export. The bytes describe paragraphs of runs (face, size, bold, italic, colour, right to left,
// and letters of Latin, Arabic, Persian, Hebrew, Han and kana, Devanagari, Thai, combining marks,
// joiners and directional controls), cut wherever the bytes say, so that the words a run's edges
// share with its neighbours are shaped in their context. Besides the checks inside the shaping,
// every character of a laid-out text fragment must stand for exactly one glyph of what the
// painters draw for it in that context.
#include "core/Unicode.h"
#include "docx/DocxImporter.h"
#include "fonts/JuceMeasurer.h"
#include "io/ZipWriter.h"
#include "layout/DisplayText.h"
#include "layout/LayoutEngine.h"
#include "render/PdfExport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace nolvar;

constexpr std::size_t kMaxRuns = 160;
constexpr std::size_t kMaxLetters = 24; // per run

constexpr const char* kFaces[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Serif", "Times New Roman",
                                  "Arial",       "Calibri",      "MS Mincho",        "Noto Naskh Arabic"};
constexpr int kHalfPoints[] = {16, 22, 24, 32};
constexpr const char* kColours[] = {"", "FF0000", "00B050", "auto"};

// What a text byte stands for: a character, or a tab or a line break (0x09, 0x0A).
constexpr char32_t kLetters[] = {
    U' ', U' ', U' ', U'a', U'e', U'f', U'i', U'l', U'o', U'T', U'V', U'A', U'\u00E9', U'1', U'2', U'.', U'(', U')',
    U'-', U'\t', U'\n', U'\u00A0', U'\u00AD',
    // Arabic and Persian letters, tatweel, marks, punctuation and digits
    U'\u0628', U'\u062A', U'\u06A9', U'\u06CC', U'\u0641', U'\u0644', U'\u0627', U'\u0645', U'\u0647', U'\u06C0',
    U'\u0646', U'\u0640', U'\u064E', U'\u0650', U'\u0651', U'\u0652', U'\u060C', U'\u061F', U'\u0666', U'\u06F6',
    // joiners and directional controls
    U'\u200C', U'\u200D', U'\u200E', U'\u200F', U'\u202B', U'\u202C', U'\u2067', U'\u2069',
    // Hebrew letters and points
    U'\u05E9', U'\u05DC', U'\u05D5', U'\u05DD', U'\u05B8', U'\u05BC', U'\u05C1',
    // Han, kana and CJK punctuation
    U'\u4E16', U'\u754C', U'\u3042', U'\u30AB', U'\u3002', U'\uFF0C', U'\u300D',
    // combining marks, a variation selector, Devanagari, Thai, Greek, a character beyond the BMP
    U'\u0301', U'\u0308', U'\uFE0F', U'\u0915', U'\u094D', U'\u0937', U'\u093F', U'\u0E01', U'\u0E33', U'\u03B1',
    U'\U0001F600'};

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string paragraphStart(std::uint8_t flags)
{
    std::string p = "<w:p><w:pPr>";
    if (flags & 1) p += "<w:bidi/>";
    p += (flags & 2) ? "<w:jc w:val=\"both\"/>" : (flags & 4) ? "<w:jc w:val=\"center\"/>" : "";
    return p + "</w:pPr>";
}

// One run: a byte of face, bold, italic and size, a byte of colour, direction and length, then
// one byte a letter. The first byte's top bit ends the paragraph after the run, and the byte
// after it gives the next paragraph's direction and alignment.
std::string documentXml(Bytes& bytes)
{
    std::string body = paragraphStart(bytes.next());
    for (std::size_t runs = 0; runs < kMaxRuns && !bytes.empty(); ++runs) {
        const std::uint8_t style = bytes.next();
        const std::uint8_t more = bytes.next();
        const char* face = kFaces[style & 7];
        std::string run = "<w:r><w:rPr><w:rFonts w:ascii=\"" + std::string(face) + "\" w:hAnsi=\"" + face + "\" w:cs=\""
            + face + "\" w:eastAsia=\"" + face + "\"/>";
        if (style & 8) run += "<w:b/>";
        if (more & 8) run += "<w:bCs/>";
        if (style & 16) run += "<w:i/>";
        if (*kColours[more & 3]) run += "<w:color w:val=\"" + std::string(kColours[more & 3]) + "\"/>";
        const std::string size = std::to_string(kHalfPoints[(style >> 5) & 3]);
        run += "<w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/>";
        if (more & 4) run += "<w:rtl/>";
        run += "</w:rPr><w:t xml:space=\"preserve\">";
        const std::size_t letters = std::min<std::size_t>(more >> 4, kMaxLetters);
        for (std::size_t i = 0; i < letters; ++i) {
            const char32_t c = kLetters[bytes.next() % std::size(kLetters)];
            if (c == U'\t') run += "</w:t><w:tab/><w:t xml:space=\"preserve\">";
            else if (c == U'\n') run += "</w:t><w:br/><w:t xml:space=\"preserve\">";
            else core::appendUtf8(run, c);
        }
        body += run + "</w:t></w:r>";
        if (style & 0x80) body += "</w:p>" + paragraphStart(bytes.next());
    }
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
        + body + "</w:p></w:body></w:document>";
}

std::string docxBytes(const std::string& document)
{
    io::ZipWriter zip;
    zip.addText("[Content_Types].xml",
                R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                R"(<Default Extension="xml" ContentType="application/xml"/>)"
                R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)",
                0);
    zip.addText("_rels/.rels",
                R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)",
                0);
    zip.addText("word/document.xml", document, 0);
    const auto archive = zip.finish();
    if (!archive) std::abort();
    return std::string(archive->begin(), archive->end());
}

// The code points the painters are given for a text: lone surrogates and U+0000 become U+FFFD
// on their way to JUCE.
std::u32string drawnPoints(std::u16string_view text)
{
    std::u32string points = core::utf16ToUtf32(text);
    for (char32_t& c : points)
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    return points;
}

// Every character of each text fragment stands for one glyph of what is drawn for it, in the
// context the layout measured it in.
void checkFragments(const layout::LayoutEngine& engine, fonts::JuceMeasurer& measurer)
{
    for (const layout::Page& page : engine.pages())
        for (const layout::PageBlock& block : page.body)
            for (const layout::LayoutLine& line : block.lines)
                for (const layout::LineFragment& f : line.fragments) {
                    if ((f.kind != layout::FragmentKind::Text && f.kind != layout::FragmentKind::Field) || f.text.empty())
                        continue;
                    const std::optional<layout::TextContext> context =
                        f.context ? std::optional(f.context->view()) : std::nullopt;
                    const auto shaped = measurer.shapeForDrawing(f.text, f.format, measurer.fontSpecFor(f.format),
                                                                 f.rightToLeft, context ? &*context : nullptr);
                    std::u32string drawn;
                    for (const fonts::ShapedGlyph& glyph : shaped->glyphs)
                        if (glyph.getCharacter() != 0) drawn += static_cast<char32_t>(glyph.getCharacter());
                    std::u32string expected = drawnPoints(layout::displayText(f.text, f.format));
                    std::sort(drawn.begin(), drawn.end());
                    std::sort(expected.begin(), expected.end());
                    if (drawn != expected) std::abort();
                }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fonts::JuceMeasurer measurer;
    try {
        Bytes bytes(data, size);
        const std::string package = docxBytes(documentXml(bytes));
        auto imported = docx::importDocx(package, "fuzz.docx");
        if (!imported.ok()) std::abort(); // the package is always well formed
        const model::Document& document = imported.value().document;
        layout::LayoutEngine engine(document, measurer);
        engine.layout();
        checkFragments(engine, measurer);
        render::PdfOptions options;
        options.compress = false;
        options.measurer = &measurer;
        if (!render::exportPdfBytes(document, engine, options).ok()) std::abort();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a layout fault.
    }
    return 0;
}
