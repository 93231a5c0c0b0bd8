/*
 * Checks how a resolver turns a document's blocks into character formats, paragraph formats and
 * list labels, and which section and style name a block falls back to. The resolver tests share
 * one fixture document and pick its blocks by position, so the order in which it is built matters.
 * Expected values come mostly from the model's own resolve and label functions run on the same
 * document, so those checks pin agreement between the two layers. The later tests edit the
 * document under a live resolver to show which answers follow at once and which wait for a
 * refresh.
 */
#include "layout/Resolver.h"

#include <gtest/gtest.h>

#include "core/Json.h"
#include "model/Build.h"
#include "model/DocumentJson.h"
#include "model/Lists.h"
#include "model/Styles.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::Document;

namespace {

Json numbering(const std::string& list)
{
    return Json::object({{"numbering", Json::object({{"listId", list}, {"level", 0}})}});
}

// Three numbered paragraphs of one list, the second with its own size; a header paragraph of the
// same list; a plain paragraph.
Document numberedDocument()
{
    // Tests index the result: 0 to 2 are p1 to p3, 3 is the header paragraph, 4 the plain one, 5
    // the bullet. Append new blocks at the end, or those indexes shift.
    Document doc = Document::createBlank("t.docx");
    doc.blocks.clear();
    const std::string list = nolvar::model::builtinLists().at(1).id;
    for (const char* id : {"p1", "p2", "p3"}) {
        Block b = nolvar::model::makeParagraph(id, "sec1", "Normal");
        b.para = numbering(list);
        b.runs.push_back(nolvar::model::makeText(u"item", Json()));
        doc.blocks.push_back(b);
    }
    doc.blocks[1].runs[0] = nolvar::model::makeText(u"big", Json::object({{"size", 20}}));
    Block header = nolvar::model::makeParagraph("h1", "sec1", "Normal");
    header.para = numbering(list);
    // A default reference is enough to mark the block as header content; its numbering props equal
    // those of p1 to p3.
    header.hf = nolvar::model::HeaderFooterRef{};
    doc.blocks.push_back(header);
    doc.blocks.push_back(nolvar::model::makeParagraph("plain", "sec1", "Normal"));
    Block bullet = nolvar::model::makeParagraph("bullet", "sec1", "Normal");
    bullet.para = numbering(nolvar::model::builtinLists().at(0).id);
    doc.blocks.push_back(bullet);
    // The block list was changed directly, so the index is rebuilt once, after the last block is
    // in.
    doc.reindex();
    return doc;
}

} // namespace

TEST(DocumentResolver, FormatsAndLabels)
{
    Document doc = numberedDocument();
    DocumentResolver resolver(&doc);
    const Block& p2 = doc.blocks[1];
    EXPECT_EQ(resolver.charFormat(p2, &p2.runs[0]).size, 20);
    // A null run asks for the paragraph's own format, without the size 20 that the run carries.
    EXPECT_EQ(resolver.charFormat(p2, nullptr).size, nolvar::model::resolveCharFormat(doc, p2).size);
    EXPECT_EQ(resolver.paraFormat(p2).after, nolvar::model::resolveParaFormat(doc, p2).after);

    const auto labels = nolvar::model::formatListLabel(doc);
    // Stops the test here if the label is missing, since at("p1") below needs the entry.
    ASSERT_TRUE(labels.count("p1"));
    const ListLabel first = resolver.listLabel(doc.blocks[0]);
    EXPECT_TRUE(first.present);
    EXPECT_EQ(first.text, labels.at("p1").text);
    EXPECT_EQ(first.format.font, resolver.charFormat(doc.blocks[0], nullptr).font);
    // A bullet level names its font; the label is drawn in it.
    const ListLabel bullet = resolver.listLabel(doc.blocks[5]);
    EXPECT_TRUE(bullet.present);
    EXPECT_EQ(bullet.text, u"\u2022");
    EXPECT_EQ(bullet.format.font, "Symbol");
    EXPECT_FALSE(resolver.listLabel(doc.blocks[3]).present); // header paragraph
    EXPECT_FALSE(resolver.listLabel(doc.blocks[4]).present);
}

TEST(DocumentResolver, SharedFormatsAreTheResolvedOnes)
{
    Document doc = numberedDocument();
    DocumentResolver resolver(&doc);
    const Block& p1 = doc.blocks[0];
    const Block& p2 = doc.blocks[1];
    const Block& p3 = doc.blocks[2];
    // Runs with the same props in the same style share one value; another size does not.
    const SharedFormat a = resolver.sharedCharFormat(p1, &p1.runs[0]);
    // p1 and p3 both carry empty run props under Normal; p2 differs by its size of 20.
    EXPECT_TRUE(a.sameAs(resolver.sharedCharFormat(p3, &p3.runs[0])));
    EXPECT_FALSE(a.sameAs(resolver.sharedCharFormat(p2, &p2.runs[0])));
    for (const Block* block : {&p1, &p2, &p3}) {
        EXPECT_EQ(resolver.sharedCharFormat(*block, &block->runs[0]).get(),
                  nolvar::model::resolveCharFormat(doc, *block, &block->runs[0]));
        EXPECT_EQ(resolver.sharedCharFormat(*block, nullptr).get(), nolvar::model::resolveCharFormat(doc, *block));
    }
    // A run edited in place answers with its new props.
    doc.blocks[1].runs[0].charProps = Json::object({{"size", 9}});
    // p2 refers to the edited block itself, so the size goes from 20 to 9 with no refresh() in
    // between.
    EXPECT_EQ(resolver.charFormat(p2, &p2.runs[0]).size, 9);
}

TEST(DocumentResolver, RefreshRenumbers)
{
    Document doc = numberedDocument();
    DocumentResolver resolver(&doc);
    const std::u16string third = resolver.listLabel(doc.blocks[2]).text;
    // The first item leaves the list: the third becomes the second, once refreshed.
    doc.blocks[0].para = Json::emptyObject();
    // Read after the edit but before the refresh, so this is still p2's old label, the one p3
    // should take over.
    const std::u16string second = resolver.listLabel(doc.blocks[1]).text;
    // Were the two labels equal, the checks below could not tell old numbering from new.
    ASSERT_NE(second, third);
    EXPECT_EQ(resolver.listLabel(doc.blocks[2]).text, third); // still the old numbering
    resolver.refresh();
    EXPECT_EQ(resolver.listLabel(doc.blocks[2]).text, second);
    EXPECT_FALSE(resolver.listLabel(doc.blocks[0]).present);
}

TEST(SectionOfBlock, Fallbacks)
{
    Document doc;
    doc.sections.clear();
    Block b = nolvar::model::makeParagraph("b", "sec9", "");
    // Compared by address: with no sections the shared default itself is returned, not a copy.
    EXPECT_EQ(&sectionOfBlock(doc, &b), &defaultSection());
    EXPECT_EQ(defaultSection().id, "sec1");
    EXPECT_EQ(defaultSection().page.w, 11906);

    doc.sections.push_back(nolvar::model::makeSection("s1"));
    doc.sections.push_back(nolvar::model::makeSection("s2"));
    // "sec9" matches neither section, so the first one answers, as it does for a null block and an
    // empty id.
    EXPECT_EQ(sectionOfBlock(doc, &b).id, "s1");
    EXPECT_EQ(sectionOfBlock(doc, nullptr).id, "s1");
    b.sec = "";
    EXPECT_EQ(sectionOfBlock(doc, &b).id, "s1");
    b.sec = "s2";
    // s2 is not the first section, so this result can only come from matching the id.
    EXPECT_EQ(sectionOfBlock(doc, &b).id, "s2");
}

TEST(ParagraphStyleName, EmptyIsNormal)
{
    Block b;
    EXPECT_EQ(paragraphStyleName(b), "Normal");
    b.style = "";
    EXPECT_EQ(paragraphStyleName(b), "Normal");
    b.style = "Heading1";
    EXPECT_EQ(paragraphStyleName(b), "Heading1");
}
