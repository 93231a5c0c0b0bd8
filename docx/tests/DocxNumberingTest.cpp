// Lists: the numbering part, its levels and the instances paragraphs refer to.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using testing::checkPackage;
using testing::entryNames;
using testing::entryText;
using testing::packageFor;
using ::nolvar::test::J;
using testing::writerFor;

// Checks which lists reach the numbering part, how they are numbered and what each level looks
// like. writeNumbering collects the list ids used by paragraphs and styles, gives them numbers
// from 1 in definition order, and leaves three results on the writer: numIdByListId, a part and a
// document relationship. The tests read those directly, so writeNumbering must have run first. The
// last test follows one list through a whole package, down to the paragraph that refers to it.
TEST(DocxNumbering, InstancesFollowDefinitionOrderNotFirstUse) {
    // "A" is used by a style alone, "C" by a paragraph and "B" by nothing. "A" is also defined
    // twice, one definition has no id, and one paragraph has an empty listId.
    auto writer = writerFor(R"({"numbering":[{"id":"A"},{"id":"B"},{"id":"C"},{"id":"A","type":"bullet"},{"type":"bullet"}],
        "styles":[{"id":"Lista","para":{"numbering":{"listId":"A"}}}],
        "body":[{"t":"p","para":{"numbering":{"listId":"C"}}},{"t":"p","para":{"numbering":{"listId":""}}}]})");
    writer->writeNumbering();
    // Unused "B" leaves no gap, so "C" gets 2. The empty listId adds no entry.
    EXPECT_EQ(writer->numIdByListId, (std::map<std::string, std::int32_t, std::less<>>{{"A", 1}, {"C", 2}}));
    ASSERT_EQ(writer->parts.size(), 1u);
    const std::string& xml = writer->parts[0].xml;
    EXPECT_EQ(writer->parts[0].name, "word/numbering.xml");
    EXPECT_EQ(writer->parts[0].contentType, "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
    // rfind with position 0 can match only at the start, so this is a prefix test. The decimal
    // format at level 0 shows that the first definition of "A" wins over the later bullet one.
    EXPECT_EQ(xml.rfind(std::string(xmlDeclaration) +
                            "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                            "<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
                            "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>",
                        0),
              0u);
    // The schema wants the w:abstractNum elements before the first w:num. Each instance points to
    // the definition with its own number.
    EXPECT_NE(xml.find("</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
                       "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num></w:numbering>"),
              std::string::npos);
    EXPECT_EQ(testing::countOf(xml, "<w:lvl "), 18u) << "nine levels for each of two lists";
    EXPECT_EQ(writer->documentRels.items.back().type, "numbering");
}

TEST(DocxNumbering, NoUsedListNoPart) {
    // The three cases are a list that is defined but not used, one that is used but not defined,
    // and a "numbering" value that is an object where an array is expected.
    for (const char* doc : {R"({"numbering":[{"id":"A"}],"body":[{"t":"p"}]})",
                            R"({"numbering":[],"body":[{"t":"p","para":{"numbering":{"listId":"A"}}}]})",
                            R"({"numbering":{},"body":[{"t":"p","para":{"numbering":{"listId":"A"}}}]})"}) {
        auto writer = writerFor(doc);
        writer->writeNumbering();
        EXPECT_TRUE(writer->parts.empty()) << doc;
        EXPECT_TRUE(writer->numIdByListId.empty()) << doc;
        EXPECT_TRUE(writer->documentRels.items.empty()) << doc;
    }
}

// The two built-in lists need no definition in the document: their paragraphs are labelled
// without one, so the part must carry them, after the document's own lists.
TEST(DocxNumbering, BuiltinListsUsedWithoutDefinitionAreWritten) {
    struct Case {
        const char* doc;
        std::map<std::string, std::int32_t, std::less<>> ids;
    };
    // In the first case "n2" is used first but comes last: the document's "L" leads, then "n1"
    // before "n2". The third case uses a list through a style alone. In the last the document
    // defines "n1" itself, so it must not be added a second time.
    const Case cases[] = {
        {R"({"numbering":[{"id":"L"}],"body":[{"t":"p","para":{"numbering":{"listId":"n2","level":1}}},
            {"t":"p","para":{"numbering":{"listId":"L"}}},{"t":"p","para":{"numbering":{"listId":"n1"}}}]})",
         {{"L", 1}, {"n1", 2}, {"n2", 3}}},
        {R"({"body":[{"t":"p","para":{"numbering":{"listId":"n2"}}}]})", {{"n2", 1}}},
        {R"({"numbering":[],"styles":[{"id":"Lista","para":{"numbering":{"listId":"n1"}}}],"body":[{"t":"p"}]})",
         {{"n1", 1}}},
        {R"({"numbering":[{"id":"n1","type":"decimal"}],"body":[{"t":"p","para":{"numbering":{"listId":"n1"}}}]})",
         {{"n1", 1}}},
    };
    for (const Case& c : cases) {
        auto writer = writerFor(c.doc);
        writer->writeNumbering();
        EXPECT_EQ(writer->numIdByListId, c.ids) << c.doc;
        ASSERT_EQ(writer->parts.size(), 1u) << c.doc;
        // Nine levels per list: the first case has three lists and so 27 levels.
        EXPECT_EQ(testing::countOf(writer->parts[0].xml, "<w:lvl "), 9 * c.ids.size()) << c.doc;
    }
    auto writer = writerFor(cases[0].doc);
    writer->writeNumbering();
    const std::string& xml = writer->parts[0].xml;
    // The indent grows by 720 a level, so level 1 starts at 720 * 2 = 1440.
    EXPECT_NE(xml.find("<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u25CB\"/>"
                       "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr>"),
              std::string::npos)
        << xml;
    // Placeholders in w:lvlText count from one, so level 1 shows its own number as %2.
    EXPECT_NE(xml.find("<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2.\"/>"),
              std::string::npos)
        << xml;
}

TEST(DocxNumbering, Levels) {
    struct Case {
        int ilvl;
        const char* level;
        // The list's type, which gives the number format when the level has neither "fmt" nor
        // "char".
        const char* type;
        std::string expected;
    };
    // A level without settings takes the list's type, the text "%" plus ilvl + 1, and a left
    // indent of 720 * (ilvl + 1), so ilvl 2 gives "%3." and 2160. A "char" makes it a bullet even
    // in a decimal list, and explicit values such as 0 and -5 are kept. An unknown "fmt" or one
    // that is not a string becomes decimal and does not fall back to the list's type. "lvlText" is
    // used as written, apart from XML escaping.
    const Case cases[] = {
        {2, "{}", "decimal",
         "<w:lvl w:ilvl=\"2\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%3.\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"2160\" w:hanging=\"360\"/></w:pPr></w:lvl>"},
        {0, "{}", "bullet",
         "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u2022\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr><w:rPr><w:rFonts "
         "w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr></w:lvl>"},
        {1, R"({"char":"o","font":"Courier New","ind":0,"hanging":-5})", "decimal",
         "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"o\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"0\" w:hanging=\"-5\"/></w:pPr><w:rPr><w:rFonts "
         "w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:hint=\"default\"/></w:rPr></w:lvl>"},
        {0, R"j({"fmt":"decimal","sep":")"})j", "bullet",
         "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1)\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"},
        {0, R"({"fmt":"roman"})", "lowerLetter",
         "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"},
        {3, R"({"lvlText":"%1.%4 <&>"})", "upperRoman",
         "<w:lvl w:ilvl=\"3\"><w:start w:val=\"1\"/><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.%4 &lt;&amp;&gt;\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"2880\" w:hanging=\"360\"/></w:pPr></w:lvl>"},
        {0, R"({"fmt":7})", "bullet",
         "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
         "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"},
    };
    auto writer = writerFor("{}");
    for (const Case& c : cases) EXPECT_EQ(writer->writeNumberingLevel(c.ilvl, J(c.level), c.type), c.expected) << c.level;
}

TEST(DocxNumbering, OneUsedListMakesTheFirstExtraPartAndRId3) {
    const Bytes package = packageFor(R"({"numbering":[{"id":"L","type":"bullet"}],
        "body":[{"t":"p","para":{"numbering":{"listId":"L","level":1}},"runs":[{"t":"text","text":"uno"}]}]})");
    // The numbering part comes right after the settings and ahead of the theme.
    EXPECT_EQ(entryNames(package),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                                        "word/_rels/document.xml.rels", "word/document.xml", "word/styles.xml",
                                        "word/settings.xml", "word/numbering.xml", "word/theme/theme1.xml"}));
    const std::string rels = entryText(package, "word/_rels/document.xml.rels");
    // Relationship ids follow the order in which parts are added, so the theme moves on to rId4
    // when a list is present.
    EXPECT_NE(rels.find("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/numbering\" Target=\"numbering.xml\"/><Relationship Id=\"rId4\" Type=\""
                        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\""),
              std::string::npos)
        << rels;
    EXPECT_NE(entryText(package, "[Content_Types].xml").find("<Override PartName=\"/word/numbering.xml\""), std::string::npos);
    // The w:numId must be the number given to "L" in the numbering part; the level is passed
    // through as 1, counted from zero.
    EXPECT_NE(entryText(package, "word/document.xml").find("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>"),
              std::string::npos);
    EXPECT_EQ(checkPackage(package), "");
}

} // namespace
} // namespace nolvar::docx
