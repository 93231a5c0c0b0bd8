// The tree reader against JUCE's XmlDocument, element for element: the documents Word packages
// hold were always read the way that parser reads them, and must keep reading the same. The
// texts are what parseXml hands the reader: no processing instruction inside the root (the
// parser would never step over one followed by text).
#include "io/XmlTreeReader.h"

#include "core/Unicode.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nolvar::io {
namespace {

// A tree written out with every name, value and text, so two trees compare as one string.
void dumpNode(const XmlNode& node, std::string& out) {
    if (node.isText) {
        out += "T[";
        out += node.content();
        out += "]";
        return;
    }
    out += "E[";
    out += node.qualifiedName();
    for (const XmlAttribute& a : node.attributes) {
        out += ' ';
        out += a.qualifiedName();
        out += "=[";
        out += a.value;
        out += "]";
    }
    out += "](";
    for (const XmlNode& child : node.children) dumpNode(child, out);
    out += ")";
}

std::string utf8(const juce::String& s) { return core::repairUtf8(s.toStdString()); }

void dumpJuce(const juce::XmlElement& element, std::string& out) {
    if (element.isTextElement()) {
        out += "T[" + utf8(element.getText()) + "]";
        return;
    }
    out += "E[" + utf8(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        out += " " + utf8(element.getAttributeName(i)) + "=[" + utf8(element.getAttributeValue(i)) + "]";
    out += "](";
    for (const juce::XmlElement* c = element.getFirstChildElement(); c; c = c->getNextElement()) dumpJuce(*c, out);
    out += ")";
}

// What JUCE's parser reads, empty text kept; "refused" for no element or any reported error.
std::string juceReading(const std::string& text) {
    juce::XmlDocument document(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    document.setEmptyTextElementsIgnored(false);
    std::unique_ptr<juce::XmlElement> element = document.getDocumentElement(false);
    if (!element || document.getLastParseError().isNotEmpty()) return "refused";
    std::string out;
    dumpJuce(*element, out);
    return out;
}

std::string ourReading(const std::string& text) {
    XmlScopes scopes;
    std::unique_ptr<XmlNode> root = readXmlTree(text, scopes);
    if (!root) return "refused";
    std::string out;
    dumpNode(*root, out);
    return out;
}

TEST(XmlTreeReader, ReadsLikeTheJuceParser) {
    const std::vector<std::string> cases = {
        "<a/>",
        "<a></a>",
        "  \n<a x=\"1\" y='2'>t</a>trailing",
        "<a>one<b/>two<c>three</c> four </a>",
        "<a> <b/> </a>",                             // whitespace before an element is dropped
        "<a>x <b/> y</a>",
        "<a>&amp;&lt;&gt;&quot;&apos;&AMP;&Lt;</a>", // entity names in any case
        "<a v=\"&amp;x&#65;&#x42;\"/>",
        "<a>&#233;&#x1F600;&#xe9;</a>",
        "<a>&#xD800;|&#x110000;|&#0;|&#x;|&#4294967361;</a>", // what JUCE writes, then repaired
        "<a>&#123456789012;</a>",
        "<a>&#1234567890123;</a>",                    // too many digits
        "<a>&#x123456789;</a>",
        "<a>&nbsp;</a>",                              // no document type defines it
        "<a v=\"&copy;\"/>",
        "<a>line\r\nbreak\rand\n</a>",
        "<a v=\"cr\r\nkept\"/>",
        "<a><![CDATA[ <raw> & \r\n ]]></a>",
        "<a> <![CDATA[x]]> y <![CDATA[]]></a>",
        "<a>x<!-- note -->y<!-- -->  <!--z--></a>",
        "<a><!-- only --></a>",
        "<!-- before --><?pi x?>  <a/>",
        "<w:p xmlns:w=\"urn:w\"><w:r><w:t xml:space=\"preserve\"> x </w:t></w:r></w:p>",
        "<a x = \"1\"\n\ty\t=\t'2' />",
        "< a>spaced name</a>",
        "<a></b>close tags are not matched</a>",
        "<a b=\"1\" b=\"2\"/>",
        "<é ñ=\"1\">accented names</é>",
        "<a\u00d7=\"1\"/>",                           // a symbol is no name character
        "<a>\u3000<b/>\u00a0<c/></a>",                // spaces beyond ASCII
        "<a>unterminated",
        "<a><b></a>",
        "<a><![CDATA[open</a>",
        "<a><!-- open</a>",
        "text before <a/>",
        "",
        "   ",
        "<a =\"1\"/>",
        "<a b/>",
        "<a b=1/>",
        "<a>&#xzz;</a>",
        "<a>&#;</a>",
        "<abc",                                       // names that run to the end of the text
        "<a b='1' cd",
        "<a><b></b></a",
        "<a/><éñ",
    };
    for (const std::string& text : cases) EXPECT_EQ(ourReading(text), juceReading(text)) << text;
}

// Documents assembled from the pieces Word packages are made of, a few thousand of them, each
// read by both: nesting, attributes, references, sections and whitespace in every order.
TEST(XmlTreeReader, GeneratedDocumentsReadLikeTheJuceParser) {
    static const char* pieces[] = {
        "<w:r>", "</w:r>", "<w:t xml:space=\"preserve\">", "</w:t>", "<b/>", "<c k='v&amp;w'/>", "text", " ",
        "\n", "\r\n", "\r", "&amp;", "&#233;", "&#x1F600;", "<![CDATA[c<d>]]>", "<!--n-->", "é", "\t",
        "<p a=\"1\" b=\"&lt;\">", "</p>", "&LT;", "<x:y xmlns:x=\"urn:x\">", "</x:y>", "&#xD834;"};
    constexpr std::size_t kPieces = sizeof pieces / sizeof pieces[0];
    std::uint32_t state = 2026;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int n = 0; n < 3000; ++n) {
        std::string text = "<root>";
        const int length = static_cast<int>(next() % 24);
        for (int i = 0; i < length; ++i) text += pieces[next() % kPieces];
        text += "</root>";
        ASSERT_EQ(ourReading(text), juceReading(text)) << text;
    }
}

TEST(XmlTreeReader, ParentsAndExactChildLists) {
    XmlScopes scopes;
    std::unique_ptr<XmlNode> root = readXmlTree("<a><b><c/>t<d/></b>u</a>", scopes);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 2u);
    const XmlNode& b = root->children[0];
    EXPECT_EQ(b.parent, root.get());
    EXPECT_EQ(root->children[1].parent, root.get());
    ASSERT_EQ(b.children.size(), 3u);
    for (const XmlNode& child : b.children) EXPECT_EQ(child.parent, &b);
    EXPECT_EQ(b.children.capacity(), b.children.size());
    EXPECT_EQ(root->parent, nullptr);
}

// Every list of children and of attributes exactly its size, and every child pointing at its
// parent.
void expectExactLists(const XmlNode& node, const std::string& text) {
    EXPECT_EQ(node.children.capacity(), node.children.size()) << node.qualifiedName() << " in " << text;
    EXPECT_EQ(node.attributes.capacity(), node.attributes.size()) << node.qualifiedName() << " in " << text;
    for (const XmlNode& child : node.children) {
        EXPECT_EQ(child.parent, &node) << text;
        expectExactLists(child, text);
    }
}

// Shapes that are missing, short, too small or too large make lists grow, move and keep spare
// room while the tree is read: the tree must come out the same, its lists exact and every
// parent right after its children moved.
TEST(XmlTreeReader, WrongShapesReadTheSameTree) {
    std::string text = "<r a='1' b='2' c='3' d='4' e='5' f='6'>";
    for (int i = 0; i < 40; ++i) text += "<c n='" + std::to_string(i) + "'><g/>t<g/><g/><g/><g/><g/></c>x";
    text += "</r>";
    const std::string expected = ourReading(text);
    struct Case {
        const char* name;
        std::vector<XmlTagShape> shapes;
    };
    const std::vector<Case> cases = {
        {"none", {}},
        {"short", {XmlTagShape{3, 1}, XmlTagShape{1, 0}}},
        {"all zero", std::vector<XmlTagShape>(300, XmlTagShape{0, 0})},
        {"too large", std::vector<XmlTagShape>(300, XmlTagShape{500, 9})},
        {"one apart", std::vector<XmlTagShape>(300, XmlTagShape{7, 2})},
    };
    for (const Case& c : cases) {
        XmlScopes scopes;
        std::unique_ptr<XmlNode> root = readXmlTree(text, scopes, c.shapes);
        ASSERT_TRUE(root) << c.name;
        std::string out;
        dumpNode(*root, out);
        EXPECT_EQ(out, expected) << c.name;
        expectExactLists(*root, c.name);
    }
}

// A parsed tree holds little more than its nodes, attributes and the texts they copy: the
// values copied while it is read leave the room reserved for its lists to them (the largest
// list no longer moves to a block of its own, doubling what the tree holds), and a long text
// takes a block of its size instead of leaving most of a shared one unused.
TEST(XmlTreeReader, ATreeHoldsLittleMoreThanItsNodesAndTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t nodes; // below the root
        std::size_t attributes;
        std::size_t textBytes;
    };
    std::string empty = "<r xmlns:w='urn:w' a='value'>";
    for (int i = 0; i < 100000; ++i) empty += "<w:p/>";
    empty += "</r>";
    std::string texts = "<r>";
    std::size_t textBytes = 0;
    for (int i = 0; i < 20; ++i)
        for (const std::size_t size : {100, 3000, 5000, 40000, 70000}) {
            texts += "<t>" + std::string(size, 'x') + "</t>";
            textBytes += size;
        }
    texts += "</r>";
    const std::vector<Case> cases = {
        {"many empty elements beside a value", empty, 100000, 2, 5 + 5},
        {"texts of every size", texts, 200, 0, textBytes},
    };
    for (const Case& c : cases) {
        const std::optional<ParsedXml> parsed = parseXml(c.text, kXmlMaxDepth);
        ASSERT_TRUE(parsed) << c.name;
        const std::size_t content = c.nodes * sizeof(XmlNode) + c.attributes * sizeof(XmlAttribute) + c.textBytes;
        EXPECT_GE(parsed->scopes.arena.bytesHeld(), content) << c.name;
        EXPECT_LE(parsed->scopes.arena.bytesHeld(), content + content / 16 + (std::size_t(128) << 10)) << c.name;
    }
}

// parseXml prepares the text in one pass where the steps run in turn, and reads children
// into lists sized from the prescan's count: the trees must be those of the steps in turn.
std::string steppedReading(const std::string& bytes) {
    const std::string text = protectWhitespaceContent(dropProcessingInstructions(decodeXmlBytes(bytes)));
    if (prescanXml(text, kXmlMaxDepth).malformed) return "refused";
    return ourReading(text);
}

std::string parsedReading(const std::string& bytes) {
    std::optional<ParsedXml> parsed = parseXml(bytes, kXmlMaxDepth);
    if (!parsed) return "refused";
    expectExactLists(*parsed->root, bytes);
    std::string out;
    dumpNode(*parsed->root, out);
    return out;
}

TEST(XmlTreeReader, ParseXmlReadsAsTheStepsInTurn) {
    const std::vector<std::string> cases = {
        "<?xml version='1.0'?><a> </a>",
        "\n<?xml version='1.0'?>\n<a><b>\r\n</b><c>\t<!-- c --> </c></a>",
        "<a><?pi?> <?pi?></a>",                       // whitespace left alone once the instructions go
        "<a>x<!-- c -->y<!-- c --> <b/> <!-- c --> </a>",
        "<a> <![CDATA[ ]]> <![CDATA[x]]>y</a>",
        "<a>&amp;<b/>&#32;</a>",
        "<a>\v<b/>\f</a>",                            // whitespace to the reader, not to the count
        "<a>\u3000<b/>\u00a0<c/></a>",
        "<a><b></b>text</a>trailing<!-- c -->",
        "<a></b> <c/> </d> </a>",
        "<a b='1' b=\"2\" c = '3'><d e='&amp;'/></a>",
        "<a><b/></a",                                  // names that run to the end of the text
        "<a><b",
        "<a><é",
    };
    for (const std::string& text : cases) EXPECT_EQ(parsedReading(text), steppedReading(text)) << text;

    static const char* pieces[] = {
        "<w:r>", "</w:r>", "<w:t xml:space=\"preserve\">", "</w:t>", "<b/>", "<c k='v'/>", "text", " ", "\n",
        "\r\n", "&amp;", "&#32;", "<![CDATA[c]]>", "<!--n-->", "<?pi x?>", "\t", "<p a=\"1\">", "</p>", "é",
        "<x:y xmlns:x=\"urn:x\">", "</x:y>", "\v"};
    constexpr std::size_t kPieces = sizeof pieces / sizeof pieces[0];
    std::uint32_t state = 50;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int n = 0; n < 3000; ++n) {
        std::string text = n % 2 ? "<?xml version='1.0'?><root>" : "<root>";
        const int length = static_cast<int>(next() % 24);
        for (int i = 0; i < length; ++i) text += pieces[next() % kPieces];
        text += "</root>";
        ASSERT_EQ(parsedReading(text), steppedReading(text)) << text;
    }
}

} // namespace
} // namespace nolvar::io
