/*
 * Checks which header or footer a page shows, how tall it is and what it contains. Blocks are
 * filed under keys of the form section|kind|variant, a page's furniture names the key to show, and
 * the layout turns that key into a PageArea on the page. Most tests drive the engine state
 * directly, and they must collect the header and footer blocks before they ask for heights or
 * areas. The last test runs the whole engine, so that the choice of key depends on real page
 * breaks.
 */
#include "layout/HeadersFooters.h"

#include <gtest/gtest.h>

#include "layout/tests/EngineFixture.h"
#include "model/DocumentJson.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::Section;
using nolvar::test::EngineFixture;
using nolvar::test::fieldRun;
using nolvar::test::text12;

namespace {

// Pages of the document's first section, each with its furniture from `make(index)`.
template <typename Make>
void addPages(LayoutEngine::Impl& engine, const std::string& sectionId, int count, Make make)
{
    // pages and furniture run in parallel, the same index meaning the same page, so both must grow
    // together. make gets the index from 0, while page numbers start at 1.
    for (int i = 0; i < count; ++i) {
        Page page;
        page.pageNumber = i + 1;
        page.sectionId = sectionId;
        engine.pages.push_back(page);
        engine.furniture.push_back(make(i));
    }
}

} // namespace

TEST(HeaderFooterKey, Variants)
{
    // Choosing a key depends only on which keys are filed, so one empty block can stand under all
    // of them.
    const Block dummy;
    struct Case {
        const char* name;
        bool differentFirst, differentEven;
        std::vector<std::string> variants; // keys present for section "s"
        // Both count through the document, so the page is the section's first when the two are
        // equal.
        int page, firstPage;
        std::string expected;
    };
    // A missing first variant leaves the page without a header, while a missing even variant falls
    // back to the default. First wins over even, as on page 4 of the section that starts there.
    // Even and odd go by the document's page number, not by the position within the section.
    const Case cases[] = {
        {"first page without a first header shows none", true, false, {"default"}, 1, 1, ""},
        {"later pages show the default", true, false, {"default"}, 2, 1, "s|header|default"},
        {"first page uses first", true, false, {"default", "first"}, 1, 1, "s|header|first"},
        {"no differentFirst: default", false, false, {"default", "first"}, 1, 1, "s|header|default"},
        {"even falls back to default", false, true, {"default"}, 2, 1, "s|header|default"},
        {"even page", false, true, {"default", "even"}, 2, 1, "s|header|even"},
        {"odd page", false, true, {"default", "even"}, 3, 1, "s|header|default"},
        {"page 4 of the document counts as even", false, true, {"default", "even"}, 4, 4, "s|header|even"},
        {"a section starting on page 4 uses first there", true, true, {"default", "first", "even"}, 4, 4, "s|header|first"},
        {"nothing filed", false, false, {}, 1, 1, ""},
    };
    for (const auto& c : cases) {
        HeaderFooterBlocks blocks;
        for (const auto& v : c.variants) blocks["s|header|" + v].push_back(&dummy);
        // A footer is filed in every case, so a lookup that ignored the kind would find something
        // even where no header exists.
        blocks["s|footer|default"].push_back(&dummy);
        Section s;
        s.id = "s";
        s.differentFirst = c.differentFirst;
        s.differentEven = c.differentEven;
        EXPECT_EQ(headerFooterKey(blocks, s, "header", c.page, c.firstPage), c.expected) << c.name;
    }
}

TEST(HeaderFooterKey, FilingBlocks)
{
    Block b;
    b.hf = nolvar::model::HeaderFooterRef{};
    EXPECT_EQ(headerFooterBlockKey(b, "sec1"), "sec1|header|default");
    // Kind and variant are matched with their case, and a value that is not recognised counts as
    // header or default.
    b.hf->kind = "Footer";
    b.hf->variant = "First";
    EXPECT_EQ(headerFooterBlockKey(b, "sec1"), "sec1|header|default");
    b.hf->kind = "footer";
    b.hf->variant = "even";
    // The block's own section wins over the one passed in, even if no such section exists.
    b.sec = "nowhere";
    EXPECT_EQ(headerFooterBlockKey(b, "sec1"), "nowhere|footer|even");

    // Without sections the key is made of "sec1"; tables with a membership are not filed.
    EngineFixture f;
    f.doc.sections.clear();
    Block& header = f.paragraph("h", {text12(u"x")});
    header.hf = nolvar::model::HeaderFooterRef{};
    Block table;
    table.kind = nolvar::model::BlockKind::Table;
    table.t = "table";
    table.id = "t";
    table.hf = nolvar::model::HeaderFooterRef{};
    f.doc.blocks.push_back(table);
    // Made only now because the engine keeps pointers into the blocks, and the table had to be
    // added before.
    auto engine = f.engine();
    engine.collectHeaderFooterBlocks();
    ASSERT_EQ(engine.headerFooterBlocks.size(), 1u);
    ASSERT_EQ(engine.headerFooterBlocks.count("sec1|header|default"), 1u);
    EXPECT_EQ(engine.headerFooterBlocks.at("sec1|header|default").front()->id, "h");
}

TEST(PageFields, NamesNumbersAndSubstitution)
{
    struct Case {
        std::string code;
        std::string name;
    };
    // The name ends at white space or a backslash and is returned in capitals. Leading white space
    // is skipped, the vertical tab included, and a code of nothing else has an empty name.
    for (const auto& c : {Case{"page \\* MERGEFORMAT", "PAGE"}, Case{" NumPages", "NUMPAGES"}, Case{"", ""},
                          Case{" \t\r\n", ""}, Case{"PAGE\\*roman", "PAGE"}, Case{"\x0bnumpages x", "NUMPAGES"}})
        EXPECT_EQ(fieldCodeName(c.code), c.name) << c.code;
    EXPECT_EQ(pageNumberText(0), u"0");
    EXPECT_EQ(pageNumberText(12), u"12");
    EXPECT_EQ(pageNumberText(-7), u"-7");

    Block b;
    // The third run is a field of another kind and the last is plain text that merely reads PAGE;
    // both must keep their text.
    b.runs = {fieldRun("PAGE", u"?"), fieldRun(" numpages ", u"?"), fieldRun("DATE", u"d"), text12(u"PAGE")};
    const Block s = substitutePageFields(b, 3, 12);
    EXPECT_EQ(s.runs[0].text, u"3");
    EXPECT_EQ(s.runs[1].text, u"12");
    EXPECT_EQ(s.runs[2].text, u"d");
    EXPECT_EQ(s.runs[3].text, u"PAGE");
    // The substitution works on a copy. The source block has to stay unchanged, as it is used
    // again for other pages.
    EXPECT_EQ(b.runs[0].text, u"?");
}

TEST(HeadersFooters, AreasShowPageNumbers)
{
    EngineFixture f;
    // The stored results are 99, so a number that was not replaced would show in the text compared
    // below.
    Block& header = f.paragraph("h", {text12(u"page "), fieldRun("PAGE", u"99"), text12(u" of "), fieldRun("NUMPAGES", u"99")});
    header.hf = nolvar::model::HeaderFooterRef{};
    f.paragraph("body", {text12(u"x")});
    auto engine = f.engine();
    engine.collectHeaderFooterBlocks();
    const std::string key = f.doc.sections.front().id + "|header|default";
    addPages(engine, f.doc.sections.front().id, 3, [&](int i) {
        PageFurniture furniture;
        // An empty key means that the page shows no header.
        furniture.headerKey = i == 1 ? "" : key;
        furniture.headerTop = 48;
        return furniture;
    });
    engine.pages[1].header = PageArea{}; // an old area goes when the page shows none
    engine.layoutHeadersFooters();
    for (const int i : {0, 2}) {
        ASSERT_TRUE(engine.pages[i].header) << i;
        const auto& area = *engine.pages[i].header;
        EXPECT_EQ(area.top, 48);
        ASSERT_EQ(area.blocks.size(), 1u);
        EXPECT_EQ(area.blocks[0].blockId, "h");
        const auto& line = area.blocks[0].lines.at(0);
        EXPECT_EQ(line.y, 48);
        // Fragments are joined because the line is made up of several runs, text and fields in
        // turn.
        std::u16string shown;
        for (const auto& fr : line.fragments) shown += fr.text;
        EXPECT_EQ(shown, i == 0 ? u"page 1 of 3" : u"page 3 of 3");
    }
    EXPECT_FALSE(engine.pages[1].header);
    EXPECT_FALSE(engine.pages[0].footer);
}

TEST(HeadersFooters, AreasWithoutNumbersAreLaidOutOnce)
{
    EngineFixture f;
    Block& footer = f.paragraph("f", {text12(u"same on every page")});
    footer.hf = nolvar::model::HeaderFooterRef{};
    footer.hf->kind = "footer";
    auto engine = f.engine();
    engine.collectHeaderFooterBlocks();
    const std::string key = f.doc.sections.front().id + "|footer|default";
    addPages(engine, f.doc.sections.front().id, 50, [&](int) {
        PageFurniture furniture;
        furniture.footerKey = key;
        furniture.footerTop = 1000;
        return furniture;
    });
    engine.layoutHeadersFooters();
    // The counter is never reset. The second layout, with a single page, must add as many calls as
    // the first did for 50, which brings the total to twice this value.
    const int once = f.measurer.calls();
    // Both lists are cut together, so that each page keeps its furniture.
    engine.pages.resize(1);
    engine.furniture.resize(1);
    engine.layoutHeadersFooters();
    EXPECT_EQ(f.measurer.calls(), 2 * once); // 50 pages cost what one page costs
    EXPECT_EQ(engine.pages[0].footer->blocks.at(0).lines.at(0).y, 1000);
}

TEST(HeadersFooters, HeightMeasuredOncePerKey)
{
    EngineFixture f;
    Block& one = f.paragraph("h1", {fieldRun("PAGE", u"1")});
    one.hf = nolvar::model::HeaderFooterRef{};
    // Spacing is in twentieths of a point, 15 to the pixel, so 120 and 60 are 8 and 4 px.
    one.para = nolvar::test::singleSpaced(120, 60); // 8 px before, 4 after
    Block& two = f.paragraph("h2", {text12(u"x")});
    two.hf = nolvar::model::HeaderFooterRef{};
    auto engine = f.engine();
    engine.collectHeaderFooterBlocks();
    const auto geometry = sectionGeometry(f.doc.sections.front(), {});
    const std::string key = f.doc.sections.front().id + "|header|default";
    // The first paragraph takes 8 + 16 + 4 and the second its bare line of 16, 44 px in all.
    EXPECT_DOUBLE_EQ(engine.headerFooterHeight(key, geometry), 8 + 16 + 4 + 16);
    const int calls = f.measurer.calls();
    EXPECT_DOUBLE_EQ(engine.headerFooterHeight(key, geometry), 44);
    // An unchanged count shows that the second height came from the first measurement.
    EXPECT_EQ(f.measurer.calls(), calls);
    // A key under which nothing is filed reserves no height.
    EXPECT_DOUBLE_EQ(engine.headerFooterHeight("missing|header|default", geometry), 0);
}

// Spacing is any int after reading; a large negative value must not lift the area or shrink
// the reserved height below the lines themselves.
TEST(HeadersFooters, NegativeSpacingCountsZero)
{
    // Negative spacing is cut to 0, and the rest is divided by 15: 150 gives 10 px.
    EXPECT_EQ(spacingPx(-100000000), 0);
    EXPECT_EQ(spacingPx(0), 0);
    EXPECT_DOUBLE_EQ(spacingPx(150), 10);

    EngineFixture f;
    Block& header = f.paragraph("h", {text12(u"x")});
    header.hf = nolvar::model::HeaderFooterRef{};
    header.para = nolvar::test::singleSpaced(-100000000, -100000000);
    auto engine = f.engine();
    engine.collectHeaderFooterBlocks();
    const auto geometry = sectionGeometry(f.doc.sections.front(), {});
    const std::string key = f.doc.sections.front().id + "|header|default";
    // Only the 16 px line is left, as both spacings count as 0.
    EXPECT_DOUBLE_EQ(engine.headerFooterHeight(key, geometry), 16);
    const PageArea area = engine.layoutArea(key, geometry, 48, 1, 1);
    // The line starts exactly at the area's top of 48 and is not pulled above it.
    EXPECT_DOUBLE_EQ(area.blocks.at(0).lines.at(0).y, 48);
}

// A section's first page is the page it starts on. A continuous section starts part-way down a
// page that shows the section before it, so the next page it reaches is not its first and
// takes its default header; a section that starts a page shows its first-page header there.
TEST(HeadersFooters, FirstPageHeaderOnlyWhereTheSectionStarts)
{
    struct Case {
        const char* name;
        std::string start;
        std::vector<std::string> headers; // header block shown on each page, "" for none
    };
    // Two of the 400 px lines fit on a page. With a continuous start, a and q0 share page 1 and q1
    // and q2 follow on page 2. With a new page, a stands alone, q0 and q1 fill page 2 and q2 goes
    // to page 3. Page 1 belongs to the first section, which has no header, hence the empty name.
    const Case cases[] = {
        {"continuous section begun on page 1", "continuous", {"", "default"}},
        {"new-page section", "", {"", "first", "default"}},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        Section two = f.doc.sections.front();
        two.id = "two";
        two.differentFirst = true;
        if (!c.start.empty()) two.start = c.start;
        f.doc.sections.push_back(two);
        const auto exactLine = [&](const std::string& id, const std::string& sec) {
            Block& b = f.paragraph(id, {text12(u"a")});
            // 400 x 15 = 6000 is an exact line height of 400 px, which makes the page breaks
            // independent of the font.
            b.para = Json::object({{"line", 400 * 15}, {"lineRule", "exact"}, {"before", 0}, {"after", 0}});
            b.sec = sec;
        };
        exactLine("a", f.doc.sections.front().id);
        exactLine("q0", "two");
        exactLine("q1", "two");
        exactLine("q2", "two");
        for (const char* variant : {"first", "default"}) {
            // The variant also serves as the block's id, so the id found on a page tells which
            // variant was shown.
            Block& h = f.paragraph(variant, {text12(u"h")});
            h.sec = "two";
            h.hf = nolvar::model::HeaderFooterRef{};
            h.hf->variant = variant;
        }
        LayoutEngine engine(f.doc, f.measurer);
        engine.layout();
        std::vector<std::string> shown;
        for (const Page& page : engine.pages())
            shown.push_back(page.header && !page.header->blocks.empty() ? page.header->blocks[0].blockId : "");
        EXPECT_EQ(shown, c.headers) << c.name;
    }
}
