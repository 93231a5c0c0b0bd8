/*
 * Checks which families a document's font report lists, which face draws each one, and which
 * warnings follow. documentWith builds a document in memory and FakeMeasurer answers from a fixed
 * table, so the results don't depend on the machine's fonts; buildFontReport joins the two into
 * rows of requested family, used family and status. Status 0 means drawn by itself, 1 by its
 * metric twin, 2 by some other face. The warning tests start from hand-written rows instead, so
 * they check the wording and the limits apart from the document walk.
 */
#include "fonts/FontReport.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Unicode.h"
#include "fonts/FontCatalogue.h"
#include "model/Build.h"
#include "model/Lists.h"

using namespace nolvar::fonts;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::Document;

namespace {

// Installed: Carlito, Arimo, Liberation Sans; everything else is drawn by its metric twin when
// that is installed, else by Liberation Sans.
class FakeMeasurer : public nolvar::layout::Measurer {
public:
    // Zero widths and default metrics are enough here, since the tests look at names, statuses and
    // the number of calls.
    double textWidth(std::u16string_view, const nolvar::model::CharFormat&) override { return 0; }
    nolvar::layout::FontMetrics fontMetrics(const nolvar::model::CharFormat&) override { return {}; }
    void clearCaches() override {}
    std::string resolveFamily(std::string_view family) override
    {
        // Counted so that the tests can prove a family is resolved once, however many runs use it.
        ++calls;
        // Folding the name first makes "calibri " and "Calibri" give the same answer.
        const std::string key = familyKey(family);
        if (key == "carlito" || key == "calibri") return "Carlito";
        if (key == "arimo" || key == "arial") return "Arimo";
        if (key == "liberation sans") return "Liberation Sans";
        return "Liberation Sans";
    }
    int calls = 0;
};

Json fontProps(const std::string& family) { return Json::object({{"font", family}}); }

// Builds one paragraph for each inner list and one run for each family in it. An empty inner list
// gives a paragraph without runs, which a test can fill by hand.
Document documentWith(const std::vector<std::vector<std::string>>& paragraphsOfRunFonts)
{
    Document doc = Document::createBlank("prueba");
    // The blank document's own blocks go first, so that blocks[0] is the first listed paragraph
    // and carries the id "b1".
    doc.blocks.clear();
    int id = 1;
    for (const auto& runs : paragraphsOfRunFonts) {
        Block block = nolvar::model::makeParagraph("b" + std::to_string(id++), "sec1", "Normal");
        for (const auto& family : runs) block.runs.push_back(nolvar::model::makeText(u"texto", fontProps(family)));
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

std::vector<std::string> requested(const FontReport& report)
{
    std::vector<std::string> out;
    for (const auto& row : report.rows) out.push_back(row.requested);
    return out;
}

} // namespace

TEST(FontStatus, SelfTwinOrOther)
{
    // Both names are compared trimmed and without regard to case. The pair Carlito drawn by
    // Calibri is 2, not 1, because the twin relation runs from Calibri to Carlito alone.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"Carlito", "Carlito", 0},        {" carlito\n", "CARLITO", 0},   {"Calibri", "Carlito", 1},
        {"calibri ", "carlito", 1},       {"Calibri", "Liberation Sans", 2}, {"Carlito", "Calibri", 2},
        {"Nolvar X", "Liberation Sans", 2}, {"Cambria", "Caladea", 1},
    };
    for (const auto& [req, used, status] : cases) EXPECT_EQ(fontStatus(req, used), status) << req << " / " << used;
}

TEST(FontUsage, CountsEachFamilyOnceUpToTheLimit)
{
    FontUsage usage;
    // Six names leave three families: the repeats fold into the first spelling, the empty name is
    // skipped and "  Aptos" is stored trimmed. Neither repeats nor the empty name count as
    // omitted.
    for (const char* f : {"Calibri", "calibri ", "CALIBRI", "", "  Aptos", "Arial"}) addUsedFamily(usage, f);
    EXPECT_EQ(usage.families, (std::vector<std::string>{"Calibri", "Aptos", "Arial"}));
    EXPECT_EQ(usage.omitted, 0u);

    FontUsage many;
    for (int i = 0; i < 230; ++i) addUsedFamily(many, "Familia " + std::to_string(i));
    // This family was already turned away by the limit. It must not be counted twice: 230 names
    // less 200 kept leaves 30, so the usage has to remember omitted names too.
    addUsedFamily(many, "Familia 229");
    EXPECT_EQ(many.families.size(), 200u);
    EXPECT_EQ(many.families.back(), "Familia 199");
    EXPECT_EQ(many.omitted, 30u);
}

TEST(FontReport, RowsInFirstUseOrder)
{
    // "calibri " in the second paragraph repeats the first run's family, so it adds no row and
    // keeps the first spelling.
    Document doc = documentWith({{"Calibri", "Arimo"}, {"calibri ", "Nolvar X"}, {}});
    // A run without props of its own adds nothing beyond its paragraph's format.
    doc.blocks[2].runs.push_back(nolvar::model::makeText(u"sin formato", Json()));
    doc.blocks[2].runs.back().charProps = Json();
    FakeMeasurer measurer;
    const FontReport report = buildFontReport(doc, measurer);
    // The paragraph format's own family (the Normal style's) comes first.
    const std::string normal = report.rows.at(0).requested;
    // The first name is read from the report itself, which keeps the test independent of the
    // family that the Normal style sets.
    EXPECT_EQ(requested(report), (std::vector<std::string>{normal, "Calibri", "Arimo", "Nolvar X"}));
    EXPECT_EQ(report.rows[1].used, "Carlito");
    EXPECT_EQ(report.rows[1].status, 1);
    EXPECT_EQ(report.rows[2].status, 0);
    EXPECT_EQ(report.rows[3].used, "Liberation Sans");
    EXPECT_EQ(report.rows[3].status, 2);
    EXPECT_EQ(report.omitted, 0u);
    // One call for each of the four rows, though Calibri and the paragraphs' own family are used
    // more than once.
    EXPECT_EQ(measurer.calls, 4);
}

TEST(FontReport, EveryKindOfParagraphCounts)
{
    Document doc = documentWith({{"Arimo"}, {"Carlito"}, {"Liberation Sans"}});
    // The three paragraphs now stand in the body, in a table cell and in a footer; a walk over
    // body paragraphs alone would miss the last two families.
    doc.blocks[1].cell = nolvar::model::CellRef{"t1", 0, 0, Json()};
    doc.blocks[2].hf = nolvar::model::HeaderFooterRef{"footer", "default", Json()};
    Block table;
    table.kind = nolvar::model::BlockKind::Table;
    table.id = "t1";
    doc.blocks.push_back(table);
    FakeMeasurer measurer;
    const auto names = requested(buildFontReport(doc, measurer));
    for (const char* f : {"Arimo", "Carlito", "Liberation Sans"})
        EXPECT_NE(std::find(names.begin(), names.end(), f), names.end()) << f;
}

TEST(FontReport, ListLabelFont)
{
    Document doc = documentWith({{"Arimo"}});
    nolvar::model::ListDefinition list;
    list.id = "L1";
    list.type = "bullet";
    nolvar::model::ListLevel level;
    level.fmt = "bullet";
    level.bulletChar = u"\uF0B7";
    // The label's font belongs to the list level and to no run, so a report gathered from runs
    // alone would miss it.
    level.font = "Symbol";
    list.levels.push_back(level);
    doc.numbering.push_back(list);
    // The listId has to equal the definition's id, and level 0 picks the first entry of its
    // levels.
    doc.blocks[0].para = Json::object({{"numbering", Json::object({{"listId", "L1"}, {"level", 0}})}});
    // Checks the premise first: if the label did not carry the font, the failure further down
    // would point at the report instead.
    ASSERT_EQ(nolvar::model::formatListLabel(doc).at("b1").font, "Symbol");
    FakeMeasurer measurer;
    const auto names = requested(buildFontReport(doc, measurer));
    EXPECT_NE(std::find(names.begin(), names.end(), "Symbol"), names.end());
}

TEST(FontReport, LimitOfFamilies)
{
    std::vector<std::vector<std::string>> paragraphs(1);
    for (int i = 0; i < 230; ++i) paragraphs[0].push_back("Familia " + std::to_string(i));
    FakeMeasurer measurer;
    const FontReport report = buildFontReport(documentWith(paragraphs), measurer);
    EXPECT_EQ(report.rows.size(), 200u);
    EXPECT_EQ(report.omitted, 31u); // the paragraph's own family took one of the 200 rows
    // Families beyond the limit are counted but not resolved, so a document with very many names
    // costs at most 200 lookups here.
    EXPECT_EQ(measurer.calls, 200);
}

TEST(FontWarnings, Lines)
{
    FontReport installed;
    installed.rows = {{"Carlito", "Carlito", 0}, {"Arimo", "Arimo", 0}};
    EXPECT_TRUE(fontWarnings(installed, 20).empty());

    FontReport twin;
    twin.rows = {{"Calibri", "Carlito", 1}, {"Nolvar X", "Liberation Sans", 2}};
    EXPECT_EQ(fontWarnings(twin, 20),
              (std::vector<std::string>{
                  "La fuente «Calibri» no está instalada: se dibuja con «Carlito», de métrica compatible.",
                  "La fuente «Nolvar X» no está instalada y no hay sustituta de métrica compatible: se dibuja con "
                  "«Liberation Sans» y el reparto de líneas puede diferir del de Word."}));

    FontReport many;
    for (int i = 0; i < 25; ++i) many.rows.push_back({"F" + std::to_string(i), "Liberation Sans", 2});
    // An installed row among the missing ones must use up none of the 20 lines, so the twentieth
    // line still speaks of F19.
    many.rows.insert(many.rows.begin() + 3, FontReportRow{"Arimo", "Arimo", 0});
    many.omitted = 30;
    const auto lines = fontWarnings(many, 20);
    // Twenty single lines, one line for the 25 - 20 = 5 other missing families, and one for the 30
    // that were not checked make 22.
    ASSERT_EQ(lines.size(), 22u);
    // substr counts bytes: "La fuente " takes 10, the opening « takes 2 in UTF-8 and "F19" takes
    // 3, hence 15.
    EXPECT_EQ(lines[19].substr(0, 15), "La fuente «F19");
    EXPECT_EQ(lines[20], "… y 5 fuentes más no están instaladas.");
    EXPECT_EQ(lines[21], "El documento usa 30 familias más que no se comprobaron.");

    // Here a limit of 0 allows no single lines, unlike in searchFonts, so all 25 missing families
    // fall into the summary.
    EXPECT_EQ(fontWarnings(many, 0).front(), "… y 25 fuentes más no están instaladas.");
}
