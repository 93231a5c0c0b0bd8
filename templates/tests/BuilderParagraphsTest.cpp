// The paragraph, list, header and footer helpers: the exact blocks they append.
#include <gtest/gtest.h>

#include "TemplateTestUtil.h"

namespace nolvar::templates {
namespace {

using test::J;

// Holds a new builder for each test, since the framework constructs the fixture afresh every time,
// so ids start at b1 in each. The tests call helpers that append to the builder's one block list
// and then compare the blocks as compact text. Body, header and footer paragraphs share that list
// and its id sequence, so adding, dropping or reordering a call shifts the ids of all that follow.
// List helpers also register their definition in the builder's document.
struct BuilderTest : ::testing::Test {
    TemplateBuilder b = test::freshBuilder();
    // The compact texts of the blocks appended so far.
    std::vector<std::string> dumps() const
    {
        std::vector<std::string> out;
        for (const Json& block : b.blocks.arrayRef()) out.push_back(block.dump());
        return out;
    }
};

TEST_F(BuilderTest, AddParagraphWritesItsKeysInOrderAndOnlyWhenSet)
{
    struct Case {
        const char* label;
        Json runs;
        ParagraphSpec spec;
        const char* expected;
    };
    // The two empty objects are treated differently: an empty "para" is left out of the block,
    // while an empty "cell" is written as {}.
    ParagraphSpec withEmptyPara;
    withEmptyPara.para = J("{}");
    ParagraphSpec withEmptyCell;
    withEmptyCell.cell = J("{}");
    ParagraphSpec full = paragraphSpec("SinEspacio", R"({"after":0})", R"({"bold":true,"size":10})");
    full.cell = J(R"({"tableId":"t","row":0,"col":1})");
    full.hf = J(R"({"kind":"header","variant":"default"})");
    const Case cases[] = {
        {"null runs", Json(), ParagraphSpec{}, R"({"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[]})"},
        {"empty para", Json("x"), withEmptyPara,
         R"({"t":"p","id":"b2","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"x"}]})"},
        {"empty cell", Json(""), withEmptyCell,
         R"({"t":"p","id":"b3","sec":"sec1","style":"Normal","runs":[],"cell":{}})"},
        {"everything", J(R"(["a",{"t":"text","text":"b","char":{"size":12}}])"), full,
         R"({"t":"p","id":"b4","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"a","char":{"bold":true,"size":10}},)"
         R"({"t":"text","text":"b","char":{"bold":true,"size":12}}],"para":{"after":0},)"
         R"("cell":{"tableId":"t","row":0,"col":1},"hf":{"kind":"header","variant":"default"}})"},
    };
    // One builder serves all the cases, so ids run from b1 to b4 and each expected text relies on
    // the order of the table.
    for (const Case& c : cases) {
        addParagraph(b, c.runs, c.spec);
        EXPECT_EQ(b.blocks.arrayRef().back().dump(), c.expected) << c.label;
    }
}

// The heading and subtitle helpers override the style in the spec, here "Normal" each time.
// Justification is only a default: it is laid under the spec's paragraph properties, and an
// explicit alignment replaces it.
TEST_F(BuilderTest, StyledHelpersSetTheirStyleAndJustifyLetsTheSpecWin)
{
    addHeading1(b, "h", paragraphSpec("Normal"));
    addHeading2(b, "h", paragraphSpec("Normal"));
    addSubtitle(b, "h", paragraphSpec("Normal"));
    addJustifiedParagraph(b, "j", paragraphSpec("Normal"));
    addJustifiedParagraph(b, "j", paragraphSpec("Normal", R"({"before":120,"align":"left"})"));
    const Json::Array& blocks = b.blocks.arrayRef();
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[0]["style"].asString(), "Heading1");
    EXPECT_EQ(blocks[1]["style"].asString(), "Heading2");
    EXPECT_EQ(blocks[2]["style"].asString(), "Subtitulo");
    EXPECT_EQ(blocks[3]["para"].dump(), R"({"align":"justify"})");
    // "align" comes first because it was already in the base of the merge; "before" is appended
    // after it, although the spec lists them the other way round.
    EXPECT_EQ(blocks[4]["para"].dump(), R"({"align":"left","before":120})");
}

// A count of zero or less appends nothing and uses no id, so the first blank line to appear is b1,
// from the third call. Blank lines and the page break set "after" to 0 so that they add no spacing
// of their own; the rule is an empty paragraph with a bottom border and takes its spacing from the
// last argument.
TEST_F(BuilderTest, SpacingHelpers)
{
    addBlankLines(b, 0);
    addBlankLines(b, -2);
    addBlankLines(b, 2);
    b.addPageBreak();
    addBottomRule(b, "#2F5496", 12, 240);
    EXPECT_EQ(
        dumps(),
        (std::vector<std::string>{
            R"({"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})",
            R"({"t":"p","id":"b2","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})",
            R"({"t":"p","id":"b3","sec":"sec1","style":"Normal","runs":[{"t":"break","type":"page"}],"para":{"after":0}})",
            R"({"t":"p","id":"b4","sec":"sec1","style":"Normal","runs":[],"para":{"after":240,"borders":{"bottom":{"style":"single","sz":12,"space":1,"color":"#2F5496"}}}})",
        }));
}

// The salutation comes first even when no recipient lines are given, as b4 shows. Of the given
// lines only the first is bold. The signature helper puts blank paragraphs before the name and
// writes its alignment on the name lines but not on the blank ones.
TEST_F(BuilderTest, RecipientAndSignatureBlocks)
{
    b.addRecipientBlock({"Ana", "Calle 1"});
    b.addRecipientBlock({});
    addSignatureBlock(b, {}, "left");
    addSignatureBlock(b, {"Luis", "Jefe"}, "center");
    // The salutation needs the R"j(...)j" form: its closing bracket is followed by a quote, which
    // would end a plain R"(...)" literal too early.
    EXPECT_EQ(
        dumps(),
        (std::vector<std::string>{
            R"j({"t":"p","id":"b1","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"Señor(a)"}]})j",
            R"({"t":"p","id":"b2","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"Ana","char":{"bold":true}}]})",
            R"({"t":"p","id":"b3","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"Calle 1"}]})",
            R"j({"t":"p","id":"b4","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"Señor(a)"}]})j",
            R"({"t":"p","id":"b5","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})",
            R"({"t":"p","id":"b6","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})",
            R"({"t":"p","id":"b7","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})",
            R"({"t":"p","id":"b8","sec":"sec1","style":"Normal","runs":[],"para":{"after":0}})",
            R"({"t":"p","id":"b9","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"Luis","char":{"bold":true}}],"para":{"align":"center"}})",
            R"({"t":"p","id":"b10","sec":"sec1","style":"SinEspacio","runs":[{"t":"text","text":"Jefe"}],"para":{"align":"center"}})",
        }));
}

// The definition is registered even for an empty list, and only once for each kind: the second
// numbered call finds "ln-decimal" in place and the count stays at 2. A value that is not an array
// adds no items.
TEST_F(BuilderTest, ListsAddTheirDefinitionAndIndentEveryItem)
{
    addBulletList(b, Json::array(), Json());
    EXPECT_EQ(b.blocks.size(), 0u);
    ASSERT_EQ(b.document.numbering.size(), 1u);
    EXPECT_EQ(b.document.numbering[0].id, "lb-disc");

    b.addNumberedList(J(R"(["uno",["dos"]])"), J(R"({"after":20})"));
    b.addNumberedList(J(R"("not an array")"), Json());
    ASSERT_EQ(b.document.numbering.size(), 2u);
    EXPECT_EQ(b.document.numbering[1].id, "ln-decimal");
    // The indents are read back from the definition rather than written as numbers, so the test
    // checks that each item repeats its level's indent, whatever that is. The caller's own
    // properties follow them, as "after" does here.
    const auto [left, first] = b.document.levelIndent("ln-decimal", 0);
    const Json para = Json::object(
        {{"numbering", J(R"({"listId":"ln-decimal","level":0})")}, {"left", left}, {"first", first}, {"after", 20}});
    ASSERT_EQ(b.blocks.size(), 2u);
    for (const Json& item : b.blocks.arrayRef()) {
        EXPECT_EQ(item["style"].asString(), "Normal");
        EXPECT_EQ(item["para"].dump(), para.dump());
    }
    // An item may be an array of runs; ["dos"] is one item and not a nested list.
    EXPECT_EQ(test::paragraphText(b.blocks.at(1)), "dos");
}

// Header and footer paragraphs are ordinary blocks of the section, told apart from the body only
// by their "hf" member. The letterhead is two paragraphs, and the second carries the line below
// the header as its bottom border. The footer's character properties are merged over size 9 and
// grey, so italic is added without losing either.
TEST_F(BuilderTest, HeadersAndFooters)
{
    b.addLetterheadHeader("Empresa", "Detalles");
    addFooter(b, "Pie", "center", J(R"({"italic":true})"));
    EXPECT_EQ(
        dumps(),
        (std::vector<std::string>{
            R"({"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"Empresa","char":{"size":14,"color":"#2F5496","bold":true}}],)"
            R"("para":{"align":"left","after":0},"hf":{"kind":"header","variant":"default"}})",
            R"({"t":"p","id":"b2","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"Detalles","char":{"size":8.5,"color":"#808080"}}],)"
            R"("para":{"align":"left","after":0,"borders":{"bottom":{"style":"single","sz":6,"space":4,"color":"#BFBFBF"}}},"hf":{"kind":"header","variant":"default"}})",
            R"({"t":"p","id":"b3","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"Pie","char":{"size":9,"color":"#808080","italic":true}}],)"
            R"("para":{"align":"center","after":0},"hf":{"kind":"footer","variant":"default"}})",
        }));
}

// The text is split into runs around two fields, PAGE and NUMPAGES, and each run carries the same
// character properties, which is why they are spliced in from one string. The fields hold "1" as
// their stored result.
TEST_F(BuilderTest, PageNumberFooter)
{
    addPageNumberFooter(b, "");
    addPageNumberFooter(b, "Acta N.º [01]");
    const char* c = R"({"size":9,"color":"#808080"})";
    EXPECT_EQ(b.blocks.at(0).dump(),
              std::string(
                  R"({"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[{"t":"text","text":"Página ","char":)") +
                  c + R"(},{"t":"field","code":"PAGE","result":"1","char":)" + c +
                  R"(},{"t":"text","text":" de ","char":)" + c +
                  R"(},{"t":"field","code":"NUMPAGES","result":"1","char":)" + c +
                  R"(}],"para":{"align":"center","after":0},"hf":{"kind":"footer","variant":"default"}})");
    // A label does not get a run of its own: it is joined with the separator to the text before
    // the page number. An empty label leaves out the separator too.
    EXPECT_EQ(b.blocks.at(1)["runs"].at(0)["text"].asString(), "Acta N.º [01]  ·  Página ");
}

} // namespace
} // namespace nolvar::templates
