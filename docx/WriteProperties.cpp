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

std::string stringOr(const core::Json& value, std::string_view fallback) {
    return xmlText(value.isString() ? std::string_view(value.stringRef()) : fallback);
}

bool isWordSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool countsAsParagraph(const core::Json& block) {
    if (!block.isObject()) return false;
    const core::Json& t = block["t"];
    return !t.isString() || t.stringRef() == "p";
}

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

std::string DocxWriter::writeAppProperties() const {
    std::int64_t paragraphs = 0, words = 0, characters = 0;
    for (const auto& block : json["body"].arrayRef()) {
        if (!countsAsParagraph(block)) continue;
        ++paragraphs;
        for (const auto& run : block["runs"].arrayRef()) {
            const core::Json& t = run["t"];
            if (!run.isObject() || !t.isString() || t.stringRef() != "text") continue;
            bool inWord = false;
            for (char32_t c : core::utf8ToUtf32(cleanXmlText(io::jsonToText(run["text"])))) {
                if (isWordSpace(c)) {
                    inWord = false;
                    continue;
                }
                ++characters;
                if (!inWord) ++words;
                inWord = true;
            }
        }
    }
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

std::string DocxWriter::writeSettings() const {
    bool evenAndOdd = false;
    for (const auto& section : json["sections"].arrayRef())
        if (io::jsonToBool(section["differentEven"])) evenAndOdd = true;
    const core::Json& pageColor = json["pageColor"];
    const bool background = pageColor.isString() && wordColor(pageColor.stringRef()) != "auto";

    std::string out(xmlDeclaration);
    out += "<w:settings xmlns:w=\"";
    out += nsWordMain;
    out += "\"><w:zoom w:percent=\"100\"/>";
    if (background) out += "<w:displayBackgroundShape/>";
    out += "<w:defaultTabStop w:val=\"720\"/>";
    if (evenAndOdd) out += "<w:evenAndOddHeaders/>";
    out += "<w:characterSpacingControl w:val=\"doNotCompress\"/>";
    if (!endnoteIds.empty()) out += "<w:endnotePr><w:numFmt w:val=\"decimal\"/></w:endnotePr>";
    out += "<w:compat>";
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
