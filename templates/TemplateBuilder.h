// TemplateBuilder: what every built-in template is written with. A template never makes model
// records; each helper appends one or more block objects in the "document.json" form to
// `blocks`, and the page setup is one section object. Instantiation converts both with the
// model's readers afterwards, so a template is plain data and the readers stay the only way
// into the model.
//
// Formatting is written as short JSON texts (style snippets) in which colour variables such as
// "$ACCENT" stand for the template palette. Lengths are twips, font sizes points, and every
// number is a JSON number. Helpers read their specs leniently: a value of the wrong type reads
// as missing, so a malformed spec falls back to defaults instead of failing.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "model/Document.h"

namespace nolvar::templates {

using core::Json;

// One paragraph to append. Template code starts every paragraph from style "Normal" and four
// null values; a helper may overwrite the style or the para before using it.
struct ParagraphSpec {
    std::string style = "Normal";
    Json para;      // paragraph props; null or {} for none
    Json charProps; // run props laid under the props of every text run ("char")
    Json cell;      // the "cell" object of a table-cell paragraph, else null
    Json hf;        // the "hf" object of a header or footer paragraph, else null
};

// One table for addTable. A cell spec is null (empty), a string (its text), an array (the runs
// of one paragraph), a run object, or an object with any of "text", "runs", "paras" (one run
// spec per paragraph; wins over the other two), "span", "vAlign", "shading", "char", "para"
// and "style".
struct TableSpec {
    Json cols;                           // widths in twips, or a number: that many equal columns
    Json rows;                           // array of rows, each an array of cell specs
    Json props;                          // laid over the default table props
    bool headerRow = false;              // the first row is bold, shaded and repeated
    std::string headerShade = "#D9E2F3"; // fill of header cells without a "shading" key
    bool compact = true;                 // cell paragraphs start from {"after":0,"line":240}
    Json cellChar;                       // run props under the text of every cell
};

class TemplateBuilder {
public:
    // `longDate` as the date services give it; `year` in decimal digits.
    TemplateBuilder(std::u16string longDate, std::string year);

    std::string dateText; // "9 de diciembre de 2026"
    std::string yearText; // "2026"
    std::string currentSection = "sec1";
    Json blocks = Json::array(); // block objects in append order
    model::Document document;    // only its list definitions are used
    Json section;                // the one section; a template may assign a new one
    Json pageBorder;             // copied into the document when it becomes an object
    int blockCount = 0;

    // "b1", "b2", ... in the order asked for.
    std::string nextBlockId();
    // Page width less the left and right margins of the current section.
    int usableWidth() const;

    void addPageBreak();
    // "Señor(a)", the first line in bold, then the other lines; an empty list gives only the
    // "Señor(a)" line.
    void addRecipientBlock(const std::vector<std::string>& lines);
    void addAddressLines(const std::vector<std::string>& lines);
    // One "Normal" paragraph per element of `items` (each a run spec) on level 0 of the list,
    // whose definition the document receives from the presets when it lacks it.
    void addList(const Json& items, std::string_view listId, const Json& paraOverlay);
    void addNumberedList(const Json& items, const Json& paraOverlay);
    // The company name and a details line with a rule under it, in the default header.
    void addLetterheadHeader(const std::string& name, const std::string& details);
};

// --- JSON helpers (append nothing) ----------------------------------------------------------

// Colour variables replaced, then parsed. Throws std::logic_error on text that does not parse:
// snippets are constants of the program, so a bad one is a programming error.
Json parseStyleSnippet(std::string_view snippet);
// A copy of `base` (an empty object when it is not one) with every member of `overlay` set into
// it: an existing key keeps its place and takes the new value, a new key goes last. One level.
Json mergeJson(const Json& base, const Json& overlay);
Json jsonArray(std::initializer_list<Json> items);
bool isNonEmptyObject(const Json& value);
// {"t":"text","text":text}, with "char" when props is a non-empty object.
Json textRun(std::string text, const Json& props = {});
// The "runs" of a paragraph from a run spec: a string, a run object or an array of them.
// Strings take `defaultChar`; text runs get it laid under their own "char".
Json runsFromJson(const Json& runs, const Json& defaultChar);
// {"text":text}, merged with the parsed snippet when there is one.
Json textCell(std::string text, std::string_view snippet = {});
// A signature line, the name in bold and the caption, one paragraph each.
Json signatureCell(std::string name, std::string caption, std::string_view snippet = {});
// floor(x + 0.5): halves go up, also below zero.
int roundToInt(double x);
// n (at least 1) widths of total / n, the last taking the remainder.
std::vector<int> equalWidths(int total, int n);
// An A4 section "sec1" with the margin on all four sides.
Json pageSetupJson(int margin, bool landscape);
// A spec of that style with the two snippets parsed (an empty snippet: null).
ParagraphSpec paragraphSpec(std::string style, std::string_view paraSnippet = {}, std::string_view charSnippet = {});

// --- Paragraphs -----------------------------------------------------------------------------

void addParagraph(TemplateBuilder& b, const Json& runs, ParagraphSpec spec);
void addHeading1(TemplateBuilder& b, const Json& runs, ParagraphSpec spec);
void addHeading2(TemplateBuilder& b, const Json& runs, ParagraphSpec spec);
void addSubtitle(TemplateBuilder& b, const Json& runs, ParagraphSpec spec);
// The paragraph's own para keys win over the justification.
void addJustifiedParagraph(TemplateBuilder& b, const Json& runs, ParagraphSpec spec);
void addBlankLines(TemplateBuilder& b, int n);
void addBottomRule(TemplateBuilder& b, std::string_view colour, int sz, int after);
// Two blank lines, then one paragraph per line with that alignment, the first in bold.
void addSignatureBlock(TemplateBuilder& b, const std::vector<std::string>& lines, std::string_view align);
void addBulletList(TemplateBuilder& b, const Json& items, const Json& paraOverlay);

// --- Headers and footers (default variant, 9 pt grey unless overlaid) ----------------------

void addHeaderFooterBlock(TemplateBuilder& b, const Json& runs, std::string_view kind, std::string_view align,
                          const Json& charOverlay, const Json& paraOverlay);
void addHeader(TemplateBuilder& b, const Json& runs, std::string_view align, const Json& charOverlay,
               const Json& paraOverlay);
void addFooter(TemplateBuilder& b, const Json& runs, std::string_view align, const Json& charOverlay);
// "<prefix>  ·  Página N de M" (or "Página N de M"), centred, with PAGE and NUMPAGES fields.
void addPageNumberFooter(TemplateBuilder& b, const std::string& prefix);

// --- Tables ---------------------------------------------------------------------------------

// The table block, then its cell paragraphs, then one empty paragraph. Extra cells of a row are
// dropped, missing ones filled with empty cells; a span is limited to the columns left.
void addTable(TemplateBuilder& b, const TableSpec& spec);
// A borderless two-column table of bold labels and their values.
void addKeyValueTable(TemplateBuilder& b, const std::vector<std::pair<std::string, std::string>>& pairs,
                      int labelWidth);

// --- Assembly -------------------------------------------------------------------------------

// What a template produced, in a copy of `base` (or a blank "Documento1.docx"): the builder's
// blocks (one empty "Normal" paragraph "b1" when there are none), its one section, its list
// definitions and, when it set one, its page border; default styles when the base has none.
// Everything else of the base stays.
model::Document documentFromBuilder(const TemplateBuilder& builder, const model::Document* base);

} // namespace nolvar::templates
