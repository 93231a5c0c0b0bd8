/*
 * Checks how list paragraphs get their labels and indents. The label tests write a document as
 * JSON text, parse it, run formatListLabel over the whole body and compare one short string per
 * block. Underneath lie the pieces tested by themselves: number formats, level clamping and
 * lookup, and the reference taken from a paragraph or its style. The rest covers where definitions
 * come from: the two built-in lists, the preset library, the builders of nine levels, and
 * ensureList, which copies a definition into the document.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DocumentJsonTestUtil.h"
#include "core/Unicode.h"
#include "model/DocumentJson.h"
#include "model/Lists.h"

namespace nolvar::model {
namespace {

using core::Json;

// Text that does not parse fails the test but still returns an empty document, so the caller goes
// on and its own checks fail as well.
Document documentFrom(std::string_view text) {
    auto doc = parseDocumentJson(text);
    if (!doc.ok()) {
        ADD_FAILURE() << doc.error();
        return {};
    }
    return doc.take();
}

// A body of paragraphs "p1", "p2", ... each with the given "para" text.
Document listDocument(std::initializer_list<const char*> paras, const char* extra = "") {
    // The extra text is pasted in after the body array, so it has to begin with a comma, as in
    // ,"numbering":[...].
    std::string text = R"({"version":1,"body":[)";
    int n = 0;
    for (const char* para : paras) {
        if (n) text += ",";
        text += R"({"t":"p","id":"p)" + std::to_string(++n) + R"(","para":)" + para + "}";
    }
    text += "]";
    text += extra;
    text += "}";
    return documentFrom(text);
}

// Gives the JSON text of a whole para object, for example {"numbering":{"listId":"n2","level":0}}.
// The level is a double because JSON numbers are.
std::string numbered(const char* list, double level) {
    Json n = Json::emptyObject();
    n.set("listId", list);
    n.set("level", level);
    Json para = Json::emptyObject();
    para.set("numbering", std::move(n));
    return para.dump();
}

// "id=text|font|b" for each labelled paragraph in body order; "id=-" for no label.
std::vector<std::string> labels(const Document& doc) {
    // The map is keyed by block id, so walking the body here restores the order, and a block
    // missing from the map shows as "id=-".
    const auto map = formatListLabel(doc);
    std::vector<std::string> out;
    for (const Block& block : doc.blocks) {
        auto it = map.find(block.id);
        if (it == map.end()) {
            out.push_back(block.id + "=-");
            continue;
        }
        // A number without a font reads "p1=1.|", and a bullet in Symbol reads "p1=•|Symbol|b".
        // The first bar is printed even when the font is empty.
        out.push_back(block.id + "=" + core::utf16ToUtf8(it->second.text) + "|" + it->second.font + (it->second.bullet ? "|b" : ""));
    }
    return out;
}

TEST(Lists, FormatListNumber) {
    struct Case {
        // Numbers below 1 count as 1, and formats that are not recognized give plain decimals.
        // Letters repeat instead of carrying on: 28 is letter (28 - 1) % 26 = 1, b, written (28 -
        // 1) / 26 + 1 = 2 times, so "bb" and not "ab". Romans have no sign above m, so 4000 is
        // "mmmm".
        int n;
        const char* format;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, "decimal", u"1"},        {-5, "decimal", u"1"},        {42, "decimal", u"42"},
        {7, "bullet", u"7"},         {7, "", u"7"},                {7, "Decimal", u"7"},
        {1, "lowerLetter", u"a"},    {26, "lowerLetter", u"z"},    {27, "lowerLetter", u"aa"},
        {28, "lowerLetter", u"bb"},  {52, "lowerLetter", u"zz"},   {53, "lowerLetter", u"aaa"},
        {3, "upperLetter", u"C"},    {0, "upperLetter", u"A"},     {1, "lowerRoman", u"i"},
        {4, "lowerRoman", u"iv"},    {9, "lowerRoman", u"ix"},     {14, "lowerRoman", u"xiv"},
        {40, "lowerRoman", u"xl"},   {1999, "upperRoman", u"MCMXCIX"}, {4000, "lowerRoman", u"mmmm"},
        {2024, "upperRoman", u"MMXXIV"}, {1, "ordinal", u"1.\u00BA"}, {2, "ordinal", u"2.\u00BA"},
        {-1, "ordinal", u"1.\u00BA"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatListNumber(c.n, c.format), c.text) << c.n << " " << c.format;
}

TEST(Lists, HugeNumbersGiveLabelsOfBoundedSize) {
    // Numbers past the repetition ceiling keep their letter, or their roman remainder, and stop
    // growing; the largest ordinary ones are untouched.
    struct Case {
        // The ceiling is 64 repeats. 26 * 64 is the last number that fits, z written 64 times; the
        // next one would need 65 letters a and stays at 64. For romans the thousands are capped
        // and the remainder is kept: 2147483647 leaves 647, "dcxlvii", after 64 m.
        int n;
        const char* format;
        std::u16string text;
    };
    const std::u16string m64(64, u'm');
    const Case cases[] = {
        {26 * 64, "lowerLetter", std::u16string(64, u'z')},
        {26 * 64 + 1, "lowerLetter", std::u16string(64, u'a')},
        {2147483647, "lowerLetter", std::u16string(64, u'a' + (2147483647 - 1) % 26)},
        {2147483647, "upperLetter", std::u16string(64, u'A' + (2147483647 - 1) % 26)},
        {64999, "lowerRoman", m64 + u"cmxcix"},
        {65000, "lowerRoman", m64},
        {2147483647, "lowerRoman", m64 + u"dcxlvii"},
        {2147483647, "upperRoman", std::u16string(64, u'M') + u"DCXLVII"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatListNumber(c.n, c.format), c.text) << c.n << " " << c.format;
}

TEST(Lists, ClampListLevel) {
    // Fractions are cut, not rounded, and the result is held to 0 to 8. NaN and both infinities
    // give 0, so positive infinity does not act like the merely huge 1e300, which gives 8.
    const std::pair<double, int> cases[] = {{0, 0},   {2.7, 2},    {-0.5, 0},  {12, 8},  {8.99, 8},
                                            {NAN, 0}, {INFINITY, 0}, {-INFINITY, 0}, {1e300, 8}, {-1e300, 0}};
    for (const auto& [value, level] : cases) EXPECT_EQ(clampListLevel(value), level) << value;
}

TEST(Lists, LevelAtUsesTheLastDefinedLevel) {
    ListDefinition list;
    // Without any level there is nothing to return, so callers must be ready for null. Otherwise a
    // level below the range gives the first and one above it the last.
    EXPECT_EQ(list.levelAt(0), nullptr);
    list.levels.resize(3);
    EXPECT_EQ(list.levelAt(-1), &list.levels[0]);
    EXPECT_EQ(list.levelAt(1), &list.levels[1]);
    EXPECT_EQ(list.levelAt(7), &list.levels[2]);
}

TEST(Lists, LabelsFromTheLevels) {
    // Each paragraph is a (list, level) pair; an empty list id is a paragraph without numbering.
    struct Para {
        // Tested by its first character when the JSON is built, so it must be an empty string and
        // not null for a paragraph without numbering.
        const char* list;
        int level;
    };
    struct Case {
        const char* name;
        // Raw JSON added after the body. Left empty, the document defines no lists and the ids n1
        // and n2 resolve to the built-in ones.
        const char* numbering;
        // In the first case p3 raises the outer counter to 2, so the inner one starts again at
        // "a." in p4. The unnumbered p6 resets nothing, and p7 goes on with "ii.".
        std::vector<Para> paras;
        // In the level-text case "%1.%2.%3 %0%x%" on level 1 gives "I.1.1 %x%": each number is
        // shown in its own level's format, level 3 has not been counted yet and shows 1, %0
        // vanishes and %x% stays as written. An empty level text falls back to the counter with a
        // dot, "a.".
        std::vector<std::string> labels;
    };
    // In the bullet-or-number case a level with a char is a bullet even in a list typed as
    // letters, and a decimal fmt makes a number in a bullet list. A level without fmt takes the
    // list's type, so p7 is "A", its empty sep leaving out the dot, while an empty fmt there gives
    // the decimal "1.". An empty char stays empty and does not become the default bullet.
    const Case cases[] = {
        {"counters run on and deeper levels restart", "",
         {{"n2", 0}, {"n2", 1}, {"n2", 0}, {"n2", 1}, {"n2", 2}, {"", 0}, {"n2", 2}, {"n2", 3}},
         {"p1=1.|", "p2=a.|", "p3=2.|", "p4=a.|", "p5=i.|", "p6=-", "p7=ii.|", "p8=1.|"}},
        {"built-in bullets have their characters and fonts", "",
         {{"n1", 0}, {"n1", 1}, {"n1", 2}, {"n1", 4}, {"n1", 8}},
         {"p1=•|Symbol|b", "p2=○||b", "p3=▪|Wingdings|b", "p4=○|Courier New|b", "p5=▪|Wingdings|b"}},
        {"labels from the level text", R"J(,"numbering":[{"id":"L","type":"decimal","levels":[
            {"fmt":"upperRoman","sep":")"},
            {"fmt":"decimal","lvlText":"%1.%2.%3 %0%x%"},
            {"lvlText":"(%3)"},
            {"fmt":"lowerLetter","lvlText":""}]}])J",
         {{"L", 0}, {"L", 1}, {"L", 1}, {"L", 2}, {"L", 3}, {"L", 0}},
         {"p1=I)|", "p2=I.1.1 %x%|", "p3=I.2.1 %x%|", "p4=(1)|", "p5=a.|", "p6=II)|"}},
        {"a legal pattern shows every shallower counter",
         R"(,"numbering":[{"id":"n9","levels":[{"fmt":"decimal"},{"fmt":"decimal","lvlText":"%1.%2."}]}])",
         {{"n9", 0}, {"n9", 1}, {"n9", 1}},
         {"p1=1.|", "p2=1.1.|", "p3=1.2.|"}},
        {"bullet or number from the level and the list type", R"(,"numbering":[
            {"id":"B","type":"bullet","levels":[{},{"char":""},{"fmt":"decimal"},{"fmt":"","font":""}]},
            {"id":"D","type":"upperLetter","levels":[{"char":"-","font":"Arial"},{"fmt":"bullet"},{"sep":""},{"fmt":""}]}])",
         {{"B", 0}, {"B", 1}, {"B", 2}, {"B", 3}, {"D", 0}, {"D", 1}, {"D", 2}, {"D", 3}},
         {"p1=•||b", "p2=||b", "p3=1.|", "p4=•||b", "p5=-|Arial|b", "p6=•||b", "p7=A|", "p8=1.|"}},
        {"an id given twice keeps its first definition; interleaved lists count apart", R"(,"numbering":[
            {"id":"R","type":"bullet","levels":[{}]},
            {"id":"R","levels":[{"fmt":"decimal"}]},
            {"id":"S","levels":[{"fmt":"decimal"}]}])",
         {{"R", 0}, {"S", 0}, {"R", 0}, {"S", 0}, {"T", 0}},
         {"p1=•||b", "p2=1.|", "p3=•||b", "p4=2.|", "p5=-"}},
    };
    for (const Case& c : cases) {
        std::string text = R"({"version":1,"body":[)";
        for (std::size_t i = 0; i < c.paras.size(); ++i) {
            // A paragraph without a list gets an empty para object, so it stands in the body but
            // takes no number.
            const std::string para = *c.paras[i].list ? numbered(c.paras[i].list, c.paras[i].level) : "{}";
            text += std::string(i ? "," : "") + R"({"t":"p","id":"p)" + std::to_string(i + 1) + R"(","para":)" + para + "}";
        }
        text += std::string("]") + c.numbering + "}";
        EXPECT_EQ(labels(documentFrom(text)), c.labels) << c.name;
    }
}

TEST(Lists, ParagraphsThatTakePart) {
    const std::string n = numbered("n2", 0);
    const Document doc = documentFrom(R"({"version":1,"body":[
        {"t":"p","id":"a","para":)" + n + R"(},
        {"t":"p","id":"h","para":)" + n + R"(,"hf":{"kind":"header"}},
        {"t":"p","id":"c","para":)" + n + R"(,"cell":{"tableId":"t"}},
        {"t":"p","id":"f","para":)" + n + R"(,"fn":{"id":"1"}},
        {"t":"table","id":"t","para":)" + n + R"(},
        {"t":"p","id":"","para":)" + n + R"(},
        {"t":"p","id":"u","para":{"numbering":{"listId":"nowhere"}}},
        {"t":"p","id":"e","para":)" + n + R"(},
        {"t":"p","id":"e","para":)" + n + R"(}]})");
    const auto map = formatListLabel(doc);
    // The entries are a, c, f and e, the two blocks named e sharing one. Paragraphs in a table
    // cell or a footnote count along with the body, while the header paragraph, the table block
    // and the unknown list give nothing.
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.count("h"), 0u);
    EXPECT_EQ(map.count("t"), 0u);
    EXPECT_EQ(map.count("u"), 0u);
    EXPECT_EQ(map.at("a").text, u"1.");
    EXPECT_EQ(map.at("c").text, u"2.");
    EXPECT_EQ(map.at("f").text, u"3.");
    // The nameless paragraph is not counted; a later paragraph with a repeated id replaces it.
    EXPECT_EQ(map.at("e").text, u"5.");
}

TEST(Lists, UnknownListsGiveNoLabelAndLeaveOtherListsAlone) {
    // The c_str pointers belong to temporary strings that live until this whole statement ends,
    // which covers the call. Storing the pointers in a variable first would leave them dangling.
    const Document doc = listDocument({numbered("n2", 0).c_str(), numbered("n77", 0).c_str(), numbered("n2", 0).c_str(),
                                       R"({"numbering":{"listId":"n77","level":1}})"},
                                      R"(,"numbering":[{"id":"empty","levels":[]}])");
    // The paragraphs of n77 get no label and do not disturb n2, which goes on from 1 to 2 across
    // them.
    EXPECT_EQ(labels(doc), (std::vector<std::string>{"p1=1.|", "p2=-", "p3=2.|", "p4=-"}));
    const Document noLevels = listDocument({numbered("empty", 0).c_str()}, R"(,"numbering":[{"id":"empty"}])");
    // A list that is defined but has no levels is treated like an unknown one.
    EXPECT_TRUE(formatListLabel(noLevels).empty());
}

// A list id that is not a JSON string counts by its text: 7 and "7" are one list, whichever
// other lists come between its paragraphs.
TEST(Lists, ListIdsThatAreNotStringsShareTheCountersOfTheirText) {
    const Document doc = listDocument({R"({"numbering":{"listId":7}})", numbered("n2", 0).c_str(),
                                       R"({"numbering":{"listId":7}})", numbered("7", 0).c_str(),
                                       R"({"numbering":{"listId":true}})", R"({"numbering":{"listId":7}})"},
                                      R"(,"numbering":[{"id":"7","levels":[{"fmt":"upperRoman"}]}])");
    // The ids 7, 7, "7" and 7 count I, II, III and IV as one list. The id true becomes a text that
    // names no list, so p5 has no label.
    EXPECT_EQ(labels(doc), (std::vector<std::string>{"p1=I.|", "p2=1.|", "p3=II.|", "p4=III.|", "p5=-", "p6=IV.|"}));
}

TEST(Lists, NumberingReferenceOwnOrFromTheStyle) {
    const Document doc = documentFrom(R"({"version":1,
        "styles":[{"id":"Normal"},{"id":"Lista","para":{"numbering":{"listId":"n1","level":1}}}],
        "body":[
        {"id":"a","style":"Lista"},
        {"id":"b","style":"Lista","para":{"numbering":null}},
        {"id":"c","style":"Lista","para":{"numbering":5}},
        {"id":"d","style":"Lista","para":{"align":"left"}},
        {"id":"e","para":{"numbering":{"listId":7,"level":2.9}}},
        {"id":"f","para":{"numbering":{"listId":"n2","level":"2"}}},
        {"id":"g","para":{"numbering":{"listId":null}}},
        {"id":"h","para":{"numbering":{"level":1}}},
        {"id":"i","para":{"numbering":{"listId":"x","level":-3}}},
        {"id":"j"}]})");
    struct Case {
        std::size_t block;
        // A numbering member of the paragraph's own hides the style's even when it is null or 5,
        // so b and c have none, while d sets only align and inherits. The number 7 becomes the id
        // "7" and level 2.9 becomes 2; a level given as a string counts as 0, and -3 is clamped to
        // 0. A null or absent listId gives no reference. The list need not exist, as "x" shows.
        std::optional<NumberingRef> ref;
    };
    const Case cases[] = {
        {0, NumberingRef{"n1", 1}}, {1, std::nullopt}, {2, std::nullopt}, {3, NumberingRef{"n1", 1}},
        {4, NumberingRef{"7", 2}},  {5, NumberingRef{"n2", 0}}, {6, std::nullopt}, {7, std::nullopt},
        {8, NumberingRef{"x", 0}},  {9, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(numberingFor(doc, doc.blocks[c.block]), c.ref) << doc.blocks[c.block].id;
}

TEST(Lists, BuiltinLists) {
    const auto& lists = builtinLists();
    ASSERT_EQ(lists.size(), 2u);
    // The full text is compared, so it also fixes the order of members and which are left out: ○
    // on level 1 has no font, unlike the same sign on level 4. Indents grow by 720 per level.
    EXPECT_EQ(listToJson(lists[0]).dump(),
              R"({"id":"n1","type":"bullet","levels":[{"char":"•","ind":720,"font":"Symbol"},{"char":"○","ind":1440},)"
              R"({"char":"▪","ind":2160,"font":"Wingdings"},{"char":"•","ind":2880,"font":"Symbol"},)"
              R"({"char":"○","ind":3600,"font":"Courier New"},{"char":"▪","ind":4320,"font":"Wingdings"},)"
              R"({"char":"•","ind":5040,"font":"Symbol"},{"char":"○","ind":5760,"font":"Courier New"},)"
              R"({"char":"▪","ind":6480,"font":"Wingdings"}]})");
    EXPECT_EQ(listToJson(lists[1]).dump(),
              R"({"id":"n2","type":"decimal","levels":[{"fmt":"decimal","sep":".","ind":720},)"
              R"({"fmt":"lowerLetter","sep":".","ind":1440},{"fmt":"lowerRoman","sep":".","ind":2160},)"
              R"({"fmt":"decimal","sep":".","ind":2880},{"fmt":"lowerLetter","sep":".","ind":3600},)"
              R"({"fmt":"lowerRoman","sep":".","ind":4320},{"fmt":"decimal","sep":".","ind":5040},)"
              R"({"fmt":"lowerLetter","sep":".","ind":5760},{"fmt":"lowerRoman","sep":".","ind":6480}]})");
    // The pointer leads to the shared built-in entry itself, not a copy. Ids of presets such as
    // lb-disc are not found here.
    EXPECT_EQ(findBuiltinList("n2"), &lists[1]);
    EXPECT_EQ(findBuiltinList("lb-disc"), nullptr);
    EXPECT_EQ(findBuiltinList(""), nullptr);
}

TEST(Lists, LevelBuilders) {
    // Characters and fonts repeat over the nine levels by index: level 8 is 8 % 2 = 0, so it takes
    // "a" and "F" again. An empty font leaves the member out. The indent is 720 + 360 * level,
    // hence 3600 on level 8.
    const auto bullets = makeBulletLevels({u"a", u"b"}, {"F", ""});
    ASSERT_EQ(bullets.size(), 9u);
    EXPECT_EQ(listLevelToJson(bullets[0]).dump(), R"({"fmt":"bullet","char":"a","ind":720,"hanging":360,"font":"F"})");
    EXPECT_EQ(listLevelToJson(bullets[1]).dump(), R"({"fmt":"bullet","char":"b","ind":1080,"hanging":360})");
    EXPECT_EQ(listLevelToJson(bullets[8]).dump(), R"({"fmt":"bullet","char":"a","ind":3600,"hanging":360,"font":"F"})");

    const auto numbers = makeNumberedLevels({"decimal", "lowerLetter", "lowerRoman"}, u")");
    // Level 4 takes format 4 % 3 = 1, lowerLetter, at 720 + 360 * 4 = 2160.
    EXPECT_EQ(listLevelToJson(numbers[4]).dump(), R"J({"fmt":"lowerLetter","sep":")","ind":2160,"hanging":360})J");

    const auto legal = makeLegalLevels(u".");
    ASSERT_EQ(legal.size(), 9u);
    EXPECT_EQ(listLevelToJson(legal[0]).dump(), R"({"fmt":"decimal","lvlText":"%1.","ind":720,"hanging":360})");
    // The level text lists the counters down to its own level, and the hanging indent widens with
    // it, 360 + 360 * 2 = 1080, to make room for the longer label.
    EXPECT_EQ(listLevelToJson(legal[2]).dump(), R"({"fmt":"decimal","lvlText":"%1.%2.%3.","ind":1440,"hanging":1080})");
    EXPECT_EQ(*legal[8].lvlText, u"%1.%2.%3.%4.%5.%6.%7.%8.%9.");

    // Empty lists of characters or formats leave the field absent instead of failing.
    EXPECT_FALSE(makeBulletLevels({}, {})[3].bulletChar.has_value());
    EXPECT_FALSE(makeNumberedLevels({}, u".")[3].fmt.has_value());
}

TEST(Lists, PresetLibrary) {
    struct Expected {
        const char* category;
        const char* id;
        const char* name;
        const char* type;
        const char16_t* sample;
        // Exact JSON of the first two levels. The deeper ones are covered by spot checks after the
        // loop.
        const char* level0;
        const char* level1;
    };
    const Expected expected[] = {
        {"bullet", "lb-disc", "Viñeta redonda", "bullet", u"•", R"({"fmt":"bullet","char":"•","ind":720,"hanging":360,"font":"Symbol"})", R"({"fmt":"bullet","char":"○","ind":1080,"hanging":360})"},
        {"bullet", "lb-circle", "Viñeta hueca", "bullet", u"○", R"({"fmt":"bullet","char":"○","ind":720,"hanging":360})", R"({"fmt":"bullet","char":"▪","ind":1080,"hanging":360})"},
        {"bullet", "lb-square", "Viñeta cuadrada", "bullet", u"▪", R"({"fmt":"bullet","char":"▪","ind":720,"hanging":360,"font":"Wingdings"})", R"({"fmt":"bullet","char":"•","ind":1080,"hanging":360,"font":"Wingdings"})"},
        {"bullet", "lb-arrow", "Viñeta de flecha", "bullet", u"➢", R"({"fmt":"bullet","char":"➢","ind":720,"hanging":360})", R"({"fmt":"bullet","char":"▪","ind":1080,"hanging":360})"},
        {"bullet", "lb-check", "Viñeta de visto", "bullet", u"✓", R"({"fmt":"bullet","char":"✓","ind":720,"hanging":360})", R"({"fmt":"bullet","char":"○","ind":1080,"hanging":360})"},
        {"bullet", "lb-diamond", "Viñeta de rombo", "bullet", u"◆", R"({"fmt":"bullet","char":"◆","ind":720,"hanging":360})", R"({"fmt":"bullet","char":"◇","ind":1080,"hanging":360})"},
        {"bullet", "lb-dash", "Viñeta de guion", "bullet", u"–", R"({"fmt":"bullet","char":"–","ind":720,"hanging":360})", R"({"fmt":"bullet","char":"•","ind":1080,"hanging":360})"},
        {"bullet", "lb-star", "Viñeta de estrella", "bullet", u"★", R"({"fmt":"bullet","char":"★","ind":720,"hanging":360})", R"({"fmt":"bullet","char":"☆","ind":1080,"hanging":360})"},
        {"number", "ln-decimal", "1. 2. 3.", "decimal", u"1.", R"({"fmt":"decimal","sep":".","ind":720,"hanging":360})", R"({"fmt":"lowerLetter","sep":".","ind":1080,"hanging":360})"},
        {"number", "ln-paren", "1) 2) 3)", "decimal", u"1)", R"J({"fmt":"decimal","sep":")","ind":720,"hanging":360})J", R"J({"fmt":"lowerLetter","sep":")","ind":1080,"hanging":360})J"},
        {"number", "ln-upper-letter", "A. B. C.", "upperLetter", u"A.", R"({"fmt":"upperLetter","sep":".","ind":720,"hanging":360})", R"({"fmt":"decimal","sep":".","ind":1080,"hanging":360})"},
        {"number", "ln-lower-letter", "a) b) c)", "lowerLetter", u"a)", R"J({"fmt":"lowerLetter","sep":")","ind":720,"hanging":360})J", R"J({"fmt":"decimal","sep":")","ind":1080,"hanging":360})J"},
        {"number", "ln-upper-roman", "I. II. III.", "upperRoman", u"I.", R"({"fmt":"upperRoman","sep":".","ind":720,"hanging":360})", R"({"fmt":"upperLetter","sep":".","ind":1080,"hanging":360})"},
        {"number", "ln-lower-roman", "i. ii. iii.", "lowerRoman", u"i.", R"({"fmt":"lowerRoman","sep":".","ind":720,"hanging":360})", R"({"fmt":"lowerLetter","sep":".","ind":1080,"hanging":360})"},
        {"number", "ln-ordinal", "1.º 2.º 3.º", "ordinal", u"1.º", R"({"fmt":"ordinal","sep":" ","ind":720,"hanging":360})", R"({"fmt":"lowerLetter","sep":" ","ind":1080,"hanging":360})"},
        {"multilevel", "lm-legal", "1. / 1.1. / 1.1.1.", "decimal", u"1.1.", R"({"fmt":"decimal","lvlText":"%1.","ind":720,"hanging":360})", R"({"fmt":"decimal","lvlText":"%1.%2.","ind":1080,"hanging":720})"},
        {"multilevel", "lm-mixed", "1. / a. / i.", "decimal", u"1. a.", R"({"fmt":"decimal","sep":".","ind":720,"hanging":360})", R"({"fmt":"lowerLetter","sep":".","ind":1080,"hanging":360})"},
        {"multilevel", "lm-bullet", "• / ○ / ▪", "bullet", u"• ○", R"({"fmt":"bullet","char":"•","ind":720,"hanging":360,"font":"Symbol"})", R"({"fmt":"bullet","char":"○","ind":1080,"hanging":360})"},
    };
    const auto& presets = listPresets();
    // A wrong count stops the test here, because the loop reads expected with the index of
    // presets. Their order is therefore checked too.
    ASSERT_EQ(presets.size(), std::size(expected));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const ListPreset& p = presets[i];
        const Expected& e = expected[i];
        EXPECT_EQ(p.category, e.category) << e.id;
        EXPECT_EQ(p.definition.id, e.id);
        EXPECT_EQ(p.definition.name, e.name) << e.id;
        EXPECT_EQ(p.definition.type, e.type) << e.id;
        EXPECT_EQ(p.definition.sample, e.sample) << e.id;
        ASSERT_EQ(p.definition.levels.size(), 9u) << e.id;
        EXPECT_EQ(listLevelToJson(p.definition.levels[0]).dump(), e.level0) << e.id;
        EXPECT_EQ(listLevelToJson(p.definition.levels[1]).dump(), e.level1) << e.id;
        EXPECT_EQ(p.definition.levels[8].ind, 720 + 360 * 8) << e.id;
    }
    // The round bullet cycles through three signs, so level 2 is ▪ in Wingdings and level 3 starts
    // over with • in Symbol.
    EXPECT_EQ(presets[0].definition.levels[2].font, "Wingdings");
    EXPECT_EQ(presets[0].definition.levels[3].font, "Symbol");
    EXPECT_EQ(presets[2].definition.levels[5].font, "Wingdings");
    // Index 15 is lm-legal, after 8 bullet and 7 number presets.
    EXPECT_EQ(presets[15].definition.levels[8].hanging, 360 + 360 * 8);
}

TEST(Lists, EnsureListCopiesAPresetOrBuiltinOnce) {
    Document doc = listDocument({"{}"}, R"(,"numbering":[{"id":"own"}])");
    // An empty or unknown id returns null and adds nothing to the document.
    EXPECT_EQ(doc.ensureList(""), nullptr);
    EXPECT_EQ(doc.ensureList("nowhere"), nullptr);
    EXPECT_EQ(doc.numbering.size(), 1u);

    // A list the document already has is returned in place, even one without levels.
    EXPECT_EQ(doc.ensureList("own"), &doc.numbering[0]);
    // A preset is copied into the document, and the pointer leads to that copy, so changing it
    // does not touch the library.
    ListDefinition* legal = doc.ensureList("lm-legal");
    ASSERT_NE(legal, nullptr);
    ASSERT_EQ(doc.numbering.size(), 2u);
    EXPECT_EQ(legal, &doc.numbering[1]);
    EXPECT_EQ(legal->name, "1. / 1.1. / 1.1.1.");
    // Asking again finds the copy made before, so the size stays at 2.
    EXPECT_EQ(doc.ensureList("lm-legal"), &doc.numbering[1]);
    EXPECT_EQ(doc.numbering.size(), 2u);

    ListDefinition* builtin = doc.ensureList("n2");
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(builtin->levels.size(), 9u);
    // Built-in lists have no name, unlike presets, and the copy keeps that.
    EXPECT_FALSE(builtin->name.has_value());
    EXPECT_EQ(doc.numbering.size(), 3u);
}

TEST(Lists, LevelIndent) {
    Document doc = listDocument({"{}"}, R"(,"numbering":[{"id":"own","levels":[{"ind":100,"hanging":-50},{"hanging":-2147483648},{}]}])");
    struct Case {
        const char* list;
        int level;
        // The first value is the left indent and the second the hanging one, made negative
        // whatever its sign: 360 gives -360 and -50 stays -50. The smallest int has to pass
        // through as it is, since negating it would overflow. A missing indent becomes 720 + 360 *
        // level for the level asked for, so level 5 of "own" gives 2520 though its definition ends
        // at level 2. Unknown lists use the same formula with the level held to 0 to 8, so 40
        // gives 3600.
        std::pair<int, int> indent;
    };
    const Case cases[] = {
        {"lb-disc", 3, {1800, -360}},     {"n2", 3, {2880, -360}},   {"nothing", 2, {1440, -360}},
        {"lm-legal", 3, {1800, -360}},    {"nothing", -4, {720, -360}}, {"nothing", 40, {3600, -360}},
        {"own", 0, {100, -50}},           {"own", 1, {1080, -2147483647 - 1}}, {"own", 5, {2520, -360}},
        {"n1", 8, {6480, -360}},
    };
    for (const Case& c : cases) EXPECT_EQ(doc.levelIndent(c.list, c.level), c.indent) << c.list << " " << c.level;

    ASSERT_NE(doc.ensureList("lm-legal"), nullptr);
    // The same call gave -360 in the table above. The preset's own hanging indent, 360 + 360 * 3 =
    // 1440, counts only once ensureList has copied it into the document.
    EXPECT_EQ(doc.levelIndent("lm-legal", 3), (std::pair<int, int>{1800, -1440}));
}

} // namespace
} // namespace nolvar::model
