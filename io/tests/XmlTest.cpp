/*
 * Follows XML from raw bytes to a finished tree and pins what each stage does. Decoding,
 * instruction removal, whitespace protection and the prescan are tested on their own, and parse()
 * then checks the tree that parseXml builds: text, limits, errors, namespaces, lookups and
 * pointers that survive moves. Most tests walk a table of inputs and print the failing one. A
 * refused document is an empty optional, so a tree is asserted to exist before it is read.
 */
#include "io/Xml.h"

#include "core/Unicode.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace nolvar::io {
namespace {

// A string_view does not join to a string literal with +, so the documents below wrap this in
// std::string.
constexpr std::string_view W = kWordMainNamespace;

// Fixes the depth limit for ordinary cases; tests that need a smaller one call parseXml
// themselves.
std::optional<ParsedXml> parse(std::string_view text) { return parseXml(text, kXmlMaxDepth); }

// Widens each byte with a zero byte, so it suits ASCII input alone: "<r" in little-endian with its
// mark becomes FF FE 3C 00 72 00. Without bom nothing in the result tells its byte order.
std::string utf16(std::string_view ascii, bool little, bool bom = true) {
    std::string out;
    if (bom) out += little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        if (little) { out += c; out += '\0'; }
        else { out += '\0'; out += c; }
    }
    return out;
}

// Builds depth levels of <a> around inner: nested(2, "x") gives <a><a>x</a></a>. Elements inside
// inner sit one level deeper than depth.
std::string nested(int depth, std::string_view inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

TEST(XmlWhitespace, SpaceOnlyRunsSurviveAsText) {
    // A sentence written as one run per word, with the spaces in runs of their own.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"" + std::string(W) + "\">\n"
        "  <w:body>\n"
        "    <w:p>\n"
        "      <w:r><w:t>Informe</w:t></w:r>\n"
        "      <w:r><w:t xml:space=\"preserve\"> </w:t></w:r>\n"
        "      <w:r><w:t>de</w:t></w:r>\n"
        "      <w:r><w:t xml:space=\"preserve\"> </w:t></w:r>\n"
        "      <w:r><w:t>prueba</w:t></w:r>\n"
        "    </w:p>\n"
        "    <w:p><w:r><w:t xml:space=\"preserve\">dos </w:t></w:r><w:r><w:t xml:space=\"preserve\"> palabras</w:t></w:r></w:p>\n"
        "  </w:body>\n"
        "</w:document>\n";
    auto xml = parse(document);
    ASSERT_TRUE(xml);
    // Document order matters here, as the checks below address the paragraphs by index.
    const auto paragraphs = xml->root->descendants(W, "p");
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0]->text(), "Informe de prueba");
    // Two spaces: one ends the first run and one starts the second, and neither is trimmed or
    // merged.
    EXPECT_EQ(paragraphs[1]->text(), "dos  palabras");
    // Indentation between elements does not become text.
    EXPECT_EQ(paragraphs[0]->children.size(), 5u);
    // Index 1 is the run that holds a lone space, between "Informe" and "de".
    const auto* space = paragraphs[0]->elements()[1]->child(W, "t");
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(space->children.size(), 1u);
    EXPECT_TRUE(space->children[0].isText);
    EXPECT_EQ(space->children[0].content(), " ");
    // attr gives a null pointer for a missing attribute, so the fallback turns that into a failed
    // comparison instead of a null dereference.
    EXPECT_EQ(space->attr(kXmlNamespace, "space") ? *space->attr(kXmlNamespace, "space") : "", "preserve");
}

// Whitespace that fills the whole gap between a start tag and "</" is rewritten as character
// references, which the parser keeps as text. Line ends are normalised on the way: \r\r\n\n is a
// CR, a CRLF and an LF, hence three &#10;. A '>' inside a quoted value does not end the tag, and
// markup inside comments, CDATA sections and instructions is copied as it stands.
TEST(XmlWhitespace, ProtectionTable) {
    struct Case { const char* in; const char* out; };
    const std::vector<Case> cases = {
        {"<t> </t>", "<t>&#32;</t>"},
        {"<t>\t</t>", "<t>&#9;</t>"},
        {"<t>\r\n</t>", "<t>&#10;</t>"},
        {"<t>\r\r\n\n</t>", "<t>&#10;&#10;&#10;</t>"},
        {"<t a='>' b=\"/\"> </t>", "<t a='>' b=\"/\">&#32;</t>"},
        {"<a>\n  <b/>\n</a>", "<a>\n  <b/>\n</a>"},             // start tag then start tag
        {"<a><b/> </a>", "<a><b/> </a>"},                       // after an empty-element tag
        {"<a></b> </a>", "<a></b> </a>"},                       // after an end tag
        {"<!-- <t> </t> --><t> </t>", "<!-- <t> </t> --><t>&#32;</t>"},
        {"<![CDATA[<t> </t>]]>", "<![CDATA[<t> </t>]]>"},
        {"<?pi <t> </t> ?>", "<?pi <t> </t> ?>"},
        {"<t> <", "<t> <"},                                     // nothing after the '<'
        {"<t> </", "<t>&#32;</"},
        {"<t attr='unterminated> </t>", "<t attr='unterminated> </t>"},
        {"<!-- unterminated <t> </t>", "<!-- unterminated <t> </t>"},
    };
    for (const Case& c : cases) EXPECT_EQ(protectWhitespaceContent(c.in), c.out) << c.in;
}

// The child count tells apart results that text() alone would confuse. Whitespace around <b/>
// leaves one child, the element, while <t></t> has none, though both read as empty text. Text on
// either side of a comment ends up in a single node, "ab".
TEST(XmlWhitespace, ParsedTextOfWhitespaceElements) {
    struct Case { const char* xml; const char* text; std::size_t children; };
    const std::vector<Case> cases = {
        {"<t> </t>", " ", 1},
        {"<t>\r\n</t>", "\n", 1},
        {"<t>\n  <b/>\n</t>", "", 1},
        {"<t></t>", "", 0},
        {"<t> a </t>", " a ", 1},
        {"<t><![CDATA[ <x> ]]></t>", " <x> ", 1},
        {"<t>a<!-- c -->b</t>", "ab", 1},
        {"<t>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</t>", "<&>\"'AB", 1},
    };
    for (const Case& c : cases) {
        auto xml = parse(c.xml);
        ASSERT_TRUE(xml) << c.xml;
        EXPECT_EQ(xml->root->text(), c.text) << c.xml;
        EXPECT_EQ(xml->root->children.size(), c.children) << c.xml;
    }
}

// An instruction ends at "?>", so the lone '>' in "<?pi > ?>" does not close it. One that is never
// closed stays in the text, as does anything that looks like one inside a comment, a CDATA section
// or an attribute value.
TEST(XmlProcessingInstructions, DroppedOutsideCommentsAndCdata) {
    struct Case { const char* in; const char* out; };
    const std::vector<Case> cases = {
        {"<?xml version='1.0'?><a/>", "<a/>"},
        {"<a><?pi x?>text</a>", "<a>text</a>"},
        {"<a>x<?pi > ?>y</a>", "<a>xy</a>"},
        {"<!-- <?pi?> --><a><![CDATA[<?pi?>]]></a>", "<!-- <?pi?> --><a><![CDATA[<?pi?>]]></a>"},
        {"<a b='<?pi?>'/>", "<a b='<?pi?>'/>"},
        {"<a><?unterminated </a>", "<a><?unterminated </a>"},
    };
    for (const Case& c : cases) EXPECT_EQ(dropProcessingInstructions(c.in), c.out) << c.in;
}

// 0 when text after a processing instruction parses as expected.
int parseTextAfterInstructions() {
    ::alarm(20);
    // The second case also checks that a space before the dropped instruction joins the text after
    // it, giving " &".
    const std::pair<const char*, const char*> cases[] = {
        {"<a><?pi?>text</a>", "text"}, {"<a> <?pi?>&amp;</a>", " &"}, {"<a>x<?pi?>y<?pi?></a>", "xy"}};
    for (const auto& [text, expected] : cases) {
        auto xml = parse(text);
        if (!xml || xml->root->text() != expected) return 1;
    }
    return 0;
}

TEST(XmlProcessingInstructions, TextAfterAnInstructionParses) {
    // The parser alone never returns from these: it keeps adding empty text nodes. The check
    // runs in a child process with an alarm so that a regression fails instead of hanging.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit turns the result into the process status, so a wrong text, which returns 1, fails
    // as surely as the alarm does.
    EXPECT_EXIT(std::exit(parseTextAfterInstructions()), ::testing::ExitedWithCode(0), "");
}

TEST(XmlDecoding, BomsAndInvalidBytes) {
    const std::string plain = "<r a=\"v\">texto</r>";
    // One document in four encodings: bare UTF-8, UTF-8 with a mark, and UTF-16 in both byte
    // orders. All must give the same tree.
    for (const std::string& variant : {plain, "\xEF\xBB\xBF" + plain, utf16(plain, true), utf16(plain, false)}) {
        auto xml = parse(variant);
        ASSERT_TRUE(xml);
        EXPECT_EQ(xml->root->localName(), "r");
        EXPECT_EQ(xml->root->attrValue("a"), "v");
        EXPECT_EQ(xml->root->text(), "texto");
    }
    // A last odd byte of UTF-16 is ignored.
    EXPECT_TRUE(parse(utf16(plain, true) + "x"));

    // C3 opens a two-byte sequence, but '(' cannot continue it. The C3 alone is replaced by U+FFFD
    // and the '(' survives.
    auto bad = parse("<r a=\"x\xFFy\">a\xC3(b</r>");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->root->attrValue("a"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(bad->root->text(), "a\xEF\xBF\xBD(b");

    // The explicit length keeps the zero byte inside the string. The units D83D DE00 are a
    // surrogate pair: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600.
    EXPECT_EQ(decodeXmlBytes(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
    EXPECT_EQ(decodeXmlBytes(std::string("\xFF\xFE\x3D\xD8", 4)), "\xEF\xBF\xBD"); // lone surrogate
    EXPECT_EQ(decodeXmlBytes("\xEF\xBB\xBF"), "");
}

// D800 is a surrogate, and 0x110000 and 1114112 are the same number, one past the last code point
// U+10FFFF. The test asks for valid UTF-8 with at least one U+FFFD and leaves open how many there
// are.
TEST(XmlDecoding, CharacterReferencesOutsideUnicodeStayUtf8) {
    auto xml = parse("<r a=\"&#xD800;\">&#x110000;&#1114112;</r>");
    ASSERT_TRUE(xml);
    for (const std::string& s : {xml->root->attrValue("a"), xml->root->text()}) {
        EXPECT_TRUE(core::isValidUtf8(s));
        EXPECT_NE(s.find("\xEF\xBF\xBD"), std::string::npos);
    }
}

// Both limits are inclusive: 512 levels and 256 attributes pass, one more of either is refused.
TEST(XmlLimits, DepthAndEqualsSigns) {
    EXPECT_TRUE(parse(nested(512)));
    EXPECT_FALSE(parse(nested(513)));
    // Empty-element tags do not count towards the depth, so leaves inside the 512th level still
    // pass.
    EXPECT_TRUE(parse(nested(512, "<leaf/><leaf x='1'/>")));
    EXPECT_TRUE(parseXml(nested(3), 3));
    EXPECT_FALSE(parseXml(nested(4), 3));

    // Writes one empty element with numbered, hence distinct, attributes: tag(2) gives <r a0="v"
    // a1="v"/>.
    auto tag = [](int attributes, std::string_view value = "v") {
        std::string s = "<r";
        for (int i = 0; i < attributes; ++i) s += " a" + std::to_string(i) + "=\"" + std::string(value) + "\"";
        return s + "/>";
    };
    EXPECT_TRUE(parse(tag(256)));
    EXPECT_FALSE(parse(tag(257)));
    // Equals signs inside a quoted value are not counted, so 300 of them stay under the limit.
    EXPECT_TRUE(parse(tag(1, std::string(300, '='))));

    const XmlPrescan scan = prescanXml("<a x='=' y=\"==\"><b/><c z='1'></c></a>", 512);
    // <a> is level 1 and <c> level 2; <b/> adds no level of its own.
    EXPECT_EQ(scan.deepest, 2);
    // The count is the largest for a single tag, outside quotes. <a> holds five signs, but three
    // are inside values, which leaves two; <c> has one.
    EXPECT_EQ(scan.mostEquals, 2);
    EXPECT_FALSE(scan.malformed);
}

TEST(XmlLimits, MarkupThatTheParserReadsDifferentlyIsRefused) {
    // Each of these would let the parser nest deeper than the scan counts (or expand markup
    // the scan never saw); with enough repetitions that recursion overflows the stack.
    auto repeat = [](std::string_view unit, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += unit;
        return s;
    };
    // Far above the depth limit, so a scan that is misled about nesting would pass on a tree deep
    // enough to exhaust the stack.
    const int levels = 200000;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"end tags inside a processing instruction",
         "<r>" + repeat("<a><?p > </a> ?>", levels) + repeat("</a>", levels) + "</r>"},
        {"end tags inside an unterminated reference",
         "<r>" + repeat("<a>&x</a>;", levels) + repeat("</a>", levels) + "</r>"},
        {"end tags after a stray quote", "<r>" + repeat("<a '></a>'>", levels) + "</r>"},
        {"a document type with an entity",
         "<!DOCTYPE r [<!ENTITY e \"<a><a></a></a>\">]><r>&e;</r>"},
    };
    // In the first case the instruction takes its </a> with it, so what looks like balanced pairs
    // is really 200000 nested <a>.
    for (const auto& [what, text] : cases) EXPECT_FALSE(parse(text)) << what;

    struct Case { const char* text; bool malformed; };
    // Only the form of tags, names and references is judged here, not balance: the NUL row is
    // scanned as a bare "<a>" and is not malformed, while parse refuses that same text. Names may
    // start with a letter, including é or ñ, but not with a digit or '-'. Attributes need no space
    // between them.
    const std::vector<Case> scans = {
        {"<a b=c/>", true},          {"<a b/>", true},          {"<a \"x\"/>", true},
        {"< a/>", true},             {"<a b='<'/>", true},      {"<a>&amp</a>", true},
        {"<a>&#;</a>", true},        {"<a>&#x;</a>", true},     {"<a>&#12a;</a>", true},
        {"</ >", true},              {"<a></a x>", true},       {"<!ELEMENT a ANY>", true},
        {"<a>\0</a>", false},        // a NUL ends the C string before the scan sees it
        {"<a b = 'c' d=\"e\"/>", false}, {"<a>&lt;&#60;&#x3c;</a>", false}, {"<a></a >", false},
        {"<a b='x'c='y'/>", false},  {"<a>1 > 0</a>", false},
        {"<1a/>", true},             {"<-a/>", true},           {"<a 1b='x'/>", true},
        {"<a$b/>", true},            {"<a b$='x'/>", true},     {"<a.b-c_d:e f.g='1'/>", false},
        {"<\xC3\xA9 \xC3\xB1='1'/>", false},
    };
    for (const Case& c : scans) EXPECT_EQ(prescanXml(c.text, 512).malformed, c.malformed) << c.text;
    // The length of 8 covers 3 bytes of <a>, the NUL and 4 bytes of </a>, so this time the scan
    // meets the NUL and refuses it.
    EXPECT_TRUE(prescanXml(std::string_view("<a>\0</a>", 8), 512).malformed);
}

// Unclosed elements, comments, sections and quotes, text without an element and unknown or bad
// references all give an empty optional, with no partial tree to read.
TEST(XmlErrors, ParserErrorsGiveNoTree) {
    for (const char* text : {"", "   ", "plain text", "<a>", "<a></a", "<a><b></a>x", "<a>&undeclared;</a>",
                             "<a><!-- open</a>", "<a><![CDATA[ open</a>", "<a b='1></a>", "<a>&#xZZ;</a>"})
        EXPECT_FALSE(parse(text)) << text;
}

TEST(XmlNamespaces, PrefixesDefaultsAndScopes) {
    const std::string text =
        "<root xmlns=\"urn:default\" xmlns:p=\"urn:p1\" plain=\"1\" p:q=\"2\" xml:space=\"preserve\">"
        "<child/>"
        "<p:inner xmlns:p=\"urn:p2\" p:attr=\"3\"><p:deep/></p:inner>"
        "<p:after/>"
        "<u:undeclared u:x=\"4\"/>"
        "<none xmlns=\"\"/>"
        "<odd xmlns:=\"urn:emptyprefix\"/>"
        "</root>";
    auto xml = parse(text);
    ASSERT_TRUE(xml);
    const XmlNode& root = *xml->root;
    EXPECT_EQ(root.namespaceUri(), "urn:default");
    EXPECT_EQ(root.parent, nullptr);

    struct AttrCase { const char* qualified; const char* ns; const char* local; };
    // An attribute without a prefix has no namespace, even though urn:default is in force for
    // elements. Declarations stay in the list as ordinary attributes without a namespace, and xml:
    // is bound without being declared.
    const std::vector<AttrCase> attrs = {
        {"xmlns", "", "xmlns"},     {"xmlns:p", "", "p"},     {"plain", "", "plain"},
        {"p:q", "urn:p1", "q"},     {"xml:space", kXmlNamespace.data(), "space"},
    };
    // Fatal on a mismatch, because the loop indexes both lists by the same counter.
    ASSERT_EQ(root.attributes.size(), attrs.size());
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        EXPECT_EQ(root.attributes[i].qualifiedName(), attrs[i].qualified);
        EXPECT_EQ(root.attributes[i].namespaceUri(), attrs[i].ns) << attrs[i].qualified;
        EXPECT_EQ(root.attributes[i].localName(), attrs[i].local);
    }

    struct ElementCase { const char* qualified; const char* ns; };
    // p:inner takes the binding made on its own tag, and p:after is back to the outer one. An
    // undeclared prefix gives no namespace and does not fall back to the default. xmlns="" cancels
    // the default, while "xmlns:" with an empty prefix sets it.
    const std::vector<ElementCase> elements = {
        {"child", "urn:default"}, {"p:inner", "urn:p2"}, {"p:after", "urn:p1"},
        {"u:undeclared", ""},     {"none", ""},          {"odd", "urn:emptyprefix"},
    };
    const auto children = root.elements();
    ASSERT_EQ(children.size(), elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(children[i]->qualifiedName(), elements[i].qualified);
        EXPECT_EQ(children[i]->namespaceUri(), elements[i].ns) << elements[i].qualified;
        EXPECT_EQ(children[i]->parent, &root);
    }
    // p:deep declares nothing and inherits the inner binding from its parent.
    EXPECT_EQ(children[1]->elements()[0]->namespaceUri(), "urn:p2");
    EXPECT_EQ(*children[1]->attr("urn:p2", "attr"), "3");
    EXPECT_EQ(children[3]->attributes[0].namespaceUri(), "");
}

TEST(XmlNamespaces, OneNameBoundToSeveralNamespaces) {
    // Nodes share one record per name and namespace: a prefix bound again further in, and back
    // out of that scope, must give each element and attribute its own binding.
    auto xml = parse("<a xmlns:p=\"urn:1\"><p:b p:v=\"x\"/><c xmlns:p=\"urn:2\"><p:b p:v=\"y\"/>"
                     "<d xmlns:p=\"urn:1\"><p:b p:v=\"w\"/></d></c><p:b p:v=\"z\"/><p:b xmlns:p=\"\" p:v=\"v\"/></a>");
    ASSERT_TRUE(xml);
    std::vector<std::string> seen;
    // back() picks p:v: the one element that also declares a prefix writes its declaration first.
    for (const XmlNode* b : xml->root->descendants("", "b")) seen.push_back("none " + std::string(b->attributes.back().value));
    for (const char* uri : {"urn:1", "urn:2"})
        for (const XmlNode* b : xml->root->descendants(uri, "b"))
            seen.push_back(std::string(uri) + " " + std::string(b->qualifiedName()) + " " +
                           std::string(b->attributes.back().namespaceUri()) + " " + std::string(b->attributes.back().value));
    // The order is by query, then by document position. That is why w, nested two scopes down,
    // stands between x and z.
    EXPECT_EQ(seen, (std::vector<std::string>{"none v", "urn:1 p:b urn:1 x", "urn:1 p:b urn:1 w", "urn:1 p:b urn:1 z",
                                              "urn:2 p:b urn:2 y"}));
}

TEST(XmlNamespaces, BindingsOutliveMovesOfTheParsedDocument) {
    // Namespace URIs are views into bindings the parsed document keeps: moving the document,
    // or assigning over one, keeps them readable.
    auto first = parse("<a xmlns=\"urn:a\"><b xmlns:q=\"urn:q\" q:x=\"1\"><q:c/></b><d/></a>");
    ASSERT_TRUE(first);
    ParsedXml moved = std::move(*first);
    // Gives the assignment a target that already owns a tree and a binding, so replacing them is
    // tested along with the move.
    auto other = parse("<z xmlns=\"urn:z\"/>");
    ASSERT_TRUE(other);
    *other = std::move(moved);
    const XmlNode& a = *other->root;
    const auto children = a.elements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(a.namespaceUri(), "urn:a");
    // Index 0 is the xmlns:q declaration, which is kept as an attribute; q:x follows it.
    EXPECT_EQ(children[0]->attributes[1].namespaceUri(), "urn:q");
    EXPECT_EQ(children[0]->elements()[0]->namespaceUri(), "urn:q");
    EXPECT_EQ(children[1]->namespaceUri(), "urn:a");
    EXPECT_EQ(children[1]->qualifiedName(), "d");
}

// attrValue takes the name as written, prefix included, and gives an empty value when it is
// absent. attr takes a namespace and a local name and gives null, so it is the one that can tell a
// missing attribute from an empty one.
TEST(XmlAccessors, LookupsAndOrder) {
    auto xml = parse(
        "<w:r xmlns:w=\"" + std::string(W) + "\" xmlns:x=\"urn:x\" r:id=\"rId1\" cx=\"9\">"
        "<w:t>uno</w:t><w:t>dos</w:t>"
        "<w:sdt><w:t>tres<w:t>cuatro</w:t></w:t></w:sdt>"
        "</w:r>");
    ASSERT_TRUE(xml);
    const XmlNode& r = *xml->root;
    EXPECT_EQ(r.attrValue("r:id"), "rId1");
    EXPECT_EQ(r.attrValue("cx"), "9");
    EXPECT_EQ(r.attrValue("missing"), "");
    EXPECT_EQ(r.attr("", "missing"), nullptr);
    EXPECT_NE(r.attr("", "cx"), nullptr);
    // An unbound prefix gives no namespace, so r:id answers a lookup in no namespace.
    ASSERT_NE(r.attr("", "id"), nullptr);
    EXPECT_EQ(*r.attr("", "id"), "rId1");

    std::vector<std::string> texts;
    for (const XmlNode* t : r.descendants(W, "t")) texts.push_back(t->text());
    // A parent comes before its descendants, and a match does not stop the search below it. The
    // inner <w:t> therefore shows up twice: within "trescuatro" and as "cuatro".
    EXPECT_EQ(texts, (std::vector<std::string>{"uno", "dos", "trescuatro", "cuatro"}));
    EXPECT_TRUE(r.descendants(W, "r").empty()); // never the node itself
    // Of the two direct <w:t> children, child returns the first.
    EXPECT_EQ(r.child(W, "t")->text(), "uno");
    EXPECT_EQ(r.child(W, "missing"), nullptr);
    EXPECT_EQ(r.child("urn:x", "t"), nullptr);
    EXPECT_EQ(r.text(), "unodostrescuatro");
    EXPECT_EQ(r.child(W, "t")->children[0].text(), ""); // text of a text node
    EXPECT_TRUE(r.child(W, "t")->children[0].isText);
    EXPECT_EQ(r.child(W, "t")->children[0].parent, r.child(W, "t"));
}

// Each row takes away the preferred candidate of the row before, so the next choice shows. The
// last row has the right namespace but the name "value", which must not match "val".
TEST(XmlAccessors, WordAttrPassOrder) {
    struct Case { const char* attributes; const char* expected; };
    const std::string wordNs = std::string(W);
    const std::vector<Case> cases = {
        // The main namespace under any prefix wins over "w:" bound elsewhere and over a bare name.
        {"xmlns:w=\"urn:other\" xmlns:m=\"MAIN\" val=\"bare\" w:val=\"other\" m:val=\"main\"", "main"},
        {"xmlns:w=\"urn:other\" val=\"bare\" w:val=\"other\"", "other"},
        {"val=\"bare\"", "bare"},
        {"xmlns:w=\"MAIN\" w:value=\"x\"", nullptr},
    };
    for (const Case& c : cases) {
        std::string attributes = c.attributes;
        // Puts the real namespace in place of each MAIN. The search restarts from the beginning,
        // so the loop ends only because the inserted text does not itself contain MAIN.
        for (std::size_t at; (at = attributes.find("MAIN")) != std::string::npos;) attributes.replace(at, 4, wordNs);
        auto xml = parse("<e " + attributes + "/>");
        ASSERT_TRUE(xml) << attributes;
        const std::string_view* v = xml->root->wordAttr("val");
        // A null result is the expected answer for the last row. In the other rows it is reported
        // without being dereferenced, and the loop goes on to the next case.
        if (c.expected == nullptr) EXPECT_EQ(v, nullptr);
        else if (v == nullptr) ADD_FAILURE() << "no value for " << attributes;
        else EXPECT_EQ(*v, c.expected);
    }
}

// Moving hands over the root node itself, not a copy, so raw pointers taken beforehand and the
// parent links between nodes keep their targets.
TEST(XmlLifetime, MovedResultKeepsItsPointers) {
    auto xml = parse("<a><b>x</b><c/></a>");
    ASSERT_TRUE(xml);
    const XmlNode* root = xml->root.get();
    const XmlNode* b = root->elements()[0];
    ParsedXml moved = std::move(*xml);
    EXPECT_EQ(moved.root.get(), root);
    EXPECT_EQ(b->parent, root);
    EXPECT_EQ(b->text(), "x");
    ParsedXml other = std::move(*parse("<z/>"));
    // Assigning over a document that already has a tree must leave the moved one in its place: the
    // second child is now c.
    other = std::move(moved);
    EXPECT_EQ(other.root->elements()[1]->localName(), "c");
}

// The search is for the text itself, not for a real declaration: "<!" directly followed by the
// word counts even inside a comment or CDATA section. The word alone, a cut-short "DOCTYP" or
// anything between '<', '!' and the word does not. UTF-16 is recognised by its byte order mark.
TEST(XmlDoctype, DetectsDeclarationsInAnyCaseAndInUtf16) {
    struct Case { std::string bytes; bool found; };
    const std::vector<Case> cases = {
        {"<!DOCTYPE r>", true},
        {"<r/><!doctype r>", true},
        {"<!-- <!EnTiTy x 'y'> -->", true},
        {"<![CDATA[<!ENTITY]]>", true},
        {"<!DOCTYP r>", false},
        {"< !DOCTYPE r>", false},
        {"<!-DOCTYPE>", false},
        {"<r>DOCTYPE ENTITY</r>", false},
        {utf16("<?xml version='1.0' encoding='UTF-16'?><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", true), true},
        {utf16("<!entity", false), true},
        {utf16("<r>plain</r>", true), false},
        {utf16("<!DOCTYPE r>", true, false), false}, // no mark: the zero bytes stay between the letters
    };
    for (const Case& c : cases) EXPECT_EQ(containsDoctypeOrEntity(c.bytes), c.found) << c.bytes;
}

} // namespace
} // namespace nolvar::io
