/*
 * Tests how a package is read below the level of body content: part paths and relationships, the
 * choice among alternate contents, and the sizing of a part's XML before it is parsed. For the
 * sizing, a plain byte-by-byte counter serves as the reference: generated texts go through
 * measureXml whole and through XmlShapeCounter in pieces, and both must agree with it. A further
 * test holds the estimated bytes against what the parsed tree occupies. The last two tests build
 * an importer on a small package and look at its relationships and warnings.
 */
#include "docx/PackageParts.h"

#include "DocxFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace nolvar::docx {
namespace {

using namespace test;

// A target that starts with a slash counts from the package root: its leading slashes go and the
// rest stays as written, so /a/../b gives a/../b. Any other target starts from the base part's
// folder; there "." and empty segments are dropped and ".." removes a segment, stopping at the
// root, so document.xml with ../../x.xml gives x.xml. Backslashes are read as slashes in both.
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

// A path with n slashes gives n + 1 segments, so even the empty path gives one. A caller that
// wants only real names must drop the empty segments itself.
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
    // A Choice wins over a Fallback that stands before it, and the first Choice wins whatever its
    // Requires says. An element outside the mc namespace is no candidate, whatever its name.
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
    // The explicit length keeps the NULs: this is an element a, opened and closed, in
    // little-endian UTF-16 with its mark. The count is 1 only if the NUL after '<' is skipped
    // before looking for '/'.
    const std::string utf16 = std::string("\xFF\xFE<\0a\0>\0<\0/\0a\0>\0", 16);
    EXPECT_EQ(countStartTags(utf16), 1u);
}

// Start tags, the "=" outside quotes inside them and the stretches between tags that may be
// texts, one byte at a time: what measureXml must count however its scan is arranged.
XmlShape measuredByteByByte(std::string_view text) {
    XmlShape shape;
    // Set only at a '<' that begins an element name. Declarations, comments and closing tags leave
    // it false, so their "=" and quotes have no effect, and a tag written inside a comment counts
    // like any other.
    bool inTag = false;
    char quote = 0;
    // npos means that no stretch is open; as it is never less than i, text before the first '>' is
    // not counted.
    std::size_t textFrom = std::string_view::npos;
    bool afterOpening = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (inTag) {
            // Until the same character closes it, a quote hides '>' and '=': the value "=>"
            // neither ends the tag nor adds an attribute.
            if (c == '"' || c == '\'') quote = c;
            else if (c == '=') ++shape.attributes;
            else if (c == '>') inTag = false, textFrom = i + 1, afterOpening = text[i - 1] != '/';
        } else if (c == '>') {
            textFrom = i + 1;
            afterOpening = false;
        } else if (c == '<') {
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == '\0') ++next;
            if (textFrom < i) {
                const std::string_view between = text.substr(textFrom, i - textFrom);
                const bool blank = between.find_first_not_of(std::string_view(" \t\r\n\0", 5)) == std::string_view::npos;
                // Blank text counts only when it is all that stands between an opening tag and a
                // closing one. A single space inside an element is one text, but indentation
                // between two elements is none.
                if (!blank || (afterOpening && next < text.size() && text[next] == '/')) ++shape.texts;
            }
            textFrom = std::string_view::npos;
            if (next < text.size() && text[next] != '/' && text[next] != '!' && text[next] != '?') {
                ++shape.elements;
                inTag = true;
            }
        }
    }
    return shape;
}

TEST(PackageParts, MeasureXmlCountsStartTagsEqualsOutsideQuotesAndTexts) {
    struct Case { std::string text; std::uint64_t elements; std::uint64_t attributes; std::uint64_t texts; };
    // In the first row the declaration adds nothing, a has two attributes and x inside the comment
    // has one, hence 2 elements and 3 attributes. In the third the quote stays open, so everything
    // after it, c included, belongs to the value.
    const std::vector<Case> cases = {
        {"<?xml a='1'?><a b='1' c=\"=>\"><!-- <x y=1> --></a>", 2, 3, 0}, // a tag in a comment counts too
        {"<a b='x>y' c='='/>", 1, 2, 0},
        {"<a b='unterminated><c d=1/>", 1, 1, 0},
        {"<a b=1 <c d=2>", 1, 2, 0},                  // no start tag inside a tag
        {"x = y > z", 0, 0, 0},
        {"<", 0, 0, 0},
        {std::string("<\0a\0 \0b\0=\0'\0>\0'\0>\0", 18), 1, 1, 0}, // UTF-16 without its mark
        {"<" + std::string(40, 'a') + " b='" + std::string(40, '>') + "' c=\"1\"/>" + std::string(17, '='), 1, 2, 0},
        // Text, and whitespace only where it is an element's whole content.
        {"<w:p>\n  <w:r><w:t>uno</w:t></w:r>\n  <w:r><w:t xml:space='preserve'> </w:t></w:r>\n</w:p><a> </a><b/> </c>",
         7, 1, 3},
        {"<a>x<b/>y<!-- c -->z</a>", 2, 0, 3},
    };
    for (const Case& c : cases) {
        const XmlShape shape = measureXml(c.text);
        EXPECT_EQ(shape.elements, c.elements) << c.text;
        EXPECT_EQ(shape.attributes, c.attributes) << c.text;
        EXPECT_EQ(shape.texts, c.texts) << c.text;
    }

    // Texts of every length up to a few blocks, so that each byte of interest lands at every
    // offset of the scan's blocks and of its tail.
    static const std::string pieces[] = {"<w:r>", "</w:r>", "<b/>", "<c k='v>=w'/>", "t", "=", ">", "\"", "'",
                                         "<!--", "-->", "<?p?>", std::string("<\0", 2), " ", "\n"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated. The low bits
    // of such a generator repeat after a short cycle, hence the shift by 8.
    std::uint32_t state = 7;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Mostly short texts, and some long enough for a tag or a quoted value to run on across
    // several blocks.
    for (int n = 0; n < 2100; ++n) {
        std::string text;
        // Counted in pieces, not bytes: 0 to 29 for the first 2000 texts, 0 to 599 for the last
        // 100.
        const int length = static_cast<int>(next() % (n < 2000 ? 30 : 600));
        for (int i = 0; i < length; ++i) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        const XmlShape expected = measuredByteByByte(text);
        const XmlShape shape = measureXml(text);
        ASSERT_EQ(shape.elements, expected.elements) << text;
        ASSERT_EQ(shape.attributes, expected.attributes) << text;
        ASSERT_EQ(shape.texts, expected.texts) << text;
        // Handed over in pieces cut anywhere (a tag, a quoted value, a '<' and the NUL after
        // it), as the export counts a part it streams: the counts of the whole.
        XmlShapeCounter counter;
        // Each cut is 1 to 9 bytes long; substr shortens the last one where the text ends. An
        // empty text makes no call to add, so a new counter must already report zeros.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = 1 + next() % 9;
            counter.add(std::string_view(text).substr(at, length));
            at += length;
        }
        const XmlShape pieces = counter.shape();
        ASSERT_EQ(pieces.elements, expected.elements) << text;
        ASSERT_EQ(pieces.attributes, expected.attributes) << text;
        ASSERT_EQ(pieces.texts, expected.texts) << text;
        ASSERT_EQ(counter.bytes(), text.size());
    }
}

std::string repeatedMarkup(int count, const std::function<std::string(int)>& piece) {
    std::string out = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                      "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:body>";
    for (int i = 0; i < count; ++i) out += piece(i);
    return out + "</w:body></w:document>";
}

// The estimate a part is charged at before it is parsed stands for the tree the parser then
// holds: never below it, and within twice it, whatever the part is made of.
TEST(PackageParts, ParsedXmlBytesStandForTheTreeItEstimates) {
    const std::string borders = R"(<w:tcBorders><w:top w:val="double" w:sz="2" w:space="0" w:color="808080"/>)"
                                R"(<w:left w:val="double" w:sz="2" w:space="0" w:color="808080"/></w:tcBorders>)";
    // The entries lean on different costs: attributes, bare elements, long character data,
    // whitespace between tags and whitespace that is content. An estimate that fits one mix can
    // still fail on another.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"table cells as one office suite writes them", repeatedMarkup(20000, [&](int i) {
             return R"(<w:tc><w:tcPr><w:tcW w:w="1081" w:type="dxa"/>)" + borders +
                    R"(<w:vAlign w:val="center"/></w:tcPr><w:p><w:pPr><w:pStyle w:val="TableContents"/>)"
                    R"(<w:spacing w:before="0" w:after="283"/><w:rPr></w:rPr></w:pPr><w:r><w:rPr></w:rPr><w:t>celda )" +
                    std::to_string(i) + "</w:t></w:r></w:p></w:tc>";
         })},
        {"paragraphs as another writes them", repeatedMarkup(20000, [](int i) {
             return R"(<w:p w14:paraId="1A2B3C4D" w14:textId="5E6F7A8B" w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3">)"
                    R"(<w:pPr><w:rPr><w:lang w:val="es-ES"/></w:rPr></w:pPr><w:r><w:rPr><w:lang w:val="es-ES"/></w:rPr>)"
                    "<w:t>Fila " + std::to_string(i) + "</w:t></w:r></w:p>";
         })},
        {"empty paragraphs", repeatedMarkup(200000, [](int) { return std::string("<w:p/>"); })},
        {"long texts", repeatedMarkup(2000, [](int) {
             return "<w:p><w:r><w:t>" + std::string(2000, 'x') + "</w:t></w:r></w:p>";
         })},
        {"indented markup", repeatedMarkup(20000, [](int) {
             return std::string("\n    <w:p>\n      <w:r>\n        <w:t>uno dos</w:t>\n      </w:r>\n    </w:p>");
         })},
        {"whitespace kept as content", repeatedMarkup(50000, [](int) {
             return std::string(R"(<w:r><w:t xml:space="preserve"> </w:t></w:r>)");
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<io::ParsedXml> parsed = io::parseXml(c.text, io::kXmlMaxDepth);
        ASSERT_TRUE(parsed.has_value());
        const std::uint64_t held = parsed->scopes.arena.bytesHeld() + sizeof(io::XmlNode);
        const std::uint64_t estimate = parsedXmlBytes(c.text);
        // If the parsed tree holds 10 MB, the estimate must lie from 10 to 20 MB, both ends
        // included.
        EXPECT_GE(estimate, held);
        EXPECT_LE(estimate, 2 * held);
    }
}

TEST(PackageParts, RelationshipsLastIdWinsForeignNamespaceReadEmptyIdSkipped) {
    ReadBody doc("", {{"word/_rels/document.xml.rels",
                       relationshipsXml(R"(<Relationship Id="rId1" Type="a/b/image" Target="media/1.png"/>)"
                                        R"(<Relationship Id="rId1" Type="x/hyperlink" Target="http://e/" TargetMode="External"/>)"
                                        R"(<Relationship Id="" Type="x/image" Target="no"/>)"
                                        R"(<f:Relationship xmlns:f="urn:f" Id="rId2" Type="theme" Target="theme.xml" TargetMode=""/>)")}});
    // Four entries leave two. The second rId1 replaces the first, the entry with an empty Id is
    // skipped, and the one from the namespace urn:f is accepted. Of Type only what follows the
    // last slash is kept, so x/hyperlink gives "hyperlink" and "theme" stays as it is. An empty
    // TargetMode reads as none.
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
    // A missing part gives null as well, but adds no warning, unlike a refused one.
    EXPECT_EQ(doc.importer->readPartXml("word/missing.xml"), nullptr);
    // The whole list is compared, so order and number count: the first warning comes from the
    // empty body, which has no w:sectPr, and the refusal appears once for two reads.
    const std::vector<std::string> expected = {
        "El documento no declara w:sectPr: se usa A4 con m\u00E1rgenes de 1440 twips",
        "La parte word/numbering.xml declara DOCTYPE/ENTITY (posible XXE): rechazada"};
    EXPECT_EQ(doc.warnings(), expected);
}

} // namespace
} // namespace nolvar::docx
