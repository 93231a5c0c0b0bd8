/*
 * Checks the HTML written for single paragraphs, mostly by comparing exact strings, so that an
 * extra or reordered declaration fails. Tests build blocks by hand from JSON props, pass them to a
 * new HtmlWriter and read its out text; some call paragraphCss, borderCss or charCss directly, and
 * two send a whole document through exportHtml and inspect the page. The later tests cover the
 * looks a writer keeps between paragraphs: first the keys that decide when two sources are one
 * look, then that a writer shared by many paragraphs gives the same text as a new one for each.
 */
#include "io/HtmlWriter.h"

#include "HtmlPageCheck.h"
#include "io/HtmlExport.h"
#include "model/Build.h"
#include "model/Styles.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace nolvar::io {
namespace {

using core::Json;

// The paragraph and character declarations of an unstyled paragraph of a new document.
const std::string kPlainCss = "margin:0px 0px 10.67px 0px;line-height:1.15;font-family:'Aptos', sans-serif;"
                              "font-size:14.67px;font-weight:normal;font-style:normal;text-decoration:none;";

model::Inline textRun(std::u16string text, Json props = Json()) { return model::makeText(std::move(text), std::move(props)); }

// The code decides how the field is written, and the result is the text that shows: PAGE with the
// result 7 comes out as 7.
model::Inline fieldRun(std::string code, std::u16string result) {
    model::Inline run;
    run.kind = model::InlineKind::Field;
    run.t = "field";
    run.fieldCode = std::move(code);
    run.text = std::move(result);
    return run;
}

// The fixed id b1 is spelled out in the expected opening tags, so changing it breaks those
// strings. Null para props mean a paragraph with no settings of its own.
model::Block paragraph(std::vector<model::Inline> runs, Json para = Json()) {
    model::Block block;
    block.id = "b1";
    block.para = std::move(para);
    block.runs = std::move(runs);
    return block;
}

// Each call to paragraph builds a new HtmlWriter, so a look kept from one case cannot influence
// the next. The document is read at call time, so a test may add styles to it before writing.
struct Written {
    model::Document document = model::Document::createBlank("Doc.docx");
    std::string paragraph(const model::Block& block, bool listItem = false, std::string_view label = {}) {
        HtmlWriter writer(document, {});
        writer.writeParagraph(block, listItem, label);
        return writer.out;
    }
    // The content of a plain paragraph, between its opening and closing tags.
    std::string content(const model::Block& block) {
        // The first quote followed by a closing angle bracket ends the opening tag, because style
        // is the last attribute and quotes inside values are escaped. The last closing tag is then
        // the paragraph's own. This holds only outside a list: with listItem set, both searches
        // would find the li element instead.
        const std::string html = paragraph(block);
        const auto open = html.find("\">");
        const auto close = html.rfind("</");
        return html.substr(open + 2, close - open - 2);
    }
};

TEST(HtmlParagraphs, PlainParagraphCarriesItsWholeFormat) {
    Written w;
    EXPECT_EQ(w.paragraph(paragraph({textRun(u"hello")})), "<p id=\"b1\" style=\"" + kPlainCss + "\">hello</p>\n");
    // With nothing to show, the paragraph gets a br, since an HTML paragraph without content would
    // collapse to no line at all.
    EXPECT_EQ(w.paragraph(paragraph({})), "<p id=\"b1\" style=\"" + kPlainCss + "\"><br></p>\n");
    // A run marked del is left out of the page, so whether a paragraph is empty depends on what is
    // written, not on how many runs it has.
    EXPECT_EQ(w.paragraph(paragraph({textRun(u"gone", Json::object({{"del", Json::object({{"a", "Ana"}})}}))})),
              "<p id=\"b1\" style=\"" + kPlainCss + "\"><br></p>\n");
}

TEST(HtmlParagraphs, ListItemTakesTheIndentAndTheLabel) {
    Written w;
    // Indents are in twips, 15 to a pixel: left 720 gives 48px and first -360 gives -24px. In a
    // list the li element carries both and the paragraph's own left margin becomes 0; otherwise
    // the indent would count twice.
    const model::Block block = paragraph({textRun(u"hello")}, Json::object({{"left", 720}, {"first", -360}}));
    EXPECT_EQ(w.paragraph(block, true, "1. "),
              "<li style=\"margin-left:48px;text-indent:-24px\"><p id=\"b1\" style=\"margin:0px 0px 10.67px 0;"
              "line-height:1.15;font-family:'Aptos', sans-serif;font-size:14.67px;font-weight:normal;"
              "font-style:normal;text-decoration:none;\"><span class=\"label\">1. </span>hello</p></li>\n");
    // An empty label writes no label span, while the li element still states both indents, as 0px.
    EXPECT_EQ(w.paragraph(paragraph({}), true, ""),
              "<li style=\"margin-left:0px;text-indent:0px\"><p id=\"b1\" style=\"margin:0px 0px 10.67px 0;"
              "line-height:1.15;font-family:'Aptos', sans-serif;font-size:14.67px;font-weight:normal;"
              "font-style:normal;text-decoration:none;\"><br></p></li>\n");
    EXPECT_EQ(w.content(paragraph({}, Json())), "<br>");
    // A label is written outside a list too and is escaped like text. It counts as content, so
    // this paragraph without runs gets no br.
    const std::string labelled = w.paragraph(paragraph({}), false, "<a> & ");
    EXPECT_NE(labelled.find("\"><span class=\"label\">&lt;a&gt; &amp; </span></p>\n"), std::string::npos) << labelled;
}

TEST(HtmlParagraphs, ElementFollowsHeadingAndTitleStyles) {
    struct Case {
        std::optional<std::string> style;
        bool listItem;
        std::string element;
    };
    // HTML stops at h6, so Heading7 and Heading9 fall back to p. So do a bare Heading and the
    // lower-case heading1, because the match is exact. Inside a list item, headings and titles
    // become p as well.
    const Case cases[] = {
        {"Heading1", false, "<h1 "}, {"Heading2", false, "<h2 "}, {"Heading6", false, "<h6 "},
        {"Heading7", false, "<p "},  {"Heading9", false, "<p "},  {"Heading", false, "<p "},
        {"Titulo", false, "<h1 "},   {"Title", false, "<h1 "},    {"Subtitulo", false, "<p "},
        {std::nullopt, false, "<p "}, {"", false, "<p "},         {"heading1", false, "<p "},
        {"Heading1", true, "<li style=\"margin-left:0px;text-indent:0px\"><p "},
        {"Titulo", true, "<li style=\"margin-left:0px;text-indent:0px\"><p "},
    };
    Written w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style.value_or("(none)") + (c.listItem ? " in a list" : ""));
        model::Block block = paragraph({textRun(u"x")});
        block.style = c.style;
        const std::string html = w.paragraph(block, c.listItem);
        // Only the start and the end are compared, because the declarations between them can vary
        // with the style under test.
        EXPECT_EQ(html.substr(0, c.element.size()), c.element);
        // Takes the innermost element's name from the expected prefix: in a list item the last
        // opening bracket belongs to p, not to li. The 2 stands for that bracket and the trailing
        // space, so the four characters of the h1 prefix leave h1.
        const std::string name = c.element.substr(c.element.rfind('<') + 1, c.element.size() - c.element.rfind('<') - 2);
        EXPECT_TRUE(html.ends_with("x</" + name + (c.listItem ? "></li>\n" : ">\n"))) << html;
    }
}

TEST(HtmlParagraphs, ParagraphDeclarations) {
    struct Case {
        Json para;
        bool listItem;
        std::string css;
    };
    const auto obj = [](const std::vector<Json::Member>& members) { return Json::object(members); };
    // Margins run top, right, bottom, left at 15 twips to a pixel: before 240 gives 16px, right
    // 720 gives 48px, left 1440 gives 96px. A plain line value counts in 240ths, so 360 gives 1.5
    // and 250 gives 1.04 after rounding. With exact it is a length, 360 giving 24px; with atLeast,
    // 300 gives 20px as the lower bound in max. Borders come out top, left, bottom, right,
    // whatever the order of the members.
    const Case cases[] = {
        {obj({}), false, "margin:0px 0px 10.67px 0px;line-height:1.15;"},
        {obj({{"align", "center"}, {"line", 240}}), false, "text-align:center;margin:0px 0px 10.67px 0px;line-height:1;"},
        {obj({{"align", "both"}, {"line", 360}}), false, "text-align:both;margin:0px 0px 10.67px 0px;line-height:1.5;"},
        {obj({{"line", 360}, {"lineRule", "exact"}}), false, "margin:0px 0px 10.67px 0px;line-height:24px;"},
        {obj({{"line", 300}, {"lineRule", "atLeast"}}), false, "margin:0px 0px 10.67px 0px;line-height:max(20px,1.15);"},
        {obj({{"line", 250}}), false, "margin:0px 0px 10.67px 0px;line-height:1.04;"},
        {obj({{"before", 240}, {"after", 0}, {"left", 1440}, {"right", 720}, {"first", 360}}), false,
         "margin:16px 48px 0px 96px;text-indent:24px;line-height:1.15;"},
        {obj({{"left", 1440}, {"first", -360}}), true, "margin:0px 0px 10.67px 0;line-height:1.15;"},
        {obj({{"shading", "yellow"}, {"pageBreakBefore", true}}), false,
         "margin:0px 0px 10.67px 0px;line-height:1.15;background-color:#FFFF00;break-before:page;"},
        {obj({{"shading", "clear"}}), false, "margin:0px 0px 10.67px 0px;line-height:1.15;"},
        {obj({{"keepNext", true}, {"keepLines", true}, {"contextualSpacing", true}, {"outlineLvl", 1}}), false,
         "margin:0px 0px 10.67px 0px;line-height:1.15;"},
        {obj({{"borders", obj({{"right", obj({{"sz", 8}})},
                               {"bottom", obj({{"style", "double"}, {"sz", 12}, {"color", "red"}})},
                               {"top", obj({{"style", "dashSmallGap"}, {"sz", 0}, {"color", "auto"}})},
                               {"left", obj({{"style", "dotted"}, {"sz", 24}, {"color", "bogus"}})}})}}),
         false,
         "margin:0px 0px 10.67px 0px;line-height:1.15;border-top:1px dashed #000000;border-left:4px dotted #000000;"
         "border-bottom:2px double #FF0000;border-right:1.33px solid #000000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.para.dump());
        // No document or style takes part here, so the 10.67px and 1.15 that an empty object
        // yields are defaults of these two functions.
        EXPECT_EQ(paragraphCss(model::paraPropsFromJson(c.para), c.listItem), c.css);
    }
}

TEST(HtmlParagraphs, BorderLines) {
    // The first number is the width in eighths of a point, each a sixth of a pixel: 8 gives 1.33px
    // and 24 gives 4px. Widths below a pixel are raised to 1px, as with 4, which would be 0.67px,
    // and with 0. Line styles without a CSS counterpart take a near one: thick and wave become
    // solid, dotDash becomes dashed. The colours auto and none give black.
    const std::pair<model::Border, std::string> cases[] = {
        {{"single", 0, 0, "auto"}, "1px solid #000000"},
        {{"single", 4, 0, "auto"}, "1px solid #000000"},
        {{"thick", 8, 0, "00FF00"}, "1.33px solid #00FF00"},
        {{"double", 12, 0, "blue"}, "2px double #0000FF"},
        {{"dotted", 24, 0, "none"}, "4px dotted #000000"},
        {{"dashed", 6, 0, "#123456"}, "1px dashed #123456"},
        {{"dotDash", 16, 0, "auto"}, "2.67px dashed #000000"},
        {{"wave", 4, 3, "auto"}, "1px solid #000000"},
    };
    for (const auto& [border, css] : cases) {
        SCOPED_TRACE(css);
        EXPECT_EQ(borderCss(border), css);
    }
}

TEST(HtmlParagraphs, CharacterDeclarationsWholeAndAgainstABase) {
    const model::CharFormat plain;
    // Starts from a default CharFormat and lets the callback change it in place, so a case names
    // just the fields that matter to it.
    const auto with = [](auto change) {
        model::CharFormat format;
        change(format);
        return format;
    };
    struct Case {
        model::CharFormat format;
        // Null asks for the whole set of declarations; with a base, only differences from it are
        // written. Cases store addresses of locals of this test, so the bases must be named
        // variables that outlive the array, not temporaries.
        const model::CharFormat* base;
        std::string css;
    };
    const model::CharFormat red = with([](auto& f) { f.color = "red"; });
    const model::CharFormat capitals = with([](auto& f) { f.allCaps = true; f.smallCaps = true; });
    const model::CharFormat underlined = with([](auto& f) { f.underline = "single"; });
    // Colours are compared after they are resolved, so #FF0000 against red writes nothing. A
    // colour or highlight that is not recognised adds no declaration. An underline that is set but
    // empty still underlines. The fields sup, inserted and link add nothing here, because they
    // turn into elements around the text.
    const Case cases[] = {
        {plain, nullptr, "font-family:'Aptos', sans-serif;font-size:14.67px;font-weight:normal;font-style:normal;"
                         "text-decoration:none;"},
        {with([](auto& f) {
             // Points become pixels by 4/3, so size 12 gives 16px; spacing is in twips, so 20
             // gives 1.33px. The two kinds of capitals are separate CSS properties, so both are
             // declared when both are on.
             f.font = "Georgia"; f.size = 12; f.bold = true; f.italic = true; f.underline = "double"; f.strike = true;
             f.color = "#00ff00"; f.highlight = "yellow"; f.allCaps = true; f.smallCaps = true; f.spacing = 20;
         }),
         nullptr,
         "font-family:'Georgia', sans-serif;font-size:16px;font-weight:bold;font-style:italic;"
         "text-decoration:underline line-through;text-decoration-style:double;color:#00FF00;"
         "background-color:#FFFF00;text-transform:uppercase;font-variant:small-caps;letter-spacing:1.33px;"},
        {plain, &plain, ""},
        {with([](auto& f) { f.bold = true; }), &plain, "font-weight:bold;"},
        {with([](auto& f) { f.color = "auto"; }), &red, "color:inherit;"},
        {with([](auto& f) { f.color = "#FF0000"; }), &red, ""},
        {with([](auto& f) { f.color = "blue"; }), &red, "color:#0000FF;"},
        {with([](auto& f) { f.color = "not a colour"; }), nullptr,
         "font-family:'Aptos', sans-serif;font-size:14.67px;font-weight:normal;font-style:normal;text-decoration:none;"},
        {with([](auto& f) { f.underline = ""; }), &plain, "text-decoration:underline;"},
        {with([](auto& f) { f.underline = "dotted"; }), &plain, "text-decoration:underline;text-decoration-style:dotted;"},
        // The same decoration text: no declaration, so no style word either.
        {with([](auto& f) { f.underline = "double"; }), &underlined, ""},
        {plain, &underlined, "text-decoration:none;"},
        {with([](auto& f) { f.strike = true; }), &plain, "text-decoration:line-through;"},
        {plain, &capitals, ""},
        {with([](auto& f) { f.highlight = "none-such"; }), &plain, ""},
        {with([](auto& f) { f.spacing = -10; }), &plain, "letter-spacing:-0.67px;"},
        {with([](auto& f) { f.sup = true; f.inserted = true; f.link = "x"; }), &plain, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(charCss(c.format, c.base), c.css);
    }
}

TEST(HtmlParagraphs, RunsBecomeTextLinksAndMarks) {
    const Json link = Json::object({{"link", "https://a.example/?q=1&r=2"}});
    const Json linkWithTip = Json::object({{"link", "https://a.example/"}, {"linkTip", "Ir a \"A\""}});
    const Json inserted = Json::object({{"ins", Json::object({{"a", "Ana"}})}});
    // This run has no link of its own, so it would close the anchor between its two neighbours if
    // it were not skipped before links are compared.
    const Json deleted = Json::object({{"del", Json::object({{"a", "Ana"}})}});
    model::Inline pageBreak = model::makeBreak("page"), lineBreak = model::makeBreak("line");
    model::Inline math;
    math.kind = model::InlineKind::Math;
    math.t = "math";
    math.text = u"x<y";
    // An Unknown run writes nothing, not even its text, which leaves its paragraph as empty as one
    // without runs.
    model::Inline unknown;
    unknown.kind = model::InlineKind::Unknown;
    unknown.t = "shape";
    unknown.text = u"never";
    // Anchors follow the link and not the kind of run, so a break that carries the same link stays
    // inside the anchor opened by the text before it.
    model::Inline linkedBreak = model::makeBreak("line");
    linkedBreak.charProps = link;

    struct Case {
        const char* what;
        std::vector<model::Inline> runs;
        std::string content;
    };
    // Neighbouring runs share an anchor while their link stays the same. A note reference must
    // begin with exactly NOTEREF and one space; a leading space, lower case or a missing space
    // leaves an ordinary field that shows its result. All that follows that space is the id, so a
    // second space becomes part of it. Marks nest in a fixed order: sup or sub outside, then ins,
    // then the format span. When sup and sub are both set, sup is written.
    const Case cases[] = {
        {"escaping", {textRun(u"a<b>&\"c\" 'd'")}, "a&lt;b&gt;&amp;&quot;c&quot; 'd'"},
        {"bold run", {textRun(u"a"), textRun(u"b", Json::object({{"bold", true}}))},
         "a<span style=\"font-weight:bold;\">b</span>"},
        {"two runs, one anchor", {textRun(u"a", link), textRun(u"b", link)},
         "<a href=\"https://a.example/?q=1&amp;r=2\">ab</a>"},
        {"break inside the anchor", {textRun(u"a", link), linkedBreak, textRun(u"c")},
         "<a href=\"https://a.example/?q=1&amp;r=2\">a<br></a>c"},
        {"tip and a new target", {textRun(u"a", link), textRun(u"b", linkWithTip)},
         "<a href=\"https://a.example/?q=1&amp;r=2\">a</a><a href=\"https://a.example/\" title=\"Ir a &quot;A&quot;\">b</a>"},
        {"deleted runs leave the anchor open", {textRun(u"a", link), textRun(u"x", deleted), textRun(u"b", link)},
         "<a href=\"https://a.example/?q=1&amp;r=2\">ab</a>"},
        {"breaks", {textRun(u"a"), pageBreak, lineBreak}, "a<br class=\"page-break\"><br>"},
        {"tab", {model::makeTab()}, "<span class=\"tab\">\t</span>"},
        {"note reference", {fieldRun("NOTEREF fn1", u"1")}, "<sup><a class=\"note-ref\" href=\"#note-fn1\">1</a></sup>"},
        {"note id kept whole", {fieldRun("NOTEREF  a\"b ", u"2")},
         "<sup><a class=\"note-ref\" href=\"#note- a&quot;b \">2</a></sup>"},
        {"not a note reference", {fieldRun(" NOTEREF fn1", u"1"), fieldRun("noteref fn1", u"2"), fieldRun("NOTEREF", u"3")},
         "123"},
        {"other field", {fieldRun("PAGE", u"<7>")}, "&lt;7&gt;"},
        {"equation", {math}, "<span class=\"math\">x&lt;y</span>"},
        {"unknown run", {unknown}, ""},
        {"insertion", {textRun(u"n", inserted)}, "<ins>n</ins>"},
        {"superscript insertion with a format",
         {textRun(u"2", Json::object({{"sup", true}, {"bold", true}, {"ins", Json::object({{"a", "A"}})}}))},
         "<sup><ins><span style=\"font-weight:bold;\">2</span></ins></sup>"},
        {"subscript", {textRun(u"2", Json::object({{"sub", true}}))}, "<sub>2</sub>"},
        {"superscript wins", {textRun(u"2", Json::object({{"sub", true}, {"sup", true}}))}, "<sup>2</sup>"},
        {"marked tab", {[&] { auto tab = model::makeTab(); tab.charProps = inserted; return tab; }()},
         "<ins><span class=\"tab\">\t</span></ins>"},
    };
    Written w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expectation means the runs wrote nothing, and the paragraph then puts its br in
        // their place.
        EXPECT_EQ(w.content(paragraph(c.runs)), c.content.empty() ? "<br>" : c.content);
    }
}

TEST(HtmlParagraphs, RunsAgainstTheParagraphsOwnFormat) {
    Written w;
    // The last two arguments are the character props and the paragraph props, in that order.
    model::Style redStyle = model::makeStyle("Rojo", "Rojo", "paragraph", "Normal", "Normal",
                                             Json::object({{"color", "red"}, {"sup", true}}), Json::emptyObject());
    // The writer resolves the block's style from this document, so the style has to be added
    // before content is called.
    w.document.styles.push_back(redStyle);
    model::Block block = paragraph({textRun(u"a"), textRun(u"b", Json::object({{"color", "auto"}})),
                                    textRun(u"c", Json::object({{"sup", false}}))});
    block.style = "Rojo";
    // Runs are compared with the paragraph's resolved format, so a inherits the style's red
    // without a span. Setting sup to false in c changes no declaration, so c gets no span either.
    EXPECT_EQ(w.content(block), "a<span style=\"color:inherit;\">b</span>c");
}

TEST(HtmlParagraphs, ScriptLinksLoseTheirTarget) {
    Written w;
    // Browsers ignore a leading space and letter case when they read a URL scheme, so this target
    // would slip past a plain prefix comparison.
    const Json script = Json::object({{"link", " JavaScript:alert(1)"}, {"linkTip", "t"}});
    // Only the target is dropped: the anchor still opens to carry the tip, and it closes before b,
    // which has no link.
    EXPECT_EQ(w.content(paragraph({textRun(u"a", script), textRun(u"b")})), "<a title=\"t\">a</a>b");
    const model::Document& document = w.document;
    model::Document page = document;
    page.blocks = {paragraph({textRun(u"click", script)})};
    const std::string html = exportHtml(page).value();
    const Json report = test::inspectPage(html);
    // Counted on the inspected page rather than on the paragraph alone, so this also covers what
    // exportHtml writes around the block.
    EXPECT_EQ(report["hrefs"].size(), 0u) << html;
    test::expectPageShowsDocument(html, page);
}

TEST(HtmlParagraphs, HostileAlignmentCannotEscapeTheStyle) {
    const std::string hostile = "center\"><script>alert(1)</script><p style=\"x";
    model::Document document = model::Document::createBlank("Doc.docx");
    model::Block block = paragraph({textRun(u"texto")}, Json::object({{"align", hostile}}));
    document.blocks = {block};
    HtmlWriter writer(document, {});
    writer.writeParagraph(block, false, "");
    // Each character of the value that is not a letter or digit becomes a backslash, its hex code
    // and a space: 22 for the quote, 3c and 3e for the angle brackets. CSS takes the space as the
    // end of the escape; without it, 3e followed by the a of alert would be read as 3ea.
    EXPECT_EQ(writer.out, "<p id=\"b1\" style=\"text-align:center\\22 \\3e \\3c script\\3e alert\\28 1\\29 \\3c \\2f "
                          "script\\3e \\3c p\\20 style\\3d \\22 x;" + kPlainCss + "\">texto</p>\n");

    const std::string page = exportHtml(document).value();
    const Json report = test::inspectPage(page);
    // One block must give one p element. The value spells out a second one, which would be counted
    // if its quote ended the attribute.
    EXPECT_EQ(report["tags"]["p"].asNumber(0), 1);
    test::expectPageShowsDocument(page, document);
}

TEST(HtmlParagraphs, AttributeValuesAreEscaped) {
    Written w;
    // The semicolons are removed from the font name and each ampersand is escaped. Left as it is,
    // the reference &#39 would be turned back into a quote by the HTML parser, even without its
    // semicolon, and would end the CSS string early.
    model::Block block = paragraph({textRun(u"x", Json::object({{"font", "A&#39;;color:red;&#39;"}}))});
    block.id = "b\"1<";
    const std::string html = w.paragraph(block);
    EXPECT_TRUE(html.starts_with("<p id=\"b&quot;1&lt;\" style=\"")) << html;
    EXPECT_NE(html.find("<span style=\"font-family:'A&amp;#39color:red&amp;#39', sans-serif;\">x</span>"),
              std::string::npos)
        << html;
}

} // namespace
} // namespace nolvar::io

namespace nolvar::io {
namespace {

// Two sources are one look exactly when their keys are equal, and equal keys hash alike.
bool sameKey(std::string_view styleA, const Json& a, std::string_view styleB, const Json& b,
             std::string_view ignored = {}) {
    // LookSource is given the address of the props, so a and b must outlive it. The ignored member
    // is left out on both sides.
    const LookSource x{styleA, &a, ignored};
    const LookSource y{styleB, &b, ignored};
    const bool same = sameLook(x, y);
    EXPECT_EQ(same, sameLook(y, x));
    // Hashes are compared only when the keys are equal. Different keys may still hash alike, so
    // demanding different hashes could fail by chance.
    if (same) {
        EXPECT_EQ(lookHash(x), lookHash(y));
    }
    return same;
}

TEST(HtmlLooks, KeysDifferWheneverStyleOrPropsDiffer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::string styleA;
        Json a;
        std::string styleB;
        Json b;
    };
    // These pairs would merge in a key that lost types or boundaries: the number 1 and the text 1,
    // an array of ab against one of a and b, or Nor followed by mal against Normal followed by an
    // empty name. A false match would give one paragraph the look of another.
    const Case differ[] = {
        {"style", "Normal", Json::object({{"bold", true}}), "Cita", Json::object({{"bold", true}})},
        {"value", "Normal", Json::object({{"size", 12}}), "Normal", Json::object({{"size", 12.5}})},
        {"number and text", "Normal", Json::object({{"size", 1}}), "Normal", Json::object({{"size", "1"}})},
        {"number and bool", "Normal", Json::object({{"bold", 1}}), "Normal", Json::object({{"bold", true}})},
        {"NaN and null", "Normal", Json::object({{"size", nan}}), "Normal", Json::object({{"size", Json()}})},
        {"infinity and null", "Normal", Json::object({{"size", inf}}), "Normal", Json::object({{"size", Json()}})},
        {"empty object and null", "Normal", Json::object({{"del", Json::emptyObject()}}), "Normal",
         Json::object({{"del", Json()}})},
        {"split text", "Normal", Json(Json::Array{Json("ab")}), "Normal", Json(Json::Array{Json("a"), Json("b")})},
        {"nesting", "Normal", Json(Json::Array{Json(Json::Array{Json(1)}), Json(2)}), "Normal",
         Json(Json::Array{Json(1), Json(2)})},
        {"style running into props", "Nor", Json::object({{"mal", true}}), "Normal", Json::object({{"", true}})},
        {"key and value swapped", "Normal", Json::object({{"a", "b"}}), "Normal", Json::object({{"b", "a"}})},
    };
    for (const Case& c : differ) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(sameKey(c.styleA, c.a, c.styleB, c.b));
    }
    const Json props = Json::object({{"bold", true}, {"size", 10.5}, {"link", "https://a.example/"}});
    // The second argument is a copy, so this match rests on content and not on the address of the
    // props.
    EXPECT_TRUE(sameKey("Cita", props, "Cita", Json(props)));
    // Ordinary comparison makes NaN unequal to itself, and a look keyed by it could then never be
    // found again; here it matches. Zero goes the other way: 0.0 and -0.0 are equal as numbers but
    // make two keys.
    EXPECT_TRUE(sameKey("Normal", Json::object({{"size", nan}}), "Normal", Json::object({{"size", nan}})));
    EXPECT_FALSE(sameKey("Normal", Json::object({{"size", 0.0}}), "Normal", Json::object({{"size", -0.0}})));
    // Member order is part of the key. The same members in another order cost a second look at
    // most, not a wrong one.
    EXPECT_FALSE(sameKey("Normal", Json::object({{"a", 1}, {"b", 2}}), "Normal", Json::object({{"b", 2}, {"a", 1}})));

    // Leaving a top-level member out: only that member, and only at the top.
    const Json listA = Json::object({{"left", 720}, {"numbering", Json::object({{"listId", "a"}, {"level", 0}})}});
    const Json listB = Json::object({{"left", 720}, {"numbering", Json::object({{"listId", "b"}, {"level", 1}})}});
    const Json plain = Json::object({{"left", 720}});
    // Leaving the member out also makes a side that has it match one that never had it, whichever
    // comes first.
    EXPECT_TRUE(sameKey("Normal", listA, "Normal", listB, "numbering"));
    EXPECT_TRUE(sameKey("Normal", listA, "Normal", plain, "numbering"));
    EXPECT_TRUE(sameKey("Normal", plain, "Normal", listA, "numbering"));
    EXPECT_FALSE(sameKey("Normal", listA, "Normal", listB));
    // With numbering left out, everything else still counts: a different left, a different style,
    // and a numbering member one level down under x.
    EXPECT_FALSE(sameKey("Normal", listA, "Normal", Json::object({{"left", 1440}}), "numbering"));
    EXPECT_FALSE(sameKey("Normal", Json::object({{"x", listA}}), "Normal", Json::object({{"x", listB}}), "numbering"));
    EXPECT_FALSE(sameKey("Normal", listA, "Cita", listA, "numbering"));
    // Leaving a member out does not change the kind of value: an empty object is not null, and an
    // object emptied by the omission is not the number 1.
    EXPECT_FALSE(sameKey("Normal", Json::object({}), "Normal", Json(), "numbering"));
    EXPECT_FALSE(sameKey("Normal", Json::object({{"numbering", 1}}), "Normal", Json(1), "numbering"));
}

// A block of `style` (none: the default) with `para` props and runs of each of `runProps`.
model::Block styledParagraph(std::string id, std::optional<std::string> style, Json para,
                             const std::vector<Json>& runProps) {
    model::Block block;
    block.id = std::move(id);
    block.style = std::move(style);
    block.para = std::move(para);
    // The text is the same in each run, so differences between paragraphs come from looks, marks
    // and ids. Without run props the block has no runs and is written with a br.
    for (const Json& props : runProps) block.runs.push_back(textRun(u"texto", props));
    return block;
}

// One writer shares its paragraph and run looks across paragraphs; each paragraph must come out
// as a writer of its own writes it, whatever came before it.
TEST(HtmlLooks, SharedLooksNeverChangeAParagraph) {
    model::Document document = model::Document::createBlank("Doc.docx");
    // Bold, red and centred by the style itself, so run props work in reverse here: bold and red
    // add nothing, while notBold needs a declaration that a plain paragraph does not.
    document.styles.push_back(model::makeStyle("Negrita", "Negrita", "paragraph", "Normal", "Normal",
                                               Json::object({{"bold", true}, {"color", "red"}}),
                                               Json::object({{"align", "center"}})));
    const Json bold = Json::object({{"bold", true}});
    const Json notBold = Json::object({{"bold", false}});
    // The next two hold the same members in opposite orders: two keys that must give the same
    // text.
    const Json italicBold = Json::object({{"italic", true}, {"bold", true}});
    const Json boldItalic = Json::object({{"bold", true}, {"italic", true}});
    const Json red = Json::object({{"color", "red"}});
    const Json link = Json::object({{"link", "https://a.example/"}, {"sup", true}});
    // Blocks are chosen to differ from one another in one part of the key. For example, p4 and p6
    // share their para props but not their style, and p9 and p10 use the same run props under two
    // styles. A key that missed that part would hand over the wrong look.
    const std::vector<model::Block> blocks = {
        styledParagraph("p1", std::nullopt, Json(), {Json(), bold, notBold, red}),
        styledParagraph("p2", "Negrita", Json(), {Json(), bold, notBold, red}),
        styledParagraph("p3", "Cita", Json(), {bold, italicBold, boldItalic, link}),
        styledParagraph("p4", std::nullopt, Json::object({{"align", "right"}}), {bold, link}),
        styledParagraph("p5", std::nullopt, Json::object({{"align", "center"}}), {bold}),
        styledParagraph("p6", "Negrita", Json::object({{"align", "right"}}), {notBold, red}),
        styledParagraph("p7", "Negrita", Json::object({{"align", "right"}, {"left", 720}}), {link}),
        styledParagraph("p8", std::nullopt, Json::object({{"left", 720}, {"align", "right"}}), {red}),
        styledParagraph("p9", std::nullopt, Json(), {red, bold}),
        styledParagraph("p10", "Negrita", Json(), {red, bold}),
        // Items of two lists, alike but for the list: one look, and each still its own paragraph.
        styledParagraph("p11", std::nullopt,
                        Json::object({{"left", 720}, {"first", -360},
                                      {"numbering", Json::object({{"listId", "a"}, {"level", 0}})}}),
                        {bold}),
        styledParagraph("p12", std::nullopt,
                        Json::object({{"left", 720}, {"first", -360},
                                      {"numbering", Json::object({{"listId", "b"}, {"level", 1}})}}),
                        {bold}),
        styledParagraph("p13", std::nullopt, Json::object({{"left", 1440}, {"first", -360}}), {bold}),
        // One look, two elements: a heading on its own, a paragraph inside a list item.
        styledParagraph("p14", "Heading2", Json(), {bold}),
        styledParagraph("p15", "Title", Json(), {}),
    };
    // It lives through both rounds, so list items meet looks stored by the plain round and must
    // still move the indent to the li element and write headings as p.
    HtmlWriter shared(document, {});
    // Each paragraph twice in a row too: the look just used is the one found again.
    for (const bool listItem : {false, true})
        for (const model::Block& block : blocks)
            for (const int copy : {1, 2}) {
                SCOPED_TRACE(block.id + (listItem ? " as a list item" : "") + " copy " + std::to_string(copy));
                // The writer appends to out, so the text past this offset belongs to this
                // paragraph alone.
                const std::size_t start = shared.out.size();
                shared.writeParagraph(block, listItem, "");
                HtmlWriter alone(document, {});
                alone.writeParagraph(block, listItem, "");
                EXPECT_EQ(shared.out.substr(start), alone.out);
                // And the runs as the unshared path writes them against the style's own format.
                EXPECT_NE(alone.out.find(alone.runsHtml(block, model::resolveCharFormat(document, block))),
                          std::string::npos);
            }
    // The same run props in two styles: declared in one, inherited in the other.
    const std::string page = shared.out;
    EXPECT_NE(page.find("<h2 id=\"p14\""), std::string::npos) << page;
    EXPECT_NE(page.find("\"><p id=\"p14\""), std::string::npos) << page;
    EXPECT_NE(page.find("<h1 id=\"p15\""), std::string::npos) << page;
    // Of these blocks only p15 has no runs, so this ending shows that it was written as a list
    // item as well.
    EXPECT_NE(page.find("<br></p></li>\n"), std::string::npos) << page;
    // In p1 the paragraph is already of normal weight, so notBold adds no span; only bold does.
    EXPECT_NE(page.find("<p id=\"p1\" style=\"margin:0px 0px 10.67px 0px;line-height:1.15;font-family:'Aptos', "
                        "sans-serif;font-size:14.67px;font-weight:normal;font-style:normal;text-decoration:none;\">"
                        "texto<span style=\"font-weight:bold;\">texto</span>texto"),
              std::string::npos)
        << page;
    // In p2 the same props turn around: the first two runs inherit bold, notBold is the one that
    // needs a span, and red matches the style.
    EXPECT_NE(page.find("color:#FF0000;\">textotexto<span style=\"font-weight:normal;\">texto</span>texto</p>"),
              std::string::npos)
        << page;
}

// Past the cap the looks are resolved one by one: the tables stop growing and the paragraphs
// still come out as a writer of their own writes them.
TEST(HtmlLooks, LooksStopAtTheCapAndPastItNothingChanges) {
    const model::Document document = model::Document::createBlank("Doc.docx");
    HtmlWriter shared(document, {});
    // Fifty paragraphs more than a table can hold, so the last ones of the first pass find it
    // full.
    const int count = static_cast<int>(kMaxLooks) + 50;
    // The second pass goes back to the first paragraph and then takes every 997th, reading from
    // full tables without writing the whole set again.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; i += pass == 0 ? 1 : 997) {
            // Both left and size change with i, so each paragraph of the first pass brings a new
            // paragraph look and a new run look: i = 250 gives left 250 and size 10.5. The bold
            // run stays the same throughout.
            const model::Block block =
                styledParagraph("p" + std::to_string(i), std::nullopt, Json::object({{"left", i}}),
                                {Json::object({{"size", 8 + i / 100.0}}), Json::object({{"bold", true}})});
            const std::size_t start = shared.out.size();
            shared.writeParagraph(block, false, "");
            HtmlWriter alone(document, {});
            alone.writeParagraph(block, false, "");
            // Stops at the first difference, which would otherwise be reported again for each
            // later paragraph.
            ASSERT_EQ(shared.out.substr(start), alone.out) << block.id << " in pass " << pass;
        }
    // Equality instead of an upper limit also proves that the tables filled up, so paragraphs past
    // the cap were really written.
    EXPECT_EQ(shared.paragraphLooks.size(), kMaxLooks);
    EXPECT_EQ(shared.runLooks.size(), kMaxLooks);
}

} // namespace
} // namespace nolvar::io
