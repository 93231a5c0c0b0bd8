// Runs, character properties, equations and tracked changes.
#include <gtest/gtest.h>

#include <cmath>

#include "docx/tests/DocxTestSupport.h"
#include "model/DocumentJson.h"

namespace nolvar::docx {
namespace {

using ::nolvar::test::J;
using testing::blockOf;
using testing::runOf;
using testing::writerFor;

// Absent, null and false are handled property by property. A missing key writes nothing, while a
// bold of false or an italic of null is written as an explicit w:val="0", which can switch off
// what a style sets. A null highlight writes "none", a null underline writes nothing, and an
// underline of false writes "none".
TEST(DocxRuns, CharacterProperties) {
    struct Case {
        const char* props;
        // The content expected inside w:rPr; an empty string asks for no w:rPr element at all.
        const char* expected;
    };
    // Sizes are points written as half-points, rounded and held between 2 and 3276: 10.25 gives
    // 20.5 and so 21, 0.5 gives 1 and is raised to 2, 2000 gives 4000 and is lowered to 3276. A
    // string counts when the whole of it is a number, so " +12 " gives 24 and "11pt" nothing.
    // Spacing is cut toward zero instead, and a spacing of 0 is left out. A link that is not blank
    // brings the Hyperlink style unless a real colour is set; "auto" does not count as one.
    const Case cases[] = {
        {"{}", ""},
        {R"({"bold":false,"italic":null,"allCaps":true,"smallCaps":0,"strike":"1"})",
         "<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/><w:i w:val=\"0\"/><w:iCs w:val=\"0\"/><w:caps/><w:smallCaps w:val=\"0\"/><w:strike/>"},
        {R"({"font":" ","color":"red"})", "<w:color w:val=\"auto\"/>"},
        {R"({"font":"A&B ","color":"#c00000"})", "<w:rFonts w:ascii=\"A&amp;B \" w:hAnsi=\"A&amp;B \"/><w:color w:val=\"C00000\"/>"},
        {R"({"link":"http://x"})", "<w:rStyle w:val=\"Hyperlink\"/>"},
        {R"({"link":" http://x ","color":"auto"})", "<w:rStyle w:val=\"Hyperlink\"/>"},
        {R"({"link":"http://x","color":"#c00000"})", "<w:color w:val=\"C00000\"/>"},
        {R"({"link":"  ","color":"auto"})", "<w:color w:val=\"auto\"/>"},
        {R"({"spacing":0})", ""},
        {R"({"spacing":-20.7})", "<w:spacing w:val=\"-20\"/>"},
        {R"({"size":11})", "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"},
        {R"({"size":10.25})", "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"},
        {R"({"size":0.5})", "<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/>"},
        {R"({"size":2000})", "<w:sz w:val=\"3276\"/><w:szCs w:val=\"3276\"/>"},
        {R"({"size":1e300})", "<w:sz w:val=\"3276\"/><w:szCs w:val=\"3276\"/>"},
        {R"({"size":-1e300})", "<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/>"},
        {R"({"size":"11.5"})", "<w:sz w:val=\"23\"/><w:szCs w:val=\"23\"/>"},
        {R"({"size":" +12 "})", "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        {R"({"size":"1e999"})", "<w:sz w:val=\"3276\"/><w:szCs w:val=\"3276\"/>"},
        {R"({"size":"11pt"})", ""},
        {R"({"size":true})", ""},
        {R"({"highlight":null})", "<w:highlight w:val=\"none\"/>"},
        {R"({"highlight":"#ffff00"})", "<w:highlight w:val=\"yellow\"/>"},
        {R"({"highlight":"pink"})", "<w:highlight w:val=\"none\"/>"},
        // A colour no highlight name matches exactly is kept as the run's shading, in its place
        // between the underline and the vertical alignment.
        {R"({"highlight":"#FFFF01"})", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF01\"/>"},
        {R"({"highlight":"#ddeeff","underline":"single","sub":true})",
         "<w:u w:val=\"single\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"DDEEFF\"/><w:vertAlign w:val=\"subscript\"/>"},
        {R"({"underline":"dotDash"})", "<w:u w:val=\"dotted\"/>"},
        {R"({"underline":"wave"})", "<w:u w:val=\"single\"/>"},
        {R"({"underline":false})", "<w:u w:val=\"none\"/>"},
        {R"({"underline":null})", ""},
        {R"({"sup":false})", "<w:vertAlign w:val=\"baseline\"/>"},
        {R"({"sub":true})", "<w:vertAlign w:val=\"subscript\"/>"},
        {R"({"sub":true,"sup":true})", "<w:vertAlign w:val=\"superscript\"/>"},
        {R"({"del":true,"ins":{"a":"x"}})", ""},
        // Every element at once, in the schema's order.
        {R"({"sup":1,"underline":"double","highlight":"#00ff00","size":12,"spacing":10,"color":"#000000","strike":true,
             "smallCaps":true,"allCaps":true,"italic":true,"bold":true,"font":"Carlito","link":"#x"})",
         "<w:rFonts w:ascii=\"Carlito\" w:hAnsi=\"Carlito\"/><w:b/><w:bCs/><w:i/><w:iCs/><w:caps/><w:smallCaps/><w:strike/>"
         "<w:color w:val=\"000000\"/><w:spacing w:val=\"10\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
         "<w:highlight w:val=\"green\"/><w:u w:val=\"double\"/><w:vertAlign w:val=\"superscript\"/>"},
    };
    for (const Case& c : cases) {
        // A writer keeps state between calls, such as hyperlinkStyleUsed, so each case gets its
        // own and the order of the rows does not matter.
        auto writer = writerFor("{}");
        const std::string rPr = writer->writeRunProperties(J(c.props));
        EXPECT_EQ(rPr, *c.expected ? std::string("<w:rPr>") + c.expected + "</w:rPr>" : std::string()) << c.props;
    }
}

// Inside a style the link adds neither the Hyperlink character style nor the flag, so the "auto"
// colour is written as it stands. The same properties outside styles would give w:rStyle instead.
TEST(DocxRuns, LinkSetsTheHyperlinkFlagOutsideStylesOnly) {
    auto writer = writerFor("{}");
    writer->inStyles = true;
    EXPECT_EQ(writer->writeRunProperties(J(R"({"link":"http://x","color":"auto"})")),
              "<w:rPr><w:color w:val=\"auto\"/></w:rPr>");
    // Both halves share one writer, so this check has to come before the call outside styles,
    // which turns the flag on.
    EXPECT_FALSE(writer->hyperlinkStyleUsed);
    writer->inStyles = false;
    // The colour keeps w:rStyle out of this run, as a row of the table above shows, yet the flag
    // is set: it follows the link and not the element written.
    writer->writeRunProperties(J(R"({"link":"http://x","color":"#112233"})"));
    EXPECT_TRUE(writer->hyperlinkStyleUsed);
}

// Plain text gets xml:space="preserve" when it starts or ends with a space or is empty. Field
// results and the alternative text of an equation carry it even without such a space, as with "3"
// and "x+1".
TEST(DocxRuns, RunKinds) {
    struct Case {
        const char* run;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"t":"text","text":"hola"})", "<w:r><w:t>hola</w:t></w:r>"},
        {R"({"text":" hola"})", "<w:r><w:t xml:space=\"preserve\"> hola</w:t></w:r>"},
        {R"({"t":"text","text":"a\nb\tc\n"})", "<w:r><w:t xml:space=\"preserve\">a b c </w:t></w:r>"},
        {R"({"t":"text","text":"<&>'\""})", "<w:r><w:t>&lt;&amp;&gt;&apos;&quot;</w:t></w:r>"},
        {R"({"t":"text","text":"a\u0001b"})", "<w:r><w:t>ab</w:t></w:r>"},
        {R"({"t":"text"})", "<w:r><w:t xml:space=\"preserve\"></w:t></w:r>"},
        {R"({"t":"text","text":"x","char":{"bold":true}})", "<w:r><w:rPr><w:b/><w:bCs/></w:rPr><w:t>x</w:t></w:r>"},
        {R"({"t":"tab","char":{"italic":true}})", "<w:r><w:rPr><w:i/><w:iCs/></w:rPr><w:tab/></w:r>"},
        {R"({"t":"break","type":"page"})", "<w:r><w:br w:type=\"page\"/></w:r>"},
        {R"({"t":"break","type":"column"})", "<w:r><w:br w:type=\"column\"/></w:r>"},
        {R"({"t":"break","type":"line","char":{"bold":true}})", "<w:r><w:rPr><w:b/><w:bCs/></w:rPr><w:br/></w:r>"},
        {R"({"t":"field","code":"PAGE","result":"3"})",
         "<w:fldSimple w:instr=\"PAGE\"><w:r><w:t xml:space=\"preserve\">3</w:t></w:r></w:fldSimple>"},
        {R"({"t":"math","ast":{},"alt":"x+1","src":"x + 1"})", "<w:r><w:t xml:space=\"preserve\">x+1</w:t></w:r>"},
        // A record holds no absent alternative text: without one the equation writes nothing.
        {R"({"t":"math","alt":null,"src":"x + 1"})", ""},
        {R"({"t":"math","alt":"","src":"x"})", ""},
        {R"({"t":"math","ast":{"t":"seq"},"alt":"y","char":{"del":true}})",
         "<w:r><w:delText xml:space=\"preserve\">y</w:delText></w:r>"},
        {R"({"t":"text","text":"borrado","char":{"del":true}})", "<w:r><w:delText>borrado</w:delText></w:r>"},
        {R"({"t":"bookmark"})", ""},
        {R"({"t":"image"})", ""},
    };
    for (const Case& c : cases) {
        auto writer = writerFor("{}");
        EXPECT_EQ(writer->writeRun(runOf(c.run)), c.expected) << c.run;
    }
}

// The alternative text and the bold property are given to show that neither brings a text run back
// once the tree has content. An empty tree, or a "seq" without items, falls back to the
// alternative text, as in RunKinds.
TEST(DocxRuns, EquationWithAnAstIsBareOfficeMath) {
    auto writer = writerFor("{}");
    const core::Json ast = J(R"({"t":"seq","items":[{"t":"sym","text":"x"}]})");
    core::Json run = J(R"({"t":"math","alt":"x","char":{"bold":true}})");
    run.set("ast", ast);
    const std::string xml = writer->writeRun(model::inlineFromJson(run));
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test.
    EXPECT_EQ(xml.rfind("<m:oMath>", 0), 0u) << xml;
    EXPECT_EQ(xml.find("<w:r>"), std::string::npos);
}

TEST(DocxRuns, TrackedChanges) {
    struct Case {
        const char* run;
        const char* expected;
    };
    // A missing or empty author becomes "Autor". A date is converted to UTC, 10:00 at +02:00
    // giving 08:00Z, and one that cannot be read is left out. With both marks present the deletion
    // wins. Values of false or 0 count as no change, marks are read from "char" and not from the
    // run itself, and empty content gets no wrapper.
    const Case cases[] = {
        {R"({"text":"x","char":{"del":true}})", "<w:del w:id=\"1\" w:author=\"Autor\"><w:r><w:delText>x</w:delText></w:r></w:del>"},
        {R"({"text":"x","char":{"ins":{"a":"Ana & Luis","d":"2024-03-05T10:00:00+02:00"}}})",
         "<w:ins w:id=\"1\" w:author=\"Ana &amp; Luis\" w:date=\"2024-03-05T08:00:00Z\"><w:r><w:t>x</w:t></w:r></w:ins>"},
        {R"({"text":"x","char":{"ins":{"a":"","d":"ayer"}}})", "<w:ins w:id=\"1\" w:author=\"Autor\"><w:r><w:t>x</w:t></w:r></w:ins>"},
        {R"({"text":"x","char":{"ins":true,"del":{"a":"B"}}})", "<w:del w:id=\"1\" w:author=\"B\"><w:r><w:delText>x</w:delText></w:r></w:del>"},
        {R"({"text":"x","char":{"ins":false,"del":0}})", "<w:r><w:t>x</w:t></w:r>"},
        {R"({"text":"x","ins":true})", "<w:r><w:t>x</w:t></w:r>"},
        {R"({"t":"math","alt":"","src":"","char":{"ins":true}})", ""},
    };
    for (const Case& c : cases) {
        // A new writer numbers its changes from 1, which is why each wrapped row expects w:id="1".
        auto writer = writerFor("{}");
        const model::Inline run = runOf(c.run);
        // The same run goes to both methods: writeRun picks w:t or w:delText, and
        // writeTrackedChange puts w:ins or w:del around the XML it is handed.
        EXPECT_EQ(writer->writeTrackedChange(run, writer->writeRun(run)), c.expected) << c.run;
    }
}

// Change ids run on through the paragraph, 1 to 3, inside and outside links. Neighbouring runs
// with the same link share one w:hyperlink, which stays outermost; a different address closes the
// group and takes the next relationship id, so b and c are under rId1 and d under rId2.
TEST(DocxRuns, ParagraphNumbersChangesAcrossHyperlinkGroups) {
    auto writer = writerFor("{}");
    // The trailing 3 is not an object and must leave no trace in the output.
    const model::Block block = blockOf(R"({"t":"p","style":"","runs":[
        {"text":"a","char":{"ins":true}},{"text":"b","char":{"ins":true,"link":"http://x"}},
        {"text":"c","char":{"del":true,"link":"http://x"}},{"text":"d","char":{"link":"http://y"}},3]})");
    // The second argument is XML placed ahead of the first run, inside w:p.
    EXPECT_EQ(writer->writeParagraph(block, "<w:r/>"),
              "<w:p><w:r/><w:ins w:id=\"1\" w:author=\"Autor\"><w:r><w:t>a</w:t></w:r></w:ins><w:hyperlink r:id=\"rId1\">"
              "<w:ins w:id=\"2\" w:author=\"Autor\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>b</w:t></w:r></w:ins>"
              "<w:del w:id=\"3\" w:author=\"Autor\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:delText>c</w:delText></w:r></w:del>"
              "</w:hyperlink><w:hyperlink r:id=\"rId2\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t>d</w:t></w:r>"
              "</w:hyperlink></w:p>");
    EXPECT_TRUE(writer->hyperlinkStyleUsed);
}

} // namespace
} // namespace nolvar::docx
