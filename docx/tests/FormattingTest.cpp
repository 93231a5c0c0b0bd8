#include "DocxFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace nolvar::docx {
namespace {

using namespace test;

const char* kThemeHead = R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements>)";

std::string themeXml(const std::string& colors, const std::string& fonts) {
    return std::string(kThemeHead) + "<a:clrScheme name=\"x\">" + colors + "</a:clrScheme><a:fontScheme name=\"f\">" + fonts +
           "</a:fontScheme></a:themeElements></a:theme>";
}

const std::string kUnset = "(none)";
std::string orNone(const std::optional<std::string>& value) { return value.value_or(kUnset); }

TEST(ThemeSettings, ColorsFontsAndTheirLookups) {
    ReadBody doc("<w:sectPr/>", {{"word/theme/theme1.xml",
                                  themeXml("<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
                                           "<a:lt1><a:sysClr val=\"window\" lastClr=\"zz\"/></a:lt1>"
                                           "<a:accent1><a:srgbClr val=\"1f4e79\"/></a:accent1>"
                                           "<a:hlink><a:srgbClr val=\"0000FF\"><a:lumMod val=\"5\"/></a:srgbClr></a:hlink>",
                                           "<a:majorFont><a:latin typeface=\" Cambria \"/></a:majorFont>"
                                           "<a:minorFont><a:latin typeface=\"\"/></a:minorFont>")}});
    DocxImporter& importer = *doc.importer;
    EXPECT_EQ(importer.theme.dump(),
              R"({"majorFont":"Cambria","minorFont":"Aptos","colors":{"accent1":"1F4E79","accent2":"C55A11",)"
              R"("accent3":"548235","accent4":"7030A0","accent5":"C00000","accent6":"1F4E79","dk1":"000000","hlink":"0000FF"}})");
    struct Color { const char* name; std::string color; };
    for (const Color& c : std::vector<Color>{{"accent1", "#1F4E79"}, {"text1", "#000000"}, {"dk1", "#000000"},
                                             {"background1", kUnset}, {"hyperlink", "#0000FF"}, {"", kUnset}}) {
        const std::string_view name = c.name;
        EXPECT_EQ(orNone(importer.themeColor(&name)), c.color) << c.name;
    }
    EXPECT_EQ(importer.themeColor(nullptr), std::nullopt);
    struct Font { const char* name; std::string font; };
    for (const Font& f : std::vector<Font>{{"majorHAnsi", "Cambria"}, {"major", "Cambria"}, {"maj", "Aptos"},
                                           {"minorHAnsi", "Aptos"}, {"", kUnset}}) {
        const std::string_view name = f.name;
        EXPECT_EQ(orNone(importer.themeFont(&name)), f.font) << f.name;
    }
}

TEST(ThemeSettings, DefaultThemeRelationshipAndSettings) {
    {
        ReadBody doc("<w:sectPr/>");
        const std::string_view text1 = "text1", accent1 = "accent1";
        EXPECT_EQ(doc.importer->themeColor(&text1), std::nullopt);
        EXPECT_EQ(doc.importer->themeColor(&accent1), std::optional<std::string>("#2F5496"));
        EXPECT_FALSE(doc.importer->evenAndOddHeaders);
    }
    {
        const std::string settings = R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                                     "<w:evenAndOddHeaders w:val=\"false\"/><w:evenAndOddHeaders/></w:settings>";
        ReadBody doc("<w:sectPr/>",
                     {{"word/_rels/document.xml.rels",
                       relationshipsXml(R"(<Relationship Id="rId2" Type="x/theme" Target="theme/theme1.xml"/>)"
                                        R"(<Relationship Id="rId10" Type="x/theme" Target="theme/theme2.xml"/>)")},
                      {"word/theme/theme2.xml", themeXml("", "<a:minorFont><a:latin typeface=\"Calibri\"/></a:minorFont>")},
                      {"word/settings.xml", settings}});
        EXPECT_EQ(doc.importer->theme["minorFont"], Json("Calibri"));
        EXPECT_TRUE(doc.importer->evenAndOddHeaders);
    }
}

// The "char" of the one text run of a paragraph whose run has these properties.
struct RunResult {
    std::string props;
    std::vector<std::string> warnings;
};
RunResult runProps(const std::string& rPr, const std::string& styles = "") {
    Parts extra;
    if (!styles.empty()) extra.push_back({"word/styles.xml", stylesXml(styles)});
    ReadBody doc("<w:p><w:r><w:rPr>" + rPr + "</w:rPr><w:t>x</w:t></w:r></w:p><w:sectPr/>", extra);
    return {doc.runs().at(0)["char"].dump(), doc.warnings()};
}

TEST(RunProperties, PropertiesTable) {
    struct Case { std::string rPr; std::string props; };
    for (const Case& c : std::vector<Case>{
             {"<w:b/><w:i w:val=\"0\"/><w:caps w:val=\"true\"/><w:smallCaps w:val=\"off\"/><w:strike/>",
              R"({"bold":true,"italic":false,"allCaps":true,"smallCaps":false,"strike":true})"},
             {"<w:sz w:val=\"21\"/><w:szCs w:val=\"40\"/>", R"({"size":10.5})"},
             {"<w:sz w:val=\"0\"/><w:spacing w:val=\"0\"/>", "null"},
             {"<w:spacing w:val=\"-15\"/>", R"({"spacing":-15})"},
             {"<w:color w:val=\"FF0000\" w:themeColor=\"accent1\"/>", R"({"color":"#FF0000"})"},
             {"<w:color w:val=\"auto\" w:themeColor=\"accent1\"/>", R"({"color":"#2F5496"})"},
             {"<w:color w:val=\"auto\"/>", R"({"color":"auto"})"},
             {"<w:color w:val=\"zz\" w:themeColor=\"text1\"/>", "null"},
             {"<w:rFonts w:ascii=\"\" w:hAnsi=\"Arial\" w:asciiTheme=\"minorHAnsi\"/>", R"({"font":"Aptos"})"},
             {"<w:rFonts w:hAnsi=\"Arial\" w:cs=\"Times\"/>", R"({"font":"Arial"})"},
             {"<w:rFonts w:eastAsia=\"MS Mincho\"/>", "null"},
             {"<w:highlight w:val=\"yellow\"/>", R"({"highlight":"#FFFF00"})"},
             {"<w:highlight w:val=\"none\"/>", R"({"highlight":null})"},
             {"<w:highlight w:val=\"yellow\"/><w:shd w:fill=\"00FF00\"/>", R"({"highlight":"#FFFF00"})"},
             {"<w:shd w:fill=\"00ff00\"/>", R"({"highlight":"#00FF00"})"},
             {"<w:shd w:fill=\"auto\"/>", "null"},
             {"<w:u/>", R"({"underline":"single"})"},
             {"<w:u w:val=\"\"/>", R"({"underline":"none"})"},
             {"<w:u w:val=\"wave\" w:color=\"FF0000\"/><w:color w:val=\"C00000\"/>", R"({"underline":"single","color":"#C00000"})"},
             {"<w:vertAlign w:val=\"superscript\"/>", R"({"sup":true,"sub":false})"},
             {"<w:vertAlign w:val=\"baseline\"/>", R"({"sup":false,"sub":false})"},
             {"<w:dstrike w:val=\"false\"/>", "null"},
             // Complex-script values count only on a run drawn as complex script, and only where
             // the run gives them.
             {"<w:bCs/><w:iCs/><w:szCs w:val=\"40\"/>", "null"},
             {"<w:bCs/><w:iCs/><w:szCs w:val=\"40\"/><w:rtl/>", R"({"bold":true,"italic":true,"size":20})"},
             {"<w:rtl/><w:b/><w:bCs w:val=\"0\"/><w:i/><w:sz w:val=\"24\"/>",
              R"({"bold":false,"italic":false,"size":12})"},
             {"<w:cs/><w:bCs/><w:szCs w:val=\"0\"/><w:sz w:val=\"22\"/>", R"({"size":11,"bold":true})"},
             {"<w:rtl w:val=\"0\"/><w:bCs/>", "null"},
         })
        EXPECT_EQ(runProps(c.rPr).props, c.props) << c.rPr;
}

TEST(RunProperties, WarningsAndCharacterStyles) {
    const RunResult dstrike = runProps("<w:dstrike/><w:frob/><w:frob/>");
    EXPECT_EQ(dstrike.props, R"({"strike":true})");
    EXPECT_EQ(dstrike.warnings, (std::vector<std::string>{"Tachado doble degradado a tachado simple",
                                                          "Propiedad de car\u00E1cter <w:frob> no soportada: ignorada"}));

    const std::string styles =
        "<w:style w:type=\"character\" w:styleId=\"A\"><w:rPr><w:b/><w:color w:val=\"0000FF\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:rPr><w:i/></w:rPr></w:style>";
    EXPECT_EQ(runProps("<w:rStyle w:val=\"A\"/><w:color w:val=\"FF0000\"/>", styles).props,
              R"({"color":"#FF0000","bold":true})");
    EXPECT_EQ(runProps("<w:rStyle w:val=\"B\"/>", styles).props, R"({"italic":true,"bold":true,"color":"#0000FF"})");
    EXPECT_EQ(runProps("<w:rStyle w:val=\"Missing\"/>", styles).props, "null");
    // w:b "0" switches off what a bold style would give.
    EXPECT_EQ(runProps("<w:rStyle w:val=\"A\"/><w:b w:val=\"0\"/>", styles).props, R"({"bold":false,"color":"#0000FF"})");
}

// A run drawn as complex script (w:rtl, w:cs) takes w:szCs, w:bCs and w:iCs from the first of
// its own properties, its character style, its paragraph style and the document defaults that
// gives them, as a Latin run takes w:sz, w:b and w:i; a value that the Latin one already equals
// is not repeated on the run.
TEST(RunProperties, ComplexScriptThroughStylesAndDefaults) {
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults>"
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:rPr><w:szCs w:val=\"30\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Head\"><w:basedOn w:val=\"Normal\"/>"
        "<w:rPr><w:b/><w:sz w:val=\"32\"/><w:szCs w:val=\"40\"/><w:bCs w:val=\"0\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Same\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Arabic\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:rtl/></w:rPr></w:style>"
        "<w:style w:styleId=\"Alone\"><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"CharCs\"><w:rPr><w:iCs/><w:szCs w:val=\"44\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"CharBoth\"><w:basedOn w:val=\"CharCs\"/>"
        "<w:rPr><w:sz w:val=\"44\"/></w:rPr></w:style>";
    struct Case { const char* style; const char* rPr; const char* props; };
    std::vector<Case> cases;
    for (const Case& c : std::vector<Case>{
             // The paragraph style's complex size (Normal's 15 pt over the defaults' 12 pt).
             {"Normal", "<w:rtl/>", R"({"size":15})"},
             {"Normal", "<w:cs/>", R"({"size":15})"},
             {"Missing", "<w:rtl/>", R"({"size":15})"},
             // A Latin run keeps the Latin size, and so does one switched back from right to left.
             {"Normal", "", "null"},
             {"Normal", "<w:sz w:val=\"40\"/>", R"({"size":20})"},
             {"Normal", "<w:rtl w:val=\"0\"/>", "null"},
             // The run's own Latin size does not stand for its complex one; its own complex one wins.
             {"Normal", "<w:rtl/><w:sz w:val=\"40\"/>", R"({"size":15})"},
             {"Normal", "<w:rtl/><w:szCs w:val=\"36\"/>", R"({"size":18})"},
             // Bold and size from the style that gives the complex ones, over its Latin bold.
             {"Head", "<w:rtl/>", R"({"bold":false,"size":20})"},
             {"Head", "<w:rtl/><w:bCs/>", R"({"bold":true,"size":20})"},
             {"Head", "", "null"},
             // A character style's complex values come before the paragraph style's.
             {"Normal", "<w:rStyle w:val=\"CharCs\"/><w:rtl/>", R"({"italic":true,"size":22})"},
             {"Normal", "<w:rStyle w:val=\"CharCs\"/>", "null"},
             {"Normal", "<w:rStyle w:val=\"CharBoth\"/><w:rtl/>", R"({"size":22,"italic":true})"},
             {"Normal", "<w:rStyle w:val=\"CharBoth\"/>", R"({"size":22})"},
             // A paragraph style may mark its runs right to left, those without properties too.
             {"Arabic", nullptr, R"({"size":15})"},
             {"Arabic", "<w:rtl w:val=\"0\"/>", "null"},
             // Equal sizes add nothing; a style of its own chain stands on the document defaults.
             {"Same", "<w:rtl/>", "null"},
             {"Alone", "<w:rtl/>", R"({"size":12})"},
         }) {
        const std::string run = c.rPr ? "<w:r><w:rPr>" + std::string(c.rPr) + "</w:rPr><w:t>x</w:t></w:r>"
                                      : "<w:r><w:t>x</w:t></w:r>";
        ReadBody doc("<w:p><w:pPr><w:pStyle w:val=\"" + std::string(c.style) + "\"/></w:pPr>" + run + "</w:p><w:sectPr/>",
                     {{"word/styles.xml", stylesXml(styles)}});
        EXPECT_EQ(doc.runs().at(0)["char"].dump(), c.props) << c.style << " " << (c.rPr ? c.rPr : "(no w:rPr)");
        cases.push_back(c);
    }
    // All of them in one document, twice over and the second time backwards: the same w:rPr in
    // paragraphs of other styles resolves as it does alone, whichever paragraph comes first.
    std::string body;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[pass == 0 ? i : cases.size() - 1 - i];
            body += "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(c.style) + "\"/></w:pPr>" +
                    (c.rPr ? "<w:r><w:rPr>" + std::string(c.rPr) + "</w:rPr><w:t>x</w:t></w:r>" : "<w:r><w:t>x</w:t></w:r>") +
                    "</w:p>";
        }
    ReadBody whole(body + "<w:sectPr/>", {{"word/styles.xml", stylesXml(styles)}});
    ASSERT_EQ(whole.blocks.size(), 2 * cases.size());
    for (std::size_t block = 0; block < whole.blocks.size(); ++block) {
        const std::size_t i = block < cases.size() ? block : 2 * cases.size() - 1 - block;
        EXPECT_EQ(whole.runs(block).at(0)["char"].dump(), cases[i].props)
            << "paragraph " << block << ": " << cases[i].style << " " << (cases[i].rPr ? cases[i].rPr : "(no w:rPr)");
    }
}

// The letters of complex scripts take the complex-script bold, italic and size by their script
// in a run marked neither right to left nor complex script, from wherever the run would take
// them if it were; the rest of its text keeps the Latin values. Spaces, digits and punctuation
// go with the letter before them in the paragraph.
TEST(RunProperties, ComplexScriptLettersTakeTheirValuesByTheirScript) {
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/><w:szCs w:val=\"28\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults>"
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:rPr><w:szCs w:val=\"30\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Head\"><w:basedOn w:val=\"Normal\"/>"
        "<w:rPr><w:b/><w:sz w:val=\"32\"/><w:szCs w:val=\"40\"/><w:bCs w:val=\"0\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Same\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Alone\"><w:rPr><w:sz w:val=\"26\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"CharCs\"><w:rPr><w:iCs/><w:szCs w:val=\"44\"/></w:rPr></w:style>";
    const std::string arabic = "\u0639\u0631\u0628\u064A", hebrew = "\u05E2\u05D1\u05E8\u05D9\u05EA";
    const std::string hindi = "\u0928\u092E\u0938\u094D\u0924\u0947", thai = "\u0E44\u0E17\u0E22";
    const std::string greek = "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1";
    struct Run { const char* rPr; std::string text; }; // no w:rPr when null
    struct Case { const char* style; std::vector<Run> runs; std::vector<std::string> pieces; };
    const std::string cs15 = R"({"size":15})";
    for (const Case& c : std::vector<Case>{
             // Normal's w:szCs, over the document defaults', for a run with no properties or none
             // of its own.
             {"Normal", {{"", arabic}}, {arabic + " " + cs15}},
             {"Normal", {{nullptr, hebrew}}, {hebrew + " " + cs15}},
             {"Normal", {{"", "abc " + arabic + " def"}}, {"abc  null", arabic + "  " + cs15, "def null"}},
             // The run's own w:szCs; its own w:sz stays with its Latin letters.
             {"Normal", {{"<w:szCs w:val=\"36\"/>", "abc " + arabic}}, {"abc  null", arabic + R"( {"size":18})"}},
             {"Normal", {{"<w:sz w:val=\"40\"/>", "abc " + arabic}}, {R"(abc  {"size":20})", arabic + " " + cs15}},
             // A character style's, then a paragraph style's over its Latin bold, then the
             // document defaults' under a style of its own chain.
             {"Normal", {{"<w:rStyle w:val=\"CharCs\"/>", "abc " + hebrew}},
              {"abc  null", hebrew + R"( {"italic":true,"size":22})"}},
             {"Head", {{"", "abc " + arabic}}, {"abc  null", arabic + R"( {"bold":false,"size":20})"}},
             {"Alone", {{nullptr, arabic}}, {arabic + R"( {"size":14})"}},
             // Equal values cut nothing.
             {"Same", {{"", "abc " + arabic}}, {"abc " + arabic + " null"}},
             // A run marked right to left or complex script takes them whole, as before; one
             // switched back is cut by its letters.
             {"Normal", {{"<w:rtl/>", "abc " + arabic}}, {"abc " + arabic + " " + cs15}},
             {"Normal", {{"<w:cs/>", "abc " + arabic}}, {"abc " + arabic + " " + cs15}},
             {"Normal", {{"<w:rtl w:val=\"0\"/>", "abc " + arabic}}, {"abc  null", arabic + " " + cs15}},
             // The complex scripts of South and South-East Asia count; Greek does not.
             {"Normal", {{"", hindi + " " + thai + " " + greek}}, {hindi + " " + thai + "  " + cs15, greek + " null"}},
             // Neutral characters go with the letter before them in the paragraph, the next run's
             // too; before the paragraph's first letter they keep the Latin values.
             {"Normal", {{"", "12 (" + arabic + "). x"}}, {"12 ( null", arabic + ").  " + cs15, "x null"}},
             {"Normal", {{"", arabic}, {nullptr, " - 3 "}, {"", "x"}}, {arabic + " " + cs15, " - 3  " + cs15, "x null"}},
             {"Normal", {{"<w:rtl/>", "x"}, {"", " 3 " + arabic}}, {"x " + cs15, " 3  null", arabic + " " + cs15}},
         }) {
        std::string runs;
        for (const Run& run : c.runs)
            runs += std::string("<w:r>") + (run.rPr ? "<w:rPr>" + std::string(run.rPr) + "</w:rPr>" : "") +
                    "<w:t xml:space=\"preserve\">" + run.text + "</w:t></w:r>";
        ReadBody doc("<w:p><w:pPr><w:pStyle w:val=\"" + std::string(c.style) + "\"/></w:pPr>" + runs + "</w:p><w:sectPr/>",
                     {{"word/styles.xml", stylesXml(styles)}});
        std::vector<std::string> pieces;
        const Json read = doc.runs();
        for (const Json& run : read.arrayRef()) pieces.push_back(run["text"].asString() + " " + run["char"].dump());
        EXPECT_EQ(pieces, c.pieces) << c.style << " " << c.runs.front().text;
    }
}

// Complex-script bold and italic are switches of their own: letters of complex scripts take
// only w:bCs and w:iCs, from the run, its character style, its paragraph style or the document
// defaults, and are regular and upright where none gives them, whatever w:b and w:i say; the
// Latin letters of the same runs keep w:b and w:i.
TEST(RunProperties, ComplexScriptLettersTakeBoldAndItalicOnlyFromTheirOwnSwitches) {
    const std::string arabic = "\u0645\u062F\u0631\u0633\u0629";
    const std::string styles =
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:styleId=\"LatinBold\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:i/></w:rPr></w:style>"
        "<w:style w:styleId=\"BothBold\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:bCs/></w:rPr></w:style>"
        "<w:style w:styleId=\"CsBold\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:bCs/><w:iCs/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"CharB\"><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"CharBCs\"><w:rPr><w:bCs/></w:rPr></w:style>";
    const std::string latinDefaults = "<w:docDefaults><w:rPrDefault><w:rPr><w:b/><w:i/></w:rPr></w:rPrDefault></w:docDefaults>";
    const std::string bothDefaults =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:b/><w:bCs/></w:rPr></w:rPrDefault></w:docDefaults>";
    struct Case { std::string defaults; const char* style; const char* rPr; std::vector<std::string> pieces; };
    const std::string regular = arabic + R"( {"bold":false})", upright = arabic + R"( {"italic":false})";
    const std::string neither = arabic + R"( {"bold":false,"italic":false})";
    for (const Case& c : std::vector<Case>{
             // The run's own switches.
             {"", "Normal", "<w:b/>", {R"(abc  {"bold":true})", regular}},
             {"", "Normal", "<w:i/>", {R"(abc  {"italic":true})", upright}},
             {"", "Normal", "<w:b/><w:i/>", {R"(abc  {"bold":true,"italic":true})", neither}},
             {"", "Normal", "<w:b/><w:bCs/>", {"abc " + arabic + R"( {"bold":true})"}},
             {"", "Normal", "<w:i/><w:iCs/>", {"abc " + arabic + R"( {"italic":true})"}},
             {"", "Normal", "<w:b/><w:bCs w:val=\"0\"/>", {R"(abc  {"bold":true})", regular}},
             {"", "Normal", "<w:bCs/>", {"abc  null", arabic + R"( {"bold":true})"}},
             {"", "Normal", "<w:iCs/><w:b/>", {R"(abc  {"bold":true})", arabic + R"( {"bold":false,"italic":true})"}},
             // A run marked right to left is complex script throughout.
             {"", "Normal", "<w:rtl/><w:b/>", {"abc " + arabic + R"( {"bold":false})"}},
             // Character styles.
             {"", "Normal", "<w:rStyle w:val=\"CharB\"/>", {R"(abc  {"bold":true})", regular}},
             {"", "Normal", "<w:rStyle w:val=\"CharBCs\"/><w:b/>", {"abc " + arabic + R"( {"bold":true})"}},
             // Paragraph styles.
             {"", "LatinBold", "", {"abc  null", neither}},
             {"", "LatinBold", nullptr, {"abc  null", neither}},
             {"", "BothBold", "", {"abc " + arabic + " null"}},
             {"", "CsBold", "", {"abc  null", arabic + R"( {"bold":true,"italic":true})"}},
             {"", "CsBold", "<w:b/>", {R"(abc  {"bold":true})", arabic + R"( {"bold":true,"italic":true})"}},
             // The document defaults.
             {latinDefaults, "Normal", "", {"abc  null", neither}},
             {bothDefaults, "Normal", "", {"abc " + arabic + " null"}},
             // Text without complex-script letters is not cut.
             {latinDefaults, "Normal", "<w:b/>", {}},
         }) {
        const std::string text = c.pieces.empty() ? "abc def" : "abc " + arabic;
        const std::string run = c.rPr ? "<w:r><w:rPr>" + std::string(c.rPr) + "</w:rPr><w:t xml:space=\"preserve\">" +
                                            text + "</w:t></w:r>"
                                      : "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
        ReadBody doc("<w:p><w:pPr><w:pStyle w:val=\"" + std::string(c.style) + "\"/></w:pPr>" + run + "</w:p><w:sectPr/>",
                     {{"word/styles.xml", stylesXml(c.defaults + styles)}});
        std::vector<std::string> pieces;
        const Json runs = doc.runs();
        for (const Json& read : runs.arrayRef()) pieces.push_back(read["text"].asString() + " " + read["char"].dump());
        const std::vector<std::string> expected =
            c.pieces.empty() ? std::vector<std::string>{R"(abc def {"bold":true})"} : c.pieces;
        EXPECT_EQ(pieces, expected) << c.style << " " << (c.rPr ? c.rPr : "(no w:rPr)") << " " << c.defaults;
    }
}

TEST(Styles, LocalisedIdsAreRemappedEverywhere) {
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:styleId=\"Ttulo1\"><w:name w:val=\"heading 1\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Sub\"><w:name w:val=\"Mine\"/><w:basedOn w:val=\"Ttulo1\"/>"
        "<w:next w:val=\"Ttulo1\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Ttulo2\"><w:name w:val=\"  Heading 2 \"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Titre3\"><w:name w:val=\"heading 3\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading3\"><w:name w:val=\"Other\"/></w:style>";
    ReadBody doc("<w:p><w:pPr><w:pStyle w:val=\"Ttulo1\"/></w:pPr></w:p><w:sectPr/>", {{"word/styles.xml", stylesXml(styles)}});
    std::vector<std::string> summary;
    for (const Json& style : doc.importer->styles.arrayRef())
        summary.push_back(style["id"].asString() + "/" + style["name"].asString() + "/" + style["basedOn"].dump() + "/" +
                          style["next"].dump());
    EXPECT_EQ(summary, (std::vector<std::string>{"Normal/Normal/null/\"Normal\"", "Heading1/heading 1/null/null", "Sub/Mine/\"Heading1\"/\"Heading1\"",
                                                 "Heading2/  Heading 2 /null/null", "Titre3/heading 3/null/null",
                                                 "Heading3/Other/null/null"}));
    EXPECT_EQ(doc.blocks.at(0)["style"], Json("Heading1"));
}

TEST(Styles, NormalTakesTheDefaults) {
    {
        ReadBody doc("<w:sectPr/>");
        EXPECT_EQ(doc.importer->styles.dump(),
                  R"([{"id":"Normal","name":"Normal","type":"paragraph","basedOn":null,"next":"Normal",)"
                  R"("char":{"size":10,"font":"Aptos"},"para":{"line":240,"before":0,"after":0}}])");
    }
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"\"/><w:basedOn w:val=\"X\"/><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"DefaultParagraphFont\"/>"
        "<w:style w:type=\"character\" w:styleId=\"Link\"><w:basedOn w:val=\"DefaultParagraphFont\"/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Grid\"/><w:style w:type=\"numbering\" w:styleId=\"List\"/><w:style/>";
    ReadBody doc("<w:sectPr/>", {{"word/styles.xml", stylesXml(styles)}});
    EXPECT_EQ(doc.importer->styles.dump(),
              R"([{"id":"Normal","name":"Normal","type":"paragraph","basedOn":null,"next":null,)"
              R"("char":{"size":12,"font":"Calibri"},"para":{"after":160,"line":259,"before":0}},)"
              R"({"id":"Link","name":"Link","type":"character","basedOn":null,"next":null,"char":{},"para":{}}])");
}

TEST(Styles, ParagraphStylesOfTheirOwnChainTakeTheDocumentDefaults) {
    // Word lays the document defaults under every style; in the model only a chain that reaches
    // "Normal" gets them, so a style that starts its own chain carries them itself.
    const std::string styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Courier New\"/><w:sz w:val=\"32\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:styleId=\"NoSpacing\"><w:name w:val=\"No Spacing\"/><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:style>"
        "<w:style w:styleId=\"Author\"><w:basedOn w:val=\"Missing\"/><w:rPr><w:sz w:val=\"20\"/></w:rPr></w:style>"
        "<w:style w:styleId=\"Body\"><w:basedOn w:val=\"Normal\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:rPr><w:b/></w:rPr></w:style>";
    ReadBody doc("<w:sectPr/>", {{"word/styles.xml", stylesXml(styles)}});
    std::map<std::string, std::string> props;
    for (const Json& style : doc.importer->styles.arrayRef())
        props[style["id"].stringRef()] = style["char"].dump() + " " + style["para"].dump();
    const std::map<std::string, std::string> expected{
        {"Normal", R"({"font":"Courier New","size":16} {"after":200,"line":240,"before":0})"},
        {"NoSpacing", R"({"font":"Courier New","size":16} {"after":0})"},
        {"Author", R"({"size":10,"font":"Courier New"} {"after":200})"},
        // Reaches "Normal", which already has them; a character style would override the
        // paragraph's own format with them.
        {"Body", R"({"bold":true} {})"},
        {"Strong", R"({"bold":true} {})"},
    };
    EXPECT_EQ(props, expected);
}

TEST(Styles, CharacterStyleChainsAndCycles) {
    const std::string styles =
        "<w:style w:type=\"character\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:styleId=\"P\"><w:rPr><w:caps/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"C\"><w:basedOn w:val=\"P\"/></w:style>";
    ReadBody doc("<w:sectPr/>", {{"word/styles.xml", stylesXml(styles)}});
    EXPECT_EQ(doc.importer->characterStyleProps.at("A").dump(), R"({"bold":true,"italic":true})");
    EXPECT_EQ(doc.importer->characterStyleProps.at("B").dump(), R"({"italic":true,"bold":true})");
    EXPECT_EQ(doc.importer->characterStyleProps.at("C").dump(), R"({"allCaps":true})");
}

} // namespace
} // namespace nolvar::docx
