// info <file> [--json] [--no-layout]: what a document is: format, name, language, page setup of
// every section, counts, paragraph styles in use, the font families it asks for with the family
// that draws each one, pages and import warnings.
#include <set>

#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HeapPolicy.h"
#include "cli/ImportWarnings.h"
#include "cli/LaidOutDocument.h"
#include "cli/OutputTarget.h"
#include "cli/Reports.h"
#include "core/Dates.h"
#include "core/PaperSizes.h"
#include "fonts/FontReport.h"
#include "io/FormatTable.h"
#include "layout/LayoutEngine.h"
#include "model/TextStats.h"

namespace nolvar::cli {

// What one pass over the blocks yields. The style ids are free of duplicates and stand in the
// order of their first use, which both reports keep.
struct DocumentCounts {
    std::int32_t tables = 0;
    std::int32_t images = 0;
    std::int32_t footnotes = 0;
    std::int32_t endnotes = 0;
    std::vector<std::string> stylesUsed;
};

// Walks document.blocks once. Table blocks add to the table count and nothing else; images, notes
// and styles are taken from paragraph blocks, so a block of another kind adds to no count.
DocumentCounts documentCounts(const model::Document& document)
{
    DocumentCounts counts;
    std::set<std::string> notes;
    std::set<std::string> styles;
    for (const auto& block : document.blocks) {
        if (block.kind == model::BlockKind::Table) ++counts.tables;
        if (block.kind != model::BlockKind::Paragraph) continue;
        for (const auto& run : block.runs)
            if (run.kind == model::InlineKind::Image) ++counts.images;
        // A note can span several paragraphs that share its id, so just the first block with an id
        // counts: blocks with the note ids a, a, b make two notes. That first block's kind decides
        // where the note goes, and any kind other than "endnote" counts as a footnote.
        if (block.fn && notes.insert(block.fn->id).second) {
            if (block.fn->kind == "endnote")
                ++counts.endnotes;
            else
                ++counts.footnotes;
        }
        std::string style(block.styleIdOrNormal());
        // The set answers whether the style was seen and the vector keeps the order. The insert
        // copies the string, so it can still be moved into the vector afterwards.
        if (styles.insert(style).second) counts.stylesUsed.push_back(std::move(style));
    }
    return counts;
}

namespace {

// An inch is 1440 twips and 25.4 mm, so a width of 11906 twips gives 11906 * 25.4 / 1440, about
// 210.0 mm.
double toMillimetres(int twips) { return twips * 25.4 / 1440.0; }

// A size that pageSizeName has no name for is reported as "custom"; both section reports rely on
// this.
std::string paperName(const model::PageSetup& page)
{
    const auto paper = core::pageSizeName(page.w, page.h, 20);
    return paper ? std::string(paper->name) : std::string("custom");
}

} // namespace

// One line for the text report. The page counts as landscape when its height is strictly below its
// width, so a square page reads as portrait; 16838 by 11906 twips is landscape, about 297 x 210
// mm.
std::string sectionSummary(const model::Section& section)
{
    const model::PageSetup& page = section.page;
    const auto mm = [](int twips) { return formatDecimal(toMillimetres(twips), 1); };
    const int columns = page.columns.count;
    return section.id + ": " + paperName(page) + (page.h < page.w ? " landscape" : " portrait") + ", " + mm(page.w)
        + " x " + mm(page.h) + " mm, margins " + mm(page.marginTop) + "/" + mm(page.marginRight) + "/"
        + mm(page.marginBottom) + "/" + mm(page.marginLeft) + " mm (top/right/bottom/left), "
        + std::to_string(columns) + (columns == 1 ? " column" : " columns");
}

// The same facts as sectionSummary, with the same orientation test and the same conversion, but
// with lengths as numbers rounded to a tenth of a millimetre. A change to one of the two needs the
// same change in the other, or the reports disagree.
core::Json sectionJson(const model::Section& section)
{
    const model::PageSetup& page = section.page;
    const auto mm = [](int twips) { return core::Json(roundDecimals(toMillimetres(twips), 1)); };
    return core::Json::object({
        {"id", section.id},
        {"paper", paperName(page)},
        {"orientation", page.h < page.w ? "landscape" : "portrait"},
        {"widthMm", mm(page.w)},
        {"heightMm", mm(page.h)},
        {"marginsMm", core::Json::object({
                          {"top", mm(page.marginTop)},
                          {"right", mm(page.marginRight)},
                          {"bottom", mm(page.marginBottom)},
                          {"left", mm(page.marginLeft)},
                      })},
        {"columns", page.columns.count},
    });
}

// The JSON report uses the format table's short word, the text report its description; a format
// without a row gives "unknown" in both.
std::string fileFormatKey(io::FileFormat format)
{
    const io::FormatRow* row = io::formatRowOf(format);
    return std::string(row ? row->word : "unknown");
}

std::string fileFormatDescription(io::FileFormat format)
{
    const io::FormatRow* row = io::formatRowOf(format);
    return std::string(row ? row->description : "unknown");
}

// Status 0 and 1 have words of their own and any other value reads as a fallback. fontStatusText
// splits the numbers the same way and substitutedCount treats all but 0 as substituted, so a new
// status has to be considered in all three.
std::string fontStatusKey(std::int32_t status)
{
    if (status == 0) return "installed";
    if (status == 1) return "twin";
    return "fallback";
}

std::string fontStatusText(const fonts::FontReportRow& row)
{
    if (row.status == 0) return "installed";
    if (row.status == 1) return "missing, drawn with " + row.used + " (metric twin)";
    return "missing, drawn with " + row.used + " (no metric twin: line breaks may differ from Word)";
}

// The name is added just where it tells something new: the id "Heading1" with the name "heading 1"
// gives "Heading1 (heading 1)", while a style that is not found, has no name or is named like its
// id shows the id alone.
std::string styleLabel(const model::Document& document, const std::string& id)
{
    const model::Style* style = document.findStyle(id);
    if (style && !style->name.empty() && style->name != id) return id + " (" + style->name + ")";
    return id;
}

namespace {

// Everything a report needs, gathered by cmdInfo before either printer runs, so the text and JSON
// forms show the same figures. The loaded pointer is borrowed and the document must outlive this
// struct; pages stays empty when no layout was made.
struct InfoFacts {
    std::string path;
    const io::LoadedDocument* loaded = nullptr;
    model::TextStats stats;
    DocumentCounts counts;
    std::optional<int> pages;
    fonts::FontReport fonts;
};

std::size_t substitutedCount(const fonts::FontReport& report)
{
    std::size_t n = 0;
    for (const auto& row : report.rows) n += row.status != 0 ? 1 : 0;
    return n;
}

// Builds the whole report in one string and prints it at the end. The labels are padded by hand to
// a 13-character column, so a new label must be padded to match.
void printInfoText(const InfoFacts& facts)
{
    const model::Document& doc = facts.loaded->document;
    std::string out;
    out += "file:        " + oneLine(facts.path) + "\n";
    out += "format:      " + fileFormatDescription(facts.loaded->format) + "\n";
    out += "name:        " + oneLine(doc.name) + "\n";
    out += "language:    " + oneLine(doc.locale) + "\n";
    out += "sections:    " + std::to_string(doc.sections.size()) + "\n";
    for (const auto& section : doc.sections) out += "  " + oneLine(sectionSummary(section)) + "\n";
    out += "paragraphs:  " + std::to_string(facts.stats.paragraphs) + "\n";
    out += "words:       " + std::to_string(facts.stats.words) + "\n";
    out += "characters:  " + std::to_string(facts.stats.charactersNoSpaces) + " ("
        + std::to_string(facts.stats.charactersWithSpaces) + " with spaces)\n";
    out += "tables:      " + std::to_string(facts.counts.tables) + "\n";
    out += "images:      " + std::to_string(facts.counts.images) + "\n";
    out += "notes:       " + std::to_string(facts.counts.footnotes) + " footnote(s), "
        + std::to_string(facts.counts.endnotes) + " endnote(s)\n";
    out += "comments:    " + std::to_string(doc.comments.size()) + "\n";

    std::string styles;
    for (const auto& id : facts.counts.stylesUsed) {
        if (!styles.empty()) styles += ", ";
        styles += styleLabel(doc, id);
    }
    out += "styles used: " + (styles.empty() ? std::string("none") : oneLine(styles)) + "\n";

    const auto& rows = facts.fonts.rows;
    out += "fonts:       " + pluralCount(static_cast<std::int32_t>(rows.size()), "family", "families") + ", "
        + std::to_string(substitutedCount(facts.fonts)) + " substituted\n";
    // The padding needs the longest name of the same rows first; otherwise the unsigned
    // subtraction below could wrap. With a longest name of 15, a name of 5 is followed by 15 - 5 +
    // 2 = 12 spaces.
    std::size_t longest = 0;
    for (const auto& row : rows) longest = std::max(longest, utf8Length(row.requested));
    for (const auto& row : rows) {
        // One byte becomes one U+FFFD: the code points, and so the padding, stay as they were.
        std::string line = "  " + oneLine(row.requested);
        line.append(longest - utf8Length(row.requested) + 2, ' ');
        out += line + oneLine(fontStatusText(row)) + "\n";
    }
    // The family count above is the number of rows, so families left out of the report are told
    // here and not included there.
    if (facts.fonts.omitted != 0)
        out += "  ... and " + std::to_string(facts.fonts.omitted) + " more families not checked\n";

    out += facts.pages ? "pages:       " + std::to_string(*facts.pages) + "\n"
                       : std::string("pages:       unknown (--no-layout)\n");
    // Letters no installed font has are a warning like the import's (convert prints them as one):
    // the count is of every line listed under it.
    std::vector<std::string> warnings = facts.loaded->warnings;
    // The lines are added to a copy, which leaves the loaded document's own warnings as they were.
    // The JSON report keeps the two apart: its "warnings" array has the import's alone and the
    // letters go under "missingLetters".
    for (std::string& line : fonts::missingLetterWarnings(facts.fonts.missingLetters)) warnings.push_back(std::move(line));
    out += "warnings:    " + std::to_string(warnings.size()) + "\n";
    for (const auto& warning : warnings) out += "  " + oneLine(warning) + "\n";
    printText(out);
}

void printInfoJson(const InfoFacts& facts)
{
    const model::Document& doc = facts.loaded->document;
    core::Json sections = core::Json::array();
    for (const auto& section : doc.sections) sections.push(sectionJson(section));
    core::Json styles = core::Json::array();
    for (const auto& id : facts.counts.stylesUsed) {
        const model::Style* style = doc.findStyle(id);
        // A style that is not found gets its id as its name, so the key is there either way; a
        // style found without a name keeps the empty name.
        styles.push(core::Json::object({{"id", id}, {"name", style ? style->name : id}}));
    }
    core::Json fontRows = core::Json::array();
    for (const auto& row : facts.fonts.rows)
        fontRows.push(core::Json::object({
            {"requested", row.requested},
            {"used", row.used},
            {"status", fontStatusKey(row.status)},
        }));

    // The values are unpadded and unlabelled counterparts of the text report's. "characters"
    // leaves spaces out, and "pages" is null when the layout was skipped, so a reader can tell
    // that from a count.
    core::Json report = core::Json::object({
        {"file", facts.path},
        {"format", fileFormatKey(facts.loaded->format)},
        {"name", doc.name},
        {"locale", doc.locale},
        {"sections", std::move(sections)},
        {"paragraphs", facts.stats.paragraphs},
        {"words", facts.stats.words},
        {"characters", facts.stats.charactersNoSpaces},
        {"charactersWithSpaces", facts.stats.charactersWithSpaces},
        {"tables", facts.counts.tables},
        {"images", facts.counts.images},
        {"footnotes", facts.counts.footnotes},
        {"endnotes", facts.counts.endnotes},
        {"comments", static_cast<int>(doc.comments.size())},
        {"stylesUsed", std::move(styles)},
        {"fonts", std::move(fontRows)},
        {"pages", facts.pages ? core::Json(*facts.pages) : core::Json()},
        {"warnings", importWarningsJson(*facts.loaded)},
    });
    report.set("fontsOmitted", core::Json(static_cast<double>(facts.fonts.omitted)));
    // Always there, empty when every letter has a font: a reader need not test for the key.
    core::Json missing = core::Json::array();
    for (const fonts::MissingScript& script : facts.fonts.missingLetters)
        missing.push(core::Json::object({{"script", script.name}, {"letters", static_cast<double>(script.letters)}}));
    report.set("missingLetters", std::move(missing));
    printJson(report);
}

} // namespace

// Loads the document, gathers all facts, then prints one report. A wrong argument count or a
// failed load returns before anything is gathered, so no partial report appears.
int cmdInfo(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    const std::string& input = args.positionals[0];
    auto loaded = loadForCli(input);
    if (!loaded.ok()) return printError(loaded.error());
    // facts.loaded points into this value, so it is declared before facts and lives until both
    // printers are done.
    const CommandLifetime<io::LoadedDocument> kept(loaded.take());
    const io::LoadedDocument& document = *kept;

    InfoFacts facts;
    facts.path = validUtf8(input);
    facts.loaded = &document;
    facts.stats = model::computeTextStats(document.document, false);
    facts.counts = documentCounts(document.document);
    // With --no-layout this work is skipped and pages stays empty; the font report below is still
    // made.
    if (!args.noLayout) {
        // Gone before the font report, which builds a measurer of its own.
        const LaidOutDocument laidOut(document.document);
        facts.pages = laidOut.engine.pageCount();
    }
    facts.fonts = fonts::fontReportFor(document.document);

    if (args.json)
        printInfoJson(facts);
    else
        printInfoText(facts);
    return 0;
}

} // namespace nolvar::cli
