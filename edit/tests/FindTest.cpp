// findAll over documents: which blocks are searched, offsets in UTF-16 units, the match limit,
// the three pattern kinds and their error sentences; the wildcard translation on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Unicode.h"
#include "edit/Find.h"
#include "edit/tests/EditTestDocs.h"
#include "model/Build.h"

namespace nolvar::edit {
namespace {

using model::Block;
using model::Inline;
using testdocs::listed;
using testdocs::opts;

// Takes ready-made runs, so a test can mix text with tabs, breaks and fields in one paragraph.
Block paragraph(std::string id, std::vector<Inline> runs)
{
    Block block = model::makeParagraph(std::move(id), "sec1", "Normal");
    block.runs = std::move(runs);
    return block;
}

Inline text(std::u16string_view t) { return model::makeText(std::u16string(t), core::Json()); }

// The stored "7" differs from what the search sees, which is a single U+FFFC.
Inline field()
{
    Inline run;
    run.kind = model::InlineKind::Field;
    run.t = "field";
    run.text = u"7";
    return run;
}

model::Document documentOf(std::vector<Block> blocks)
{
    model::Document doc = model::Document::createBlank("x.nolvar");
    doc.blocks = std::move(blocks);
    doc.reindex();
    return doc;
}

// The header is searched only on request, while the table cell and the note are searched by
// default. Matches come in block order, with offsets counted from the start of their own block.
TEST(Find, MatchesAcrossTheDocument)
{
    Block header = paragraph("h1", {text(u"casa arriba")});
    header.hf = model::HeaderFooterRef{};
    Block cell = paragraph("c1", {text(u"casa en celda")});
    cell.cell = model::CellRef{"t1", 0, 0, core::Json()};
    Block note = paragraph("n1", {text(u"nota casa")});
    note.fn = model::NoteRef{"f1", "footnote", 1, core::Json()};
    Block table;
    table.kind = model::BlockKind::Table;
    table.t = "table";
    table.id = "t1";
    // In b3 the emoji takes units 0-2, "casa" 2-6, the tab 6, "x" 7, the field 8 and "Casa" 9-13.
    // The runs are searched as one text, so a match may cross from one to the next.
    const model::Document doc = documentOf({
        paragraph("b1", {text(u"perro pato casa cosa Cami\u00F3n")}),
        paragraph("b2", {}),
        header, table, cell, note,
        paragraph("b3", {text(u"\U0001F600casa"), model::makeTab(), text(u"x"), field(), text(u"Casa")}),
    });

    struct Case {
        std::u16string pattern;
        FindOptions options;
        std::vector<std::string> expected;
    };
    FindOptions withHeaders = opts();
    withHeaders.includeHeadersFooters = true;
    // With both flags set the wildcard reading wins. As a regex, "c?sa" would make the "c"
    // optional and find just "sa" inside "casa".
    FindOptions both = opts(false, false, false, true, true);
    // The field's placeholder is matched by "." but is not a letter, so "x." finds 7-9 and
    // "x\p{L}" finds nothing. Empty matches are left out: "a*" lists just the real runs of "a",
    // and "$" lists none. An empty pattern gives no matches and no error.
    const std::vector<Case> cases = {
        {u"casa", opts(), {"b1:11-15", "c1:0-4", "n1:5-9", "b3:2-6", "b3:9-13"}},
        {u"casa", opts(true), {"b1:11-15", "c1:0-4", "n1:5-9", "b3:2-6"}},
        {u"arriba", opts(), {}},
        {u"arriba", withHeaders, {"h1:5-11"}},
        {u"c?sa", opts(false, false, false, false, true), {"b1:11-15", "b1:16-20", "c1:0-4", "n1:5-9", "b3:2-6", "b3:9-13"}},
        {u"c?sa", both, {"b1:11-15", "b1:16-20", "c1:0-4", "n1:5-9", "b3:2-6", "b3:9-13"}},
        {u"camion", opts(false, false, true), {"b1:21-27"}},
        {u"camion", opts(), {}},
        {u"cas", opts(false, true), {}},
        {u"\\t", opts(false, false, false, true), {"b3:6-7"}},
        {u"x.", opts(false, false, false, true), {"b3:7-9"}},
        {u"x\\p{L}", opts(false, false, false, true), {}},
        {u"a*", opts(false, false, false, true), {"b1:7-8", "b1:12-13", "b1:14-15", "b1:19-20", "b1:22-23", "c1:1-2", "c1:3-4", "c1:12-13",
                                                  "n1:3-4", "n1:6-7", "n1:8-9", "b3:3-4", "b3:5-6", "b3:10-11", "b3:12-13"}},
        {u"$", opts(false, false, false, true), {}},
        {u"", opts(), {}},
        {u"", opts(false, false, false, true), {}},
    };
    for (const Case& c : cases) {
        const FindResult result = findAll(doc, c.pattern, c.options);
        EXPECT_EQ(listed(result), c.expected) << core::utf16ToUtf8(c.pattern);
        EXPECT_EQ(result.error, "");
        EXPECT_FALSE(result.truncated);
        EXPECT_FALSE(result.incomplete);
    }
    // A code point above U+FFFF is one code point for the pattern, two units in the offsets.
    const FindResult dots = findAll(doc, u"^.", opts(false, false, false, true));
    EXPECT_EQ(listed(dots), (std::vector<std::string>{"b1:0-1", "c1:0-1", "n1:0-1", "b3:0-2"}));
}

TEST(Find, PatternErrors)
{
    const model::Document doc = documentOf({paragraph("b1", {text(u"a[ b")})});
    struct Case {
        std::u16string pattern;
        FindOptions options;
        std::string error;
    };
    // A wildcard pattern gets one general sentence even when the regex flag is set too, because
    // the user did not type the regex that failed. A regex alone gets the specific reason. The
    // last case is plain text, where an open parenthesis is an ordinary character and cannot be an
    // error.
    const std::vector<Case> cases = {
        {u"[z-a]", opts(false, false, false, false, true), "Patrón de búsqueda no válido. Revisa los comodines."},
        {u"[z-a]", opts(false, false, false, true, true), "Patrón de búsqueda no válido. Revisa los comodines."},
        {u"(a", opts(false, false, false, true), "Expresión regular no válida: falta cerrar un grupo con «)»."},
        {u"a**", opts(false, false, false, true),
         "Expresión regular no válida: un «*», «+» o «?» no tiene nada que repetir."},
        {u"[z-a]", opts(false, false, false, true),
         "Expresión regular no válida: un rango de una clase de caracteres está al revés."},
        {u"\\", opts(false, false, false, true), "Expresión regular no válida: el patrón termina en «\\»."},
        {u"(a", opts(), ""},
    };
    for (const Case& c : cases) {
        const FindResult result = findAll(doc, c.pattern, c.options);
        EXPECT_EQ(result.error, c.error) << core::utf16ToUtf8(c.pattern);
        // Only failing patterns are required to have no matches; the plain-text case checks the
        // error alone.
        if (!c.error.empty()) {
            EXPECT_TRUE(result.matches.empty());
        }
    }
}

TEST(Find, StopsAtTheMatchLimitAndSaysSoOnlyWhenMatchesWereLeft)
{
    struct Case {
        std::size_t first;  // matches in the first paragraph
        std::size_t second; // and in the next one
        bool truncated;
    };
    // Reaching the limit exactly is not truncation; the flag needs at least one further match.
    // With kMaxFindMatches in the first paragraph, a single "a" in the second is enough to set it.
    const Case cases[] = {
        {kMaxFindMatches - 1, 0, false},
        {kMaxFindMatches, 0, false},
        {kMaxFindMatches + 1, 0, true},
        {kMaxFindMatches, 1, true},      // the one left is in a later paragraph
        {kMaxFindMatches - 1, 1, false},
        {2 * kMaxFindMatches, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
        // The leading "x" keeps the second paragraph from being empty when it has no matches. In
        // the case of kMaxFindMatches + 0 there is thus still text after the limit is reached, and
        // the search must not report it as a match left behind.
        const model::Document doc = documentOf({paragraph("b1", {text(std::u16string(c.first, u'a'))}),
                                                paragraph("b2", {text(u"x" + std::u16string(c.second, u'a'))})});
        const FindResult result = findAll(doc, u"a", opts());
        EXPECT_EQ(result.matches.size(), std::min(c.first + c.second, kMaxFindMatches));
        EXPECT_EQ(result.truncated, c.truncated);
        EXPECT_FALSE(result.incomplete);
    }
}

TEST(Find, WildcardsOnText)
{
    // The literal brackets and the asterisk are there to be found: "a[" is at 11-13, "*" at 15,
    // "[]" at 18-20 and "[!]" at 21-24.
    const model::Document doc = documentOf({paragraph("b1", {text(u"perro pato a[ b*c [] [!] casa")})});
    struct Case {
        std::u16string pattern;
        std::vector<std::string> expected;
    };
    // A greedy "*" would make "p*o" one match at 0-10; the lazy one stops at the first "o" and
    // gives two. The negated set also excludes the space and takes one character at a time, so the
    // "rr" of "perro" gives 2-3 and 3-4.
    const std::vector<Case> cases = {
        {u"p*o", {"b1:0-5", "b1:6-10"}},
        {u"[!aeiou ]", {"b1:0-1", "b1:2-3", "b1:3-4", "b1:6-7", "b1:8-9", "b1:12-13", "b1:14-15", "b1:15-16",
                        "b1:16-17", "b1:18-19", "b1:19-20", "b1:21-22", "b1:22-23", "b1:23-24", "b1:25-26", "b1:27-28"}},
        {u"a[", {"b1:11-13"}},
        {u"\\*", {"b1:15-16"}},
        {u"[]", {"b1:18-20"}},
        {u"[!]", {"b1:21-24"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(findAll(doc, c.pattern, opts(false, false, false, false, true))), c.expected)
            << core::utf16ToUtf8(c.pattern);
}

TEST(Find, WildcardTranslation)
{
    struct Case {
        std::u32string wildcard;
        std::u32string regex;
    };
    // In "[a^\]" the backslash does not protect the bracket: the set closes there and holds "a",
    // "^" and a backslash, the last two escaped in the output. In "[[x]" the second "[" is a
    // member of the set. The "=" of the last case needs no escape.
    const std::vector<Case> cases = {
        {U"c?sa", U"c[\\s\\S]sa"},
        {U"p*o", U"p[\\s\\S]*?o"},
        {U"[!0-9]", U"[^0-9]"},
        {U"[a^\\]", U"[a\\^\\\\]"},
        {U"[[x]", U"[\\[x]"},
        {U"a[", U"a\\["},
        {U"[]", U"\\[\\]"},
        {U"[!]", U"\\[!\\]"},
        {U"\\*", U"\\*"},
        {U"\\d", U"d"},
        {U"a\\", U"a\\\\"},
        {U"1+1=(2)", U"1\\+1=\\(2\\)"},
    };
    for (const Case& c : cases) EXPECT_EQ(wildcardToRegex(c.wildcard), c.regex) << core::utf32ToUtf8(c.wildcard);
    // The input holds the full set of special characters, with the backslash last, followed by an
    // "x" that must stay bare.
    EXPECT_EQ(escapeRegex(U".*+?^${}()|[]\\x"), U"\\.\\*\\+\\?\\^\\$\\{\\}\\(\\)\\|\\[\\]\\\\x");
}

TEST(Find, SearchTextAndOffsets)
{
    const Block block = paragraph("b1", {text(u"a"), model::makeTab(), model::makeBreak("line"), field(), text(u"\U0001F600b")});
    // The tab, the line break and the field take one unit each, so offsets in this text are also
    // positions in the block. The emoji keeps its two units.
    EXPECT_EQ(searchableText(block), u"a\t\n\uFFFC\U0001F600b");
    const std::u16string lone{u'x', char16_t(0xD800), u'y'};
    const SearchText s = toSearchText(lone + u"\U0001F600");
    EXPECT_EQ(s.text, (std::u32string{U'x', 0xD800, U'y', 0x1F600}));
    // There is one entry more than there are code points. The emoji is code point 3 and spans
    // offsets[3] to offsets[4], units 3 to 5, so the last entry gives the end of a match that
    // reaches the end of the text. The lone surrogate stays a code point of its own, one unit
    // wide.
    EXPECT_EQ(s.offsets, (std::vector<int>{0, 1, 2, 3, 5}));
    // Both ends of the range D800 to DBFF are checked, along with the value just outside each.
    EXPECT_TRUE(core::isHighSurrogate(0xD800));
    EXPECT_TRUE(core::isHighSurrogate(0xDBFF));
    EXPECT_FALSE(core::isHighSurrogate(0xDC00));
    EXPECT_FALSE(core::isHighSurrogate(0xD7FF));
}

} // namespace
} // namespace nolvar::edit
