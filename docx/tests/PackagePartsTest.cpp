#include "docx/PackageParts.h"

#include "DocxFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

TEST(PackageParts, ResolveTargetPath) {
    struct Case { const char* base; const char* target; const char* path; };
    for (const Case& c : std::vector<Case>{
             {"word/document.xml", "media/image1.png", "word/media/image1.png"},
             {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
             {"word/document.xml", "/word/media/image2.jpeg", "word/media/image2.jpeg"},
             {"word/document.xml", "media\\image1.png", "word/media/image1.png"},
             {"word/document.xml", "\\word\\media\\a.png", "word/media/a.png"},
             {"word/document.xml", "///", ""},
             {"word/document.xml", "/a/../b", "a/../b"},
             {"word/document.xml", "./media//x.png", "word/media/x.png"},
             {"document.xml", "media/a.png", "media/a.png"},
             {"document.xml", "../../x.xml", "x.xml"},
             {"/document.xml", "a.png", "a.png"},
             {"word/sub/header1.xml", "../media/a.png", "word/media/a.png"},
         })
        EXPECT_EQ(resolveTargetPath(c.base, c.target), c.path) << c.base << " + " << c.target;
}

TEST(PackageParts, SplitPathKeepsEmptySegments) {
    EXPECT_EQ(splitPath("a//b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitPath("/a"), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(splitPath("a/"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(splitPath(""), (std::vector<std::string>{""}));
    EXPECT_EQ(relationshipsPartPath("word/document.xml"), "word/_rels/document.xml.rels");
    EXPECT_EQ(relationshipsPartPath("word/header1.xml"), "word/_rels/header1.xml.rels");
    EXPECT_EQ(relationshipsPartPath("x.xml"), "_rels/x.xml.rels");
}

TEST(PackageParts, AlternateContentTakesFirstChoiceElseLastFallback) {
    struct Case { const char* inner; const char* chosen; };
    const std::string mc = R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";
    for (const Case& c : std::vector<Case>{
             {R"(<mc:Fallback n="1"/><mc:Fallback n="2"/>)", "2"},
             {R"(<mc:Fallback n="1"/><mc:Choice Requires="zz" n="2"/><mc:Choice n="3"/>)", "2"},
             {R"(<Choice n="1"/>)", ""},
             {"", ""},
         }) {
        const auto xml = io::parseXml("<mc:AlternateContent" + mc + ">" + c.inner + "</mc:AlternateContent>", 512);
        ASSERT_TRUE(xml.has_value());
        const io::XmlNode* chosen = chooseAlternateContent(*xml->root);
        EXPECT_EQ(chosen ? chosen->attrValue("n") : std::string(), c.chosen) << c.inner;
    }
}

TEST(PackageParts, CountStartTagsNeverUndercounts) {
    EXPECT_EQ(countStartTags("<?xml?><a><b/><!-- x --><c></c></a>"), 3u);
    const std::string utf16 = std::string("\xFF\xFE<\0a\0>\0<\0/\0a\0>\0", 16);
    EXPECT_EQ(countStartTags(utf16), 1u);
}

TEST(PackageParts, RelationshipsLastIdWinsForeignNamespaceReadEmptyIdSkipped) {
    ReadBody doc("", {{"word/_rels/document.xml.rels",
                       relationshipsXml(R"(<Relationship Id="rId1" Type="a/b/image" Target="media/1.png"/>)"
                                        R"(<Relationship Id="rId1" Type="x/hyperlink" Target="http://e/" TargetMode="External"/>)"
                                        R"(<Relationship Id="" Type="x/image" Target="no"/>)"
                                        R"(<f:Relationship xmlns:f="urn:f" Id="rId2" Type="theme" Target="theme.xml" TargetMode=""/>)")}});
    const Relationships& rels = doc.importer->rels;
    ASSERT_EQ(rels.size(), 2u);
    EXPECT_EQ(rels.at("rId1").type, "hyperlink");
    EXPECT_EQ(rels.at("rId1").target, "http://e/");
    EXPECT_EQ(rels.at("rId1").targetMode, std::optional<std::string>("External"));
    EXPECT_EQ(rels.at("rId2").type, "theme");
    EXPECT_EQ(rels.at("rId2").targetMode, std::nullopt);
}

TEST(PackageParts, DoctypeInAnyCaseIsRefusedWithItsPartNamed) {
    ReadBody doc("", {{"word/numbering.xml", "<!doctype x><w:numbering/>"}});
    EXPECT_EQ(doc.importer->readPartXml("word/numbering.xml"), nullptr);
    EXPECT_EQ(doc.importer->readPartXml("word/numbering.xml"), nullptr); // cached: warned once
    EXPECT_EQ(doc.importer->readPartXml("word/missing.xml"), nullptr);
    const std::vector<std::string> expected = {
        "El documento no declara w:sectPr: se usa A4 con m\u00E1rgenes de 1440 twips",
        "La parte word/numbering.xml declara DOCTYPE/ENTITY (posible XXE): rechazada"};
    EXPECT_EQ(doc.warnings(), expected);
}

} // namespace
} // namespace nolvar::docx
