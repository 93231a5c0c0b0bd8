// Soft hyphens in find and replace: every kind of pattern matches across them, none makes a
// word boundary, a match's range covers those between its letters and no other, and a
// replacement takes the ones inside the match with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Unicode.h"
#include "edit/Commands.h"
#include "edit/tests/EditTestDocs.h"

namespace nolvar::edit {
namespace {

using namespace testdocs;
using core::Json;

const Json bold = Json::object({{"b", true}});

// "la co-sa y otra co-sa" with soft hyphens, and "😀 Ca-" (bold) "mi-ón-" (plain), a tab,
// "fin": the soft hyphen at a run's end, the word going on in a run of another format.
model::Document softHyphens()
{
    model::Block second = para("b2", u"\U0001F600 Ca\u00AD", bold);
    second.runs.push_back(model::makeText(u"mi\u00AD\u00F3n\u00AD", Json()));
    second.runs.push_back(model::makeTab());
    second.runs.push_back(model::makeText(u"fin", Json()));
    return docOf({para("b1", u"la co\u00ADsa y otra co\u00ADsa"), second});
}

TEST(SoftHyphenFind, MatchesSpanThemAndRangesAreOfTheWrittenText)
{
    const model::Document doc = softHyphens();
    const FindOptions literal = opts(), regex = opts(false, false, false, true);
    const FindOptions wildcards = opts(false, false, false, false, true);
    struct Case {
        std::u16string pattern;
        FindOptions options;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // Literal, with the soft hyphen inside, at the match's end and at its start.
        {u"cosa", literal, {"b1:3-8", "b1:16-21"}},
        {u"co", literal, {"b1:3-5", "b1:16-18"}},
        {u"sa", literal, {"b1:6-8", "b1:19-21"}},
        {u"COSA", literal, {"b1:3-8", "b1:16-21"}},
        {u"COSA", opts(true), {}},
        // A soft hyphen is no word boundary.
        {u"cosa", opts(false, true), {"b1:3-8", "b1:16-21"}},
        {u"co", opts(false, true), {}},
        {u"sa", opts(false, true), {}},
        {u"\\bsa", regex, {}},
        {u"co\\B", regex, {"b1:3-5", "b1:16-18"}},
        // Across the end of a bold run into a plain one, up to the letter before the last soft
        // hyphen and past a surrogate pair.
        {u"cami\u00F3n", literal, {"b2:3-11"}},
        {u"camion", opts(false, false, true), {"b2:3-11"}},
        {u"camion", literal, {}},
        {u"mi\u00F3n", literal, {"b2:6-11"}},
        {u"\u00F3n\tf", literal, {"b2:9-14"}},
        // Soft hyphens written in a literal or wildcard pattern go as the text's do.
        {u"co\u00ADsa", literal, {"b1:3-8", "b1:16-21"}},
        {u"cos\u00ADa", literal, {"b1:3-8", "b1:16-21"}},
        {u"\u00AD", literal, {}},
        // Wildcards.
        {u"c?sa", wildcards, {"b1:3-8", "b1:16-21"}},
        {u"c*a", wildcards, {"b1:3-8", "b1:16-21", "b2:3-5"}},
        {u"C*n", wildcards, {"b2:3-11"}},
        {u"[!a]sa", wildcards, {"b1:4-8", "b1:17-21"}},
        {u"m\u00AD?\u00F3", wildcards, {"b2:6-10"}},
        // Regular expressions: classes, anchors, lookaround and back-references see the word.
        {u"o\\w+", regex, {"b1:4-8", "b1:11-15", "b1:17-21"}},
        {u"^la cosa", regex, {"b1:0-8"}},
        {u"cosa$", regex, {"b1:16-21"}},
        {u"co(?=sa)", regex, {"b1:3-5", "b1:16-18"}},
        {u"(?<=co)sa", regex, {"b1:6-8", "b1:19-21"}},
        {u"(co)sa.*\\1", regex, {"b1:3-18"}},
        {u". ca", regex, {"b2:0-5"}},
        {u"\u00F3n$", regex, {}},
        {u"n\\tfin$", regex, {"b2:10-16"}},
        // A regular expression is taken as written: a soft hyphen it names finds nothing.
        {u"co\u00ADsa", regex, {}},
        {u"\\u00AD", regex, {}},
    };
    for (const Case& c : cases) {
        const FindResult result = findAll(doc, c.pattern, c.options);
        EXPECT_EQ(listed(result), c.expected) << core::utf16ToUtf8(c.pattern);
        EXPECT_EQ(result.error, "") << core::utf16ToUtf8(c.pattern);
    }
}

TEST(SoftHyphenFind, ReplacementTakesTheSoftHyphensInsideTheMatch)
{
    struct Case {
        std::u16string find;
        std::u16string replacement;
        FindOptions options;
        std::string expected; // dump of the document after the replacement
    };
    const std::string secondAsWritten = "b2:\xF0\x9F\x98\x80 Ca\xC2\xADmi\xC2\xAD\xC3\xB3n\xC2\xAD" "fin";
    const std::vector<Case> cases = {
        {u"cosa", u"X", opts(), "b1:la X y otra X / " + secondAsWritten},
        {u"cosa", u"cosita", opts(), "b1:la cosita y otra cosita / " + secondAsWritten},
        {u"co", u"CO", opts(), "b1:la CO\xC2\xADsa y otra CO\xC2\xADsa / " + secondAsWritten},
        {u"s\\w", u"", opts(false, false, false, true), "b1:la co\xC2\xAD y otra co\xC2\xAD / " + secondAsWritten},
        {u"c*n", u"bus", opts(false, false, false, false, true),
         "b1:la co\xC2\xADsa y otra co\xC2\xADsa / b2:\xF0\x9F\x98\x80 bus\xC2\xAD" "fin"},
        {u"camion", u"cami\u00F3n largo", opts(false, true, true),
         "b1:la co\xC2\xADsa y otra co\xC2\xADsa / b2:\xF0\x9F\x98\x80 cami\xC3\xB3n largo\xC2\xAD" "fin"},
    };
    for (const Case& c : cases) {
        model::Document doc = softHyphens();
        EditHistory history;
        Commands commands(doc, history);
        const int found = replaceAll(commands, c.find, c.replacement, c.options);
        EXPECT_GT(found, 0) << core::utf16ToUtf8(c.find);
        EXPECT_EQ(dump(doc), c.expected) << core::utf16ToUtf8(c.find);
        history.undo.at(0)->revert(doc);
        EXPECT_EQ(doc.blocks, softHyphens().blocks) << core::utf16ToUtf8(c.find);
    }
    // The replacement takes the format of the first matched letter, the bold "C", and the soft
    // hyphen after the match stays in its plain run.
    model::Document doc = softHyphens();
    EditHistory history;
    Commands commands(doc, history);
    replaceAll(commands, u"cami\u00F3n", u"bus", opts());
    ASSERT_EQ(doc.blocks[1].runs.size(), 4u);
    EXPECT_EQ(doc.blocks[1].runs[0].text, u"\U0001F600 bus");
    EXPECT_EQ(doc.blocks[1].runs[0].charProps, bold);
    EXPECT_EQ(doc.blocks[1].runs[1].text, u"\u00AD");
    EXPECT_EQ(doc.blocks[1].runs[1].charProps, Json());
}

} // namespace
} // namespace nolvar::edit
