// Sections read from w:sectPr, the page border, and header and footer parts by section,
// inherited references included.
#include "PartsFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

// The tests below reach header and footer parts through these three ids. A reference to any other
// id, such as "nada" in BrokenReferencesWarn, finds no relationship. Two ids lead to header parts,
// so a test can tell a default header from a first-page or even one by its text alone.
const std::string kHeaderRels = relationshipsXml(relationship("rH", "header", "header1.xml") +
                                                 relationship("rF", "footer", "footer1.xml") +
                                                 relationship("rT", "header", "header2.xml"));

// Builds the relationships together with the three parts they point to, each holding one short
// paragraph unless a test passes its own header content. The texts Cabecera, Portada and Pie
// differ so that an expected line shows which part a block was read from.
Parts headerParts(const std::string& header1 = paragraph("Cabecera"), const std::string& header2 = paragraph("Portada")) {
    return {{"word/_rels/document.xml.rels", kHeaderRels},
            {"word/header1.xml", partXml("w:hdr", header1)},
            {"word/footer1.xml", partXml("w:ftr", paragraph("Pie"))},
            {"word/header2.xml", partXml("w:hdr", header2)}};
}

// The body string brings its own w:sectPr when the test wants one, since nothing is added here.
// Extra parts are taken by value and moved into the package, so a caller that passes a named list
// keeps it unchanged.
Imported importBody(const std::string& body, Parts extra = {}) {
    return importPackage(packageOf(bodyXml(body), std::move(extra)));
}

// "sec|kind|variant|text" of every header and footer block, in body order.
std::vector<std::string> headerFooterLines(const Imported& in) {
    std::vector<std::string> lines;
    // Reading from the imported document rather than from the parts means that a part used by two
    // sections appears once for each section, which is what the inheritance tests count.
    for (const Json& block : in.blocksWith("hf"))
        lines.push_back(block["sec"].asString() + "|" + block["hf"]["kind"].asString() + "|" +
                        block["hf"]["variant"].asString() + "|" + textOf(block));
    return lines;
}

TEST(ImportSections, ValuesFromSectionProperties) {
    // Each case gives only the content of w:sectPr, and the expected page is compared as text, so
    // key order matters and an optional key such as "sep" or "widths" must be absent when it does
    // not apply.
    struct Case {
        const char* sectPr;
        const char* page; // the section's "page" as written back by the model
        const char* start;
        bool differentFirst;
    };
    // What a section leaves out falls back to 11906 by 16838 twips in portrait, margins of 1440,
    // distances of 720 and one column with spacing 708. Orientation comes from w:orient alone:
    // 16838 by 11906 without it stays portrait. A top margin of -1440 and an unreadable right one
    // both read 1440, while a header distance of -5 is kept. Column counts are held between 1 and
    // 45, so 0 gives 1 and 60 gives 45. Column widths survive only when their number equals w:num:
    // two for two are kept, three for two are dropped.
    const Case cases[] = {
        {"<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>",
         R"({"w":16838,"h":11906,"orient":"landscape","margins":{"top":1440,"right":1440,"bottom":1440,"left":1440},"headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":708}})",
         nullptr, false},
        {"<w:pgSz w:w=\"16838\" w:h=\"11906\"/><w:pgMar w:top=\"-1440\" w:right=\"x\" w:bottom=\"800\" w:left=\"900\" "
         "w:header=\"-5\" w:footer=\"600\" w:gutter=\"99\"/><w:type w:val=\"nextPage\"/><w:titlePg/>",
         R"({"w":16838,"h":11906,"orient":"portrait","margins":{"top":1440,"right":1440,"bottom":800,"left":900},"headerDist":-5,"footerDist":600,"columns":{"count":1,"spacing":708}})",
         nullptr, true},
        {"<w:cols w:num=\"0\" w:sep=\"0\"/><w:type w:val=\"continuous\"/><w:titlePg w:val=\"0\"/>",
         R"({"w":11906,"h":16838,"orient":"portrait","margins":{"top":1440,"right":1440,"bottom":1440,"left":1440},"headerDist":720,"footerDist":720,"columns":{"count":1,"spacing":708}})",
         "continuous", false},
        {"<w:cols w:num=\"60\" w:space=\"300\" w:sep=\"1\"/>",
         R"({"w":11906,"h":16838,"orient":"portrait","margins":{"top":1440,"right":1440,"bottom":1440,"left":1440},"headerDist":720,"footerDist":720,"columns":{"count":45,"spacing":300,"sep":true}})",
         nullptr, false},
        {"<w:cols w:num=\"2\"><w:col w:w=\"4000\"/><w:col w:w=\"5000\"/></w:cols><w:type w:val=\"oddPage\"/>",
         R"({"w":11906,"h":16838,"orient":"portrait","margins":{"top":1440,"right":1440,"bottom":1440,"left":1440},"headerDist":720,"footerDist":720,"columns":{"count":2,"spacing":708,"widths":[4000,5000]}})",
         "oddPage", false},
        {"<w:cols w:num=\"2\"><w:col w:w=\"1\"/><w:col w:w=\"2\"/><w:col w:w=\"3\"/></w:cols>",
         R"({"w":11906,"h":16838,"orient":"portrait","margins":{"top":1440,"right":1440,"bottom":1440,"left":1440},"headerDist":720,"footerDist":720,"columns":{"count":2,"spacing":708}})",
         nullptr, false},
    };
    for (const Case& c : cases) {
        const Imported in = importBody(paragraph("x") + "<w:sectPr>" + c.sectPr + "</w:sectPr>");
        // A failed import stops the test here, before the lines below look inside a document that
        // may hold no section.
        ASSERT_EQ(in.error, "") << c.sectPr;
        ASSERT_EQ(in.doc["sections"].size(), 1u);
        const Json& section = in.doc["sections"].at(0);
        EXPECT_EQ(section["page"].dump(), c.page) << c.sectPr;
        // A null start in the table means that the section's "start" must be null. That covers a
        // missing w:type and also "nextPage", which is the ordinary way for a section to begin.
        EXPECT_EQ(section["start"], c.start ? Json(c.start) : Json()) << c.sectPr;
        EXPECT_EQ(section["differentFirst"], Json(c.differentFirst)) << c.sectPr;
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list. The check also shows that ignored input, such as the gutter of 99 or the
        // margin "x", passes without a warning.
        EXPECT_TRUE(in.warnings.empty()) << c.sectPr << ": " << in.warnings.front();
    }
}

TEST(ImportSections, BreaksNumberSectionsAndMissingPropertiesWarn) {
    // A w:sectPr inside a paragraph's properties closes its section with that paragraph. Two of
    // them followed by a plain paragraph therefore make three sections, the last one without
    // properties of its own.
    const Imported in = importBody(
        "<w:p><w:pPr><w:sectPr><w:lnNumType w:countBy=\"1\"/></w:sectPr></w:pPr><w:r><w:t>uno</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>dos</w:t></w:r></w:p>" + paragraph("tres"));
    ASSERT_EQ(in.doc["sections"].size(), 3u);
    EXPECT_EQ(in.doc["sections"].at(1)["id"], Json("sec2"));
    EXPECT_EQ(in.doc["sections"].at(2)["id"], Json("sec3"));
    // The paragraph that carries the w:sectPr belongs to the section it ends, so "uno" is in sec1
    // and not in sec2.
    EXPECT_EQ(in.doc["body"].at(0)["sec"], Json("sec1"));
    EXPECT_EQ(in.doc["body"].at(2)["sec"], Json("sec3"));
    // Order counts here: the line numbering of the first section is reported before the missing
    // properties at the end of the body. The empty w:sectPr of the second section counts as
    // declared, and the defaults it gets are not what the second warning is about.
    EXPECT_EQ(in.warnings, (std::vector<std::string>{"N\u00FAmeros de l\u00EDnea descartados",
                                                     "El documento no declara w:sectPr: se usa A4 con m\u00E1rgenes de 1440 twips"}));
}

// Page numbers run 1, 2, 3 over the whole document: a section asking for another format or a
// restart is told so, once for the document, naming what it asked; a request for what is done
// anyway is not. Each case gives the w:pgNumType of each section in turn.
TEST(ImportSections, PageNumberingThatIsNotAppliedWarnsOnce) {
    const std::string dropped =
        "Numeraci\u00F3n de p\u00E1ginas de las secciones descartada (se numeran 1, 2, 3 en todo el documento): ";
    struct Case {
        // The last entry becomes the w:sectPr at the end of the body, and those before it go into
        // paragraphs that each close a section. The list must hold at least one entry, because
        // back() and front() are called on it.
        std::vector<std::string> sections;
        std::string warning; // "" for none
    };
    // A start of 1 is silent in the first section, where numbering begins at 1 anyway, but in the
    // second it is a restart and is reported. An unreadable start such as "x" counts as no
    // request. In the last case three sections ask for a start of 1 and the warning names it once,
    // while decimal adds no entry because it is the format already in use.
    const Case cases[] = {
        {{"<w:pgNumType/>"}, ""},
        {{"<w:pgNumType w:fmt=\"decimal\"/>"}, ""},
        {{"<w:pgNumType w:fmt=\"decimal\" w:start=\"1\"/>"}, ""},
        {{"<w:pgNumType w:start=\"x\" w:chapStyle=\"1\"/>"}, ""},
        {{"<w:pgNumType w:fmt=\"decimal\"/>", "<w:pgNumType w:fmt=\"decimal\"/>"}, ""},
        {{"<w:pgNumType w:fmt=\"lowerRoman\"/>"}, dropped + "formato lowerRoman"},
        {{"<w:pgNumType w:start=\"5\"/>"}, dropped + "reinicio en 5"},
        {{"", "<w:pgNumType w:start=\"1\"/>"}, dropped + "reinicio en 1"},
        // As pandoc's front matter: roman numbers restarting at 1, then arabic ones again from 1.
        {{"<w:pgNumType w:fmt=\"lowerRoman\" w:start=\"1\"/>", "<w:pgNumType w:fmt=\"decimal\" w:start=\"1\"/>",
          "<w:pgNumType w:fmt=\"upperLetter\" w:start=\"1\"/>"},
         dropped + "formato lowerRoman, reinicio en 1, formato upperLetter"},
    };
    for (const Case& c : cases) {
        std::string body;
        // Writing the bound as i + 1 < size() leaves out the last section without subtracting from
        // an unsigned size. A case with one section skips the loop and has only the w:sectPr at
        // the end of the body.
        for (std::size_t i = 0; i + 1 < c.sections.size(); ++i)
            body += "<w:p><w:pPr><w:sectPr>" + c.sections[i] + "</w:sectPr></w:pPr></w:p>";
        const Imported in = importBody(body + paragraph("x") + "<w:sectPr>" + c.sections.back() + "</w:sectPr>");
        ASSERT_EQ(in.error, "") << c.sections.front();
        // The whole list is compared, so a second warning would fail the case even if the expected
        // text were present.
        EXPECT_EQ(in.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
            << c.sections.front();
    }
}

TEST(ImportSections, PageBorderFromTheFirstVisibleSide) {
    struct Case {
        const char* borders;
        const char* expected; // "" when no page border
    };
    // Widths come in eighths of a point and spaces in points, and both are expected in pixels at
    // 96 per inch. A width of 24 is 3 points and gives 4, a space of 24 points gives 32, and 31
    // points make 41.33 and give 41. A width of 4 is 0.67 pixels and gives 1, and a width of 0
    // also gives 1, so a visible border keeps at least one pixel. Sides marked "nil" or "none" are
    // passed over, and a missing or "auto" color reads as black.
    const Case cases[] = {
        {"<w:top w:val=\"single\" w:sz=\"4\" w:space=\"24\" w:color=\"auto\"/>",
         R"({"style":"solid","color":"#000000","width":1,"space":32})"},
        {"<w:left w:val=\"thick\" w:sz=\"24\" w:space=\"0\" w:color=\"FF0000\"/>",
         R"({"style":"solid","color":"#FF0000","width":4,"space":0})"},
        {"<w:top w:val=\"nil\"/><w:left w:val=\"double\" w:sz=\"12\" w:space=\"1\"/>",
         R"({"style":"double","color":"#000000","width":2,"space":1})"},
        {"<w:top w:val=\"dotDash\" w:sz=\"0\"/>", R"({"style":"dashed","color":"#000000","width":1,"space":0})"},
        {"<w:bottom w:val=\"dotted\" w:sz=\"96\" w:space=\"31\"/>", R"({"style":"dotted","color":"#000000","width":16,"space":41})"},
        {"<w:top w:val=\"none\"/><w:right w:val=\"nil\"/>", ""},
    };
    for (const Case& c : cases) {
        const Imported in = importBody(paragraph("x") + "<w:sectPr><w:pgBorders>" + c.borders + "</w:pgBorders></w:sectPr>");
        // A document without a visible border must have a null "pageBorder", which the table
        // writes as an empty string.
        EXPECT_EQ(in.doc["pageBorder"].isNull() ? "" : in.doc["pageBorder"].dump(), c.expected) << c.borders;
    }
    // The first section with a visible border decides.
    const Imported two = importBody(
        "<w:p><w:pPr><w:sectPr><w:pgBorders><w:top w:val=\"double\"/></w:pgBorders></w:sectPr></w:pPr></w:p>" +
        paragraph("x") + "<w:sectPr><w:pgBorders><w:top w:val=\"single\"/></w:pgBorders></w:sectPr>");
    // The second section's "single" would read back as "solid", so "double" can only have come
    // from the first.
    EXPECT_EQ(two.doc["pageBorder"]["style"], Json("double"));
}

TEST(ImportSections, HeadersAndFootersByVariant) {
    const Imported in = importBody(
        paragraph("cuerpo") +
            "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/><w:headerReference w:type=\"first\" r:id=\"rT\"/>"
            "<w:footerReference w:type=\"evenPage\" r:id=\"rF\"/><w:titlePg/></w:sectPr>",
        headerParts());
    // The type "evenPage" is not one of the variants default, first and even, and the footer that
    // carries it is read as the default one. The blocks keep the order of the references in
    // w:sectPr.
    EXPECT_EQ(headerFooterLines(in), (std::vector<std::string>{"sec1|header|default|Cabecera", "sec1|header|first|Portada",
                                                               "sec1|footer|default|Pie"}));
    // Header blocks follow the body and carry no cell.
    EXPECT_EQ(textOf(in.doc["body"].at(0)), "cuerpo");
    // Blocks read from header and footer parts are stored in the same "body" list as the text, so
    // their ids must not repeat those of the paragraphs there.
    EXPECT_TRUE(in.idsUnique());
    EXPECT_TRUE(in.warnings.empty()) << in.warnings.front();
}

TEST(ImportSections, LaterSectionsInheritReferencesTheyLeaveOut) {
    // The second section names nothing: it takes the first's default header and footer, and
    // its first-page header only when it has a distinct first page itself.
    const std::string first = "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/>"
                              "<w:headerReference w:type=\"first\" r:id=\"rT\"/><w:footerReference r:id=\"rF\"/>"
                              "<w:titlePg/></w:sectPr></w:pPr><w:r><w:t>uno</w:t></w:r></w:p>";
    // The empty w:sectPr at the end declares the second section without any reference or
    // w:titlePg, so whatever header or footer it shows is inherited.
    const Imported plain = importBody(first + paragraph("dos") + "<w:sectPr/>", headerParts());
    EXPECT_EQ(headerFooterLines(plain),
              (std::vector<std::string>{"sec1|header|default|Cabecera", "sec1|header|first|Portada", "sec1|footer|default|Pie",
                                        "sec2|header|default|Cabecera", "sec2|footer|default|Pie"}));
    // The same header and footer parts now supply blocks for two sections. Each copy needs ids of
    // its own, or a reference to a block by id would be ambiguous.
    EXPECT_TRUE(plain.idsUnique());

    // Only w:titlePg differs from the import above, so the extra sec2 line for Portada is due to
    // it alone.
    const Imported titled = importBody(first + paragraph("dos") + "<w:sectPr><w:titlePg/></w:sectPr>", headerParts());
    EXPECT_EQ(headerFooterLines(titled),
              (std::vector<std::string>{"sec1|header|default|Cabecera", "sec1|header|first|Portada", "sec1|footer|default|Pie",
                                        "sec2|header|default|Cabecera", "sec2|header|first|Portada",
                                        "sec2|footer|default|Pie"}));

    // A section's own reference replaces the inherited one from then on.
    const Imported replaced = importBody(
        first + "<w:p><w:pPr><w:sectPr><w:headerReference r:id=\"rT\"/></w:sectPr></w:pPr></w:p>" + paragraph("tres") +
            "<w:sectPr/>",
        headerParts());
    const std::vector<std::string> lines = headerFooterLines(replaced);
    // The first three lines belong to sec1 and were checked above. In sec2 the default header
    // changes from Cabecera to Portada while the footer, which it does not name, is still
    // inherited. Then sec3 takes Portada, so inheritance follows the nearest earlier section and
    // not the first one.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
              (std::vector<std::string>{"sec2|header|default|Portada", "sec2|footer|default|Pie",
                                        "sec3|header|default|Portada", "sec3|footer|default|Pie"}));
}

TEST(ImportSections, EvenPageHeadersAreInheritedOnlyWithEvenAndOddPages) {
    const std::string body = "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"even\" r:id=\"rT\"/>"
                             "<w:headerReference r:id=\"rH\"/></w:sectPr></w:pPr></w:p>" + paragraph("dos") + "<w:sectPr/>";
    // In sec1 the order is that of its references, even before default, while the inherited ones
    // in sec2 come default first. The inherited even header is therefore the last line, and the
    // final check can drop it by leaving out the end of this list.
    const std::vector<std::string> even = {"sec1|header|even|Portada", "sec1|header|default|Cabecera",
                                           "sec2|header|default|Cabecera", "sec2|header|even|Portada"};
    Parts parts = headerParts();
    // Even and odd pages are switched on in the settings part for the whole document, not in a
    // w:sectPr.
    parts.push_back({"word/settings.xml", partXml("w:settings", "<w:evenAndOddHeaders/>")});
    const Imported withSetting = importBody(body, parts);
    EXPECT_EQ(headerFooterLines(withSetting), even);
    // The second section has an empty w:sectPr, so its differentEven can only come from the
    // document's setting.
    EXPECT_EQ(withSetting.doc["sections"].at(1)["differentEven"], Json(true));
    const Imported without = importBody(body, headerParts());
    // Without the setting, sec1 still imports the even header it names itself. Only the inherited
    // copy in sec2 is left out, which leaves the first three lines.
    EXPECT_EQ(headerFooterLines(without), std::vector<std::string>(even.begin(), even.begin() + 3));
}

TEST(ImportSections, HeaderContentStaysInItsPart) {
    // A header paragraph naming its own header in a w:sectPr opens no section; a table is
    // flattened, nested tables included; a text box stays behind its anchor inside the header.
    const std::string header =
        "<w:p><w:pPr><w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr></w:pPr><w:r><w:t>h1</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc>" + paragraph("c1") +
        "<w:tbl><w:tr><w:tc>" + paragraph("c2") + "</w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>ancla</w:t></w:r><w:r><w:drawing><wp:anchor><wp:extent cx=\"1\" cy=\"1\"/><a:graphic><a:graphicData>"
        "<wps:wsp><wps:txbx><w:txbxContent>" + paragraph("caja") +
        "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    // The header's own w:sectPr names rH, the very part being read. Following that reference would
    // read the part again from within itself.
    const Imported in = importBody(paragraph("cuerpo") + "<w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr>",
                                   headerParts(header));
    ASSERT_EQ(in.error, "");
    EXPECT_EQ(in.doc["sections"].size(), 1u);
    // The order is that of the header's content: the outer cell's paragraph, then the nested
    // cell's, then the anchor paragraph and the text of its box. All five carry the section and
    // variant of the reference that brought them in.
    EXPECT_EQ(headerFooterLines(in),
              (std::vector<std::string>{"sec1|header|default|h1", "sec1|header|default|c1", "sec1|header|default|c2",
                                        "sec1|header|default|ancla", "sec1|header|default|caja"}));
    // The count is one body paragraph plus the five header blocks listed above, so a header block
    // stored a second time without its "hf" mark would show up here.
    EXPECT_EQ(in.doc["body"].size(), 6u) << "nothing of the header reached the body";
    EXPECT_TRUE(in.hasWarning("Tablas en encabezados o pies aplanadas en p\u00E1rrafos"));
    EXPECT_TRUE(in.idsUnique());
}

TEST(ImportSections, FlattenedHeaderCellsKeepTheirFill) {
    // White text on a dark cell stays readable once its table is gone: each paragraph takes the
    // fill of the innermost filled cell around it, unless it has a shading of its own.
    const auto cell = [](const std::string& tcPr, const std::string& content) {
        // The w:tcPr is written even when it is empty, so the cells without a fill differ from the
        // others only in the shading.
        return "<w:tc><w:tcPr>" + tcPr + "</w:tcPr>" + content + "</w:tc>";
    };
    const std::string dark = "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"000066\"/>";
    const std::string header =
        "<w:tbl><w:tr>" +
        cell(dark, paragraph("banner") + "<w:tbl><w:tr>" + cell("", paragraph("anidado")) +
                       cell("<w:shd w:fill=\"00FF00\"/>", paragraph("verde")) + "</w:tr></w:tbl>" +
                       "<w:p><w:pPr><w:shd w:fill=\"FF0000\"/></w:pPr><w:r><w:t>propio</w:t></w:r></w:p>") +
        cell("<w:shd w:fill=\"auto\"/>", paragraph("valor")) + cell("", paragraph("suelto")) +
        "</w:tr></w:tbl>" + paragraph("fuera");
    const Imported in = importBody(paragraph("cuerpo") + "<w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr>",
                                   headerParts(header));
    ASSERT_EQ(in.error, "");
    std::vector<std::string> shadings;
    // The dumped shading keeps its quotes when it is a color, which sets a real value apart from a
    // plain null.
    for (const Json& block : in.blocksWith("hf"))
        shadings.push_back(textOf(block) + "|" + block["para"]["shading"].dump());
    // The unfilled nested cell passes on the outer 000066 to "anidado", "verde" takes the nearer
    // 00FF00, and "propio" keeps its own FF0000. A fill of "auto" counts as no fill, so "valor"
    // gets null just like "suelto". The paragraph after the table gets null too, so the fill ends
    // with its cell.
    EXPECT_EQ(shadings, (std::vector<std::string>{"banner|\"#000066\"", "anidado|\"#000066\"", "verde|\"#00FF00\"",
                                                  "propio|\"#FF0000\"", "valor|null", "suelto|null", "fuera|null"}));
    EXPECT_TRUE(in.hasWarning("Tablas en encabezados o pies aplanadas en p\u00E1rrafos"));
}

TEST(ImportSections, HeaderBookmarksMarkTheirParagraphs) {
    // The start and end stand side by side, so the bookmark covers no text and marks a single
    // position.
    const std::string mark = "<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:bookmarkEnd w:id=\"1\"/>";
    struct Case { std::string header; std::string place; };
    // A mark between two paragraphs belongs to the start of the next one, hence h2@0. Only when no
    // paragraph follows does it go back to the end of the last one, at offset 2 for "h1" and 3 for
    // "abc".
    const std::vector<Case> cases = {
        // After the part's last paragraph: the end of that paragraph's text.
        {paragraph("h1") + mark, "h1@2"},
        {paragraph("h1") + paragraph("abc") + mark, "abc@3"},
        {paragraph("h1") + mark + paragraph("h2"), "h2@0"},
        {"<w:p><w:r><w:t>h1</w:t></w:r>" + mark + "</w:p>", "h1@2"},
    };
    for (const Case& c : cases) {
        const Imported in = importBody(paragraph("cuerpo") + "<w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr>",
                                       headerParts(c.header));
        ASSERT_EQ(in.doc["bookmarks"].size(), 1u) << c.header;
        const Json& bookmark = in.doc["bookmarks"].at(0);
        std::string place;
        // Only header and footer blocks are searched. If the bookmark pointed at the body
        // paragraph or at an unknown id, the place would stay empty and the check would fail.
        for (const Json& block : in.blocksWith("hf"))
            if (block["id"] == bookmark["blockId"]) place = textOf(block) + "@" + std::to_string(bookmark["offset"].asInt());
        EXPECT_EQ(place, c.place) << c.header;
    }
}

TEST(ImportSections, BrokenReferencesWarn) {
    // The two references fail at different steps. The id "nada" has no relationship, while rF has
    // one but its footer part is not in the package, because only the relationships are supplied
    // here.
    const Imported in = importBody(
        paragraph("x") + "<w:sectPr><w:headerReference r:id=\"nada\"/><w:footerReference r:id=\"rF\"/></w:sectPr>",
        {{"word/_rels/document.xml.rels", kHeaderRels}});
    EXPECT_EQ(in.warnings, (std::vector<std::string>{"Encabezado o pie con relaci\u00F3n ausente: descartado",
                                                     "Encabezado o pie ilegible: descartado"}));
    EXPECT_TRUE(in.blocksWith("hf").empty());
}

} // namespace
} // namespace nolvar::docx
