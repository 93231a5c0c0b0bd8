// The core and extended properties and the settings part.
#include "core/Unicode.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

constexpr std::string_view productName = "Nolvar";

// The fallback replaces only a value that is not a string; an empty string is kept. Both are
// escaped.
std::string stringOr(const core::Json& value, std::string_view fallback) {
    return xmlText(value.isString() ? std::string_view(value.stringRef()) : fallback);
}

// These are the characters with Unicode's White_Space property. The zero-width space U+200B is not
// among them, so it counts as a character and does not end a word.
bool isWordSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// characters leaves white space out; writeAppProperties works out the figure with spaces from the
// two.
struct TextCounts {
    std::int64_t words = 0;
    std::int64_t characters = 0;
};

// Counts words and characters of one run's text as the cleaned, decoded text would give them:
// tabs and line breaks become white space and are read as such here; any other control byte,
// a noncharacter or malformed UTF-8 can change the text when it is cleaned, so such a text
// takes the long way. The in-word flag starts anew with each run.
void countRunText(std::string_view text, TextCounts& counts) {
    // The counts stay local until the end, so that the long way can throw them away and start
    // over.
    TextCounts run;
    bool inWord = false;
    auto take = [&](char32_t c) {
        if (isWordSpace(c)) {
            inWord = false;
            return;
        }
        ++run.characters;
        // A word is counted at its first character, so blanks in a row or at the end add none: "ab
        // c" gives 2 words and 3 characters.
        if (!inWord) ++run.words;
        inWord = true;
    };
    // This check must come first: the loop reads continuation bytes without testing for the end,
    // which only valid UTF-8 allows.
    bool plain = core::isValidUtf8(text);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; plain && i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            // Clearing plain ends the loop after this character, and what was counted so far is
            // dropped below.
            if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0x7F) plain = false;
            take(c == 0x09 || c == 0x0A || c == 0x0D ? U' ' : static_cast<char32_t>(c));
            ++i;
            continue;
        }
        // The bytes EF BF BE and EF BF BF are U+FFFE and U+FFFF.
        if (c == 0xEF && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) plain = false;
        const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask removes the length bits of the lead byte, and each further byte adds six bits:
        // E2 82 AC gives 2, then 82, then 20AC in hexadecimal, the euro sign.
        char32_t code = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (p[i + k] & 0x3F);
        take(code);
        i += length;
    }
    if (!plain) {
        // The count begins again on the cleaned text, so nothing from the broken-off pass may
        // remain.
        run = {};
        inWord = false;
        for (char32_t c : core::utf8ToUtf32(cleanXmlText(text))) take(c);
    }
    counts.words += run.words;
    counts.characters += run.characters;
}

// countRunText straight from a record's text when cleaning could not change it (no control
// character but tab, line feed and carriage return, no DEL, U+FFFE, U+FFFF or lone
// surrogate); false, having counted nothing, otherwise.
bool countPlainRunText(std::u16string_view text, TextCounts& counts) {
    // Adding to counts only at the end is what lets the function return false at any point with
    // nothing counted.
    TextCounts run;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        bool space = false;
        if (c < 0x80) {
            if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0x7F) return false;
            // The line above has turned away the other control characters, so only tab, line feed,
            // carriage return and space pass this test.
            space = c <= 0x20;
        } else {
            // The low half of a valid pair is consumed together with its high half below, so one
            // met here stands alone.
            if (c == 0xFFFE || c == 0xFFFF || core::isLowSurrogate(c)) return false;
            if (core::isHighSurrogate(c)) {
                if (i + 1 >= text.size() || !core::isLowSurrogate(text[i + 1])) return false;
                // Steps over the low half, so that a pair counts as one character.
                c = core::joinSurrogates(c, text[++i]);
            }
            space = isWordSpace(c);
        }
        if (space) {
            inWord = false;
            continue;
        }
        ++run.characters;
        if (!inWord) ++run.words;
        inWord = true;
    }
    counts.words += run.words;
    counts.characters += run.characters;
    return true;
}

bool countsAsParagraph(const model::Block& block) { return block.t.empty() || block.t == "p"; }

} // namespace

std::string DocxWriter::writeCoreProperties() const {
    std::string out(xmlDeclaration);
    out += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    out += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + isoDateTimeOrNow(io::jsonToText(json["createdAt"])) +
           "</dcterms:created>";
    out += "<dc:creator>";
    out += productName;
    out += "</dc:creator><dc:language>" + stringOr(json["locale"], "es-ES") + "</dc:language>";
    out += "<cp:lastModifiedBy>";
    out += productName;
    out += "</cp:lastModifiedBy>";
    out += "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + isoDateTimeOrNow(io::jsonToText(json["modifiedAt"])) +
           "</dcterms:modified>";
    out += "<cp:revision>1</cp:revision><dc:title>" + stringOr(json["name"], "Documento1.docx") +
           "</dc:title></cp:coreProperties>";
    return out;
}

// Adds up the runs' text and writes the figures Word shows as document statistics. Blocks that do
// not count as paragraphs are left out with their text, and the page count is a fixed 1.
std::string DocxWriter::writeAppProperties() const {
    std::int64_t paragraphs = 0;
    TextCounts counts;
    std::string text; // one buffer for every run's text
    for (const auto& block : blocks) {
        if (!countsAsParagraph(block)) continue;
        ++paragraphs;
        for (const auto& run : block.runs) {
            // countPlainRunText does the counting itself when it returns true, so the run is
            // finished then. The conversion to UTF-8 is needed only for the runs it refuses;
            // counting those twice is ruled out because it added nothing.
            if (run.kind != model::InlineKind::Text || countPlainRunText(run.text, counts)) continue;
            text = core::utf16ToUtf8(run.text);
            countRunText(text, counts);
        }
    }
    const std::int64_t words = counts.words, characters = counts.characters;
    // Assumes one space between words instead of counting the real ones: 3 words with 12
    // characters give 14. Below two words there is no gap to add.
    const std::int64_t withSpaces = words >= 2 ? characters + words - 1 : characters;
    std::string out(xmlDeclaration);
    out += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\""
           " xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
    out += "<Template>Normal.dotm</Template><Pages>1</Pages><Words>" + io::formatInt(words) + "</Words><Characters>" +
           io::formatInt(characters) + "</Characters><Paragraphs>" + io::formatInt(paragraphs);
    out += "</Paragraphs><ScaleCrop>false</ScaleCrop><LinksUpToDate>false</LinksUpToDate><CharactersWithSpaces>" +
           io::formatInt(withSpaces);
    out += "</CharactersWithSpaces><SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><Application>";
    out += productName;
    out += "</Application><AppVersion>16.0000</AppVersion><DocSecurity>0</DocSecurity></Properties>";
    return out;
}

// The switch for even pages applies to the whole document, so one section that asks for it is
// enough.
bool evenAndOddPages(const core::Json& sections) {
    for (const auto& section : sections.arrayRef())
        if (io::jsonToBool(section["differentEven"])) return true;
    return false;
}

// Must run after writeNotes, which fills endnoteIds. The elements follow the order the schema sets
// for w:settings, so the optional ones cannot be moved to the end.
std::string DocxWriter::writeSettings() const {
    const bool evenAndOdd = evenAndOddPages(json["sections"]);
    const core::Json& pageColor = json["pageColor"];
    // Word shows a page colour only when displayBackgroundShape is set, so it is written if the
    // colour comes out as a real one and not as "auto".
    const bool background = pageColor.isString() && wordColor(pageColor.stringRef()) != "auto";

    std::string out(xmlDeclaration);
    out += "<w:settings xmlns:w=\"";
    out += nsWordMain;
    out += "\"><w:zoom w:percent=\"100\"/>";
    if (background) out += "<w:displayBackgroundShape/>";
    out += "<w:defaultTabStop w:val=\"720\"/>";
    if (evenAndOdd) out += "<w:evenAndOddHeaders/>";
    out += "<w:characterSpacingControl w:val=\"doNotCompress\"/>";
    // Word numbers endnotes with small Roman numerals by default, so the decimal format has to be
    // stated.
    if (!endnoteIds.empty()) out += "<w:endnotePr><w:numFmt w:val=\"decimal\"/></w:endnotePr>";
    out += "<w:compat>";
    // Without a compatibilityMode entry, Word treats the file as one from an older release and
    // opens it in compatibility mode.
    static constexpr std::pair<std::string_view, std::string_view> compat[] = {
        {"compatibilityMode", "15"},
        {"overrideTableStyleFontSizeAndJustification", "1"},
        {"enableOpenTypeFeatures", "1"},
        {"doNotFlipMirrorIndents", "1"},
    };
    for (const auto& [name, value] : compat) {
        out += "<w:compatSetting w:name=\"";
        out += name;
        out += "\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"";
        out += value;
        out += "\"/>";
    }
    out += "</w:compat><w:themeFontLang w:val=\"" + stringOr(json["locale"], "es-ES") + "\"/></w:settings>";
    return out;
}

} // namespace nolvar::docx
