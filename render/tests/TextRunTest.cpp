// Text runs on a recording canvas: colours, tracked changes, decorations, baseline shift,
// justification, gradients, outlines, shadows, drop caps and formatting marks; and the parsers
// behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/Json.h"
#include "render/Palette.h"
#include "render/tests/RenderFixtures.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

using core::Json;
using render::detail::authorColour;
using render::detail::parsePixelLength;
using render::detail::parseTextShadow;

// The calls after the page fill, each cut to its kind and colour (and dashes for strokes).
std::vector<std::string> kinds(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    // The first three recorded calls and the last one belong to the page and not to the run, so
    // they are left out by position. If the page painter records one more or one fewer call around
    // its content, these bounds must change with it.
    for (std::size_t i = 3; i + 1 < canvas.lines.size(); ++i) {
        const std::string& line = canvas.lines[i];
        const std::string kind = line.substr(0, line.find(' '));
        // State changes are skipped, so the expected lists name just what puts something on the
        // page, in painting order.
        if (kind == "save" || kind == "restore" || kind == "clipRect") continue;
        const auto hash = line.find('#');
        // Nine characters are the # and the eight hex digits of alpha, red, green and blue. A call
        // without a colour keeps an empty one, which is why a blurred shadow is expected as "image
        // " with a trailing space. The first # counts, so a test text must not contain one.
        std::string colour = hash == std::string::npos ? "" : line.substr(hash, 9);
        std::string extra;
        if (kind == "glyphs") extra = line.find("hidden") != std::string::npos ? " hidden" : "";
        if (auto d = line.find("dashes="); d != std::string::npos) extra = " " + line.substr(d);
        out.push_back(kind + " " + colour + extra);
    }
    return out;
}

// Paints one run alone on an A4 page, at x 0 of a line whose top is 100. In the recorded calls an
// 11 pt run then starts at x 96 with its baseline at y 115, the numbers that the tests below count
// from. spaceExtra is the justification added at each space.
RecordingCanvas paintRun(const model::CharFormat& format, const render::PaintOptions& options = {},
                         std::u16string text = u"Hola", double spaceExtra = 0, bool showMarks = true)
{
    model::Document document;
    // This is the document's own switch for tracked changes. It has to be on by default here,
    // since a deletion is not painted when either it or the showRevisions option is off.
    document.tracking.showMarks = showMarks;
    layout::Page page = a4Page();
    layout::LineFragment fragment = textFragment(std::move(text), 0, format);
    fragment.spaceExtra = spaceExtra;
    page.body = {blockOf({lineAt(100, {fragment})})};
    return record(document, page, options);
}

class TextRunTest : public HermeticFonts {};

TEST_F(TextRunTest, ColoursTrackedChangesAndDecorations)
{
    struct Case {
        const char* name;
        model::CharFormat format;
        bool printing;
        bool showRevisions;
        std::vector<std::string> expected;
    };
    // Builds a format from the defaults with a few fields changed, so that each case in the table
    // states just what differs from a plain run. The parameters are generic, which spares the
    // table the type name.
    const auto fmt = [](auto change) {
        model::CharFormat f;
        change(f);
        return f;
    };
    // The lists are compared in order, so they also fix the layering: a highlight comes before the
    // glyphs, underline and strike after them. The dash lengths follow the 1.07 px line thickness
    // of 11 pt text: dotted is 1 and 1 times that, dash is 3 and 2 times, so 3.21 and 2.14.
    const std::vector<Case> cases = {
        {"plain ink", {}, false, true, {"glyphs #FF201F1E"}},
        {"explicit colour", fmt([](auto& f) { f.color = "red"; }), false, true, {"glyphs #FFFF0000"}},
        {"unparseable colour falls back to ink", fmt([](auto& f) { f.color = "nonsense"; }), false, true, {"glyphs #FF201F1E"}},
        {"auto link", fmt([](auto& f) { f.link = "https://x"; }), false, true, {"glyphs #FF0563C1", "fillRect #FF0563C1"}},
        {"red link stays red, still underlined",
         fmt([](auto& f) { f.link = "https://x"; f.color = "#FF0000"; }), false, true,
         {"glyphs #FFFF0000", "fillRect #FFFF0000"}},
        {"insertion by Ana", fmt([](auto& f) { f.inserted = true; f.changeAuthor = "Ana"; }), true, true,
         {"glyphs #FFB9770E", "fillRect #FFB9770E"}},
        {"deletion hidden when printing", fmt([](auto& f) { f.deleted = true; }), true, true, {}},
        {"deletion hidden without revisions", fmt([](auto& f) { f.deleted = true; }), false, false, {}},
        {"deletion struck through on screen", fmt([](auto& f) { f.deleted = true; f.changeAuthor = "a"; }), false, true,
         {"glyphs #FF1A5276", "fillRect #FF1A5276"}},
        {"insertion without revisions: ink, no lines",
         fmt([](auto& f) { f.inserted = true; f.underline = "single"; f.strike = true; }), false, false,
         {"glyphs #FF201F1E"}},
        {"highlight under the glyphs", fmt([](auto& f) { f.highlight = "yellow"; }), false, true,
         {"fillRect #FFFFFF00", "glyphs #FF201F1E"}},
        {"unknown highlight is transparent", fmt([](auto& f) { f.highlight = "zz"; }), false, true,
         {"fillRect #00000000", "glyphs #FF201F1E"}},
        {"double underline", fmt([](auto& f) { f.underline = "double"; }), false, true,
         {"glyphs #FF201F1E", "fillRect #FF201F1E", "fillRect #FF201F1E"}},
        {"dotted underline", fmt([](auto& f) { f.underline = "dotted"; }), false, true,
         {"glyphs #FF201F1E", "stroke #FF201F1E dashes=1.07,1.07"}},
        {"dash underline", fmt([](auto& f) { f.underline = "dash"; }), false, true,
         {"glyphs #FF201F1E", "stroke #FF201F1E dashes=3.21,2.14"}},
        {"other words are single", fmt([](auto& f) { f.underline = "wavyHeavy"; }), false, true,
         {"glyphs #FF201F1E", "fillRect #FF201F1E"}},
        {"strike", fmt([](auto& f) { f.strike = true; }), false, true, {"glyphs #FF201F1E", "fillRect #FF201F1E"}},
    };
    for (const Case& c : cases) {
        render::PaintOptions options;
        options.printing = c.printing;
        options.showRevisions = c.showRevisions;
        EXPECT_EQ(kinds(paintRun(c.format, options)), c.expected) << c.name;
    }
    // The document's own switch hides revisions as the option does.
    model::CharFormat deleted;
    deleted.deleted = true;
    EXPECT_TRUE(kinds(paintRun(deleted, {}, u"x", 0, false)).empty());
}

TEST_F(TextRunTest, DecorationsSitAtTheirOffsetsFromTheBaseline)
{
    model::CharFormat format;
    format.underline = "single";
    format.strike = true;
    const RecordingCanvas canvas = paintRun(format);
    const auto fills = canvas.calls("fillRect");
    // The page's own white fill is the first of the three; the underline and the strike follow in
    // that order.
    ASSERT_EQ(fills.size(), 3u);
    // 11 pt is 14.67 px: thickness 1.07, underline 1.56 below the baseline (115), strike 3.8 above.
    EXPECT_EQ(fills[1].substr(0, fills[1].find(' ', 14)), "fillRect 96 116.02");
    // Both rectangles are centred on their offset, so their top is half a thickness higher: 115 +
    // 1.56 - 0.53 gives 116.02, and 115 - 3.8 - 0.53 gives 110.67. The search for a space starts
    // at character 14, inside the y value, so the cut keeps x and y and drops the size. That holds
    // while x has two digits.
    EXPECT_EQ(fills[2].substr(0, fills[2].find(' ', 14)), "fillRect 96 110.67");
}

TEST_F(TextRunTest, ScriptsShiftTheBaselineBySizeBeforeReduction)
{
    // Reads the baseline out of a call such as: glyphs "Hola" 96 115 #FF201F1E. Two characters
    // before the # is the last digit of y, and the space found backwards from there stands just
    // before its first digit.
    const auto baselineOf = [](bool sup, bool sub) {
        model::CharFormat format;
        format.sup = sup;
        format.sub = sub;
        const RecordingCanvas canvas = paintRun(format);
        const std::string line = canvas.calls("glyphs").at(0);
        return std::stod(line.substr(line.rfind(' ', line.find('#') - 2) + 1));
    };
    const double plain = baselineOf(false, false);
    EXPECT_EQ(plain, 115);
    // 14.67 px is the full 11 pt size, not the smaller size the script is drawn at. Superscript
    // rises by a third of it, about 4.84 px to y 110.16, and subscript sinks by 0.16 of it, about
    // 2.35 px to y 117.35.
    EXPECT_NEAR(baselineOf(true, false), 115 - 14.67 * 0.33, 0.01);
    EXPECT_NEAR(baselineOf(false, true), 115 + 14.67 * 0.16, 0.01);
    EXPECT_NEAR(baselineOf(true, true), 115 - 14.67 * 0.33, 0.01); // superscript wins
}

TEST_F(TextRunTest, JustificationMovesGlyphsAfterEachSpace)
{
    model::CharFormat format;
    format.underline = "single";
    const RecordingCanvas plain = paintRun(format, {}, u"a b\u00A0c");
    const RecordingCanvas justified = paintRun(format, {}, u"a b\u00A0c", 2);
    ASSERT_EQ(plain.glyphX.size(), 1u);
    // The glyphs are a, space, b, no-break space, c. A space stays where it was and pushes what
    // follows by 2 px, so b and the no-break space move by 2 and c by 4. The no-break space
    // therefore stretches like an ordinary one.
    const std::vector<float> shift = {0, 0, 2, 2, 4};
    for (std::size_t i = 0; i < shift.size(); ++i)
        EXPECT_NEAR(justified.glyphX[0][i] - plain.glyphX[0][i], shift[i], 1e-4) << "glyph " << i;
    // The last filled rectangle is the underline, and its third number is its width.
    const auto widthOf = [](const RecordingCanvas& c) {
        std::istringstream in(c.calls("fillRect").back());
        std::string word;
        double x, y, w;
        in >> word >> x >> y >> w;
        return w;
    };
    // The underline must grow by both stretched spaces, 2 times 2 px, or it would stop short of
    // the last glyph. The tolerance leaves room for the rounding of the two recorded widths.
    EXPECT_NEAR(widthOf(justified) - widthOf(plain), 4, 0.011);
}

TEST_F(TextRunTest, JustifyingLeavesTheSharedShapingAsItWas)
{
    // A justified run moves the glyphs of its own shaping; one that another holder shares (the
    // measurer's cache) is copied first, so drawing it twice moves it the same once each time.
    const model::CharFormat format;
    struct Case {
        const char* name;
        bool cachedFirst;
    };
    for (const Case c : {Case{"a text the cache holds", true}, Case{"a text shaped only to be drawn", false}}) {
        SCOPED_TRACE(c.name);
        fonts::JuceMeasurer measurer;
        std::shared_ptr<const fonts::ShapedText> cached;
        // Shaping the text before painting puts it in the measurer's cache, and this pointer is a
        // second holder of the same shaping. In the other case it stays null and the painter is
        // the first to ask for the text.
        if (c.cachedFirst) cached = measurer.shapeText(u"a b c", format);
        // The positions are copied out before any painting, since the shaping itself could be what
        // a wrong justification moves.
        std::vector<float> cachedX;
        if (cached)
            for (const fonts::ShapedGlyph& g : cached->glyphs) cachedX.push_back(g.getLeft());

        model::Document document;
        layout::Page page = a4Page();
        layout::LineFragment fragment = textFragment(u"a b c", 0, format);
        fragment.spaceExtra = 3;
        page.body = {blockOf({lineAt(100, {fragment})})};
        // Both paintings have to go through the same measurer, because its cache is what could
        // carry a shift from one to the next. That is why the page is built here and not by
        // paintRun, which takes no measurer.
        const auto paint = [&] {
            RecordingCanvas canvas(1.0f);
            render::detail::renderPage(canvas, document, page, {}, measurer, {});
            return canvas;
        };
        const RecordingCanvas first = paint();
        const RecordingCanvas second = paint();
        ASSERT_EQ(first.glyphX.size(), 1u);
        // If the first painting had moved the cached glyphs, the second would add its 3 px on top
        // and put b 6 px to the right instead of 3.
        EXPECT_EQ(second.glyphX, first.glyphX);
        // The reference is shaped outside the cache, so it stays unjustified even if the cached
        // shaping were changed.
        const auto plain = measurer.shapeUncached(u"a b c", measurer.fontSpecFor(format));
        const std::vector<float> shift = {0, 0, 3, 3, 6};
        ASSERT_EQ(first.glyphX[0].size(), shift.size());
        // Subtracting the first glyph's position removes the place of the run on the page; what
        // remains after the plain position is the justification alone: 3 px after the first space,
        // 6 px after the second.
        for (std::size_t i = 0; i < shift.size(); ++i)
            EXPECT_NEAR(first.glyphX[0][i] - first.glyphX[0][0] - plain->glyphs[i].getLeft(), shift[i], 1e-4) << i;
        if (cached) {
            for (std::size_t i = 0; i < cachedX.size(); ++i) EXPECT_EQ(cached->glyphs[i].getLeft(), cachedX[i]) << i;
        }
    }
}

TEST_F(TextRunTest, EffectsGradientOutlineAndShadows)
{
    struct Case {
        const char* name;
        const char* effect;
        std::vector<std::string> expected;
    };
    // In a shadow list the last entry is painted first, so the first ends up on top, and an entry
    // without a colour takes the run's. A stroke of negative width is still expected as a stroke
    // call, while an entry with an infinite or undefined length is dropped.
    const std::vector<Case> cases = {
        {"gradient: outline filled, text kept hidden, no underline",
         R"j({"gradient": ["red", 5, "#0000ff"]})j",
         {"gradient #FFFF0000", "glyphs #FF0563C1 hidden"}},
        {"one colour is no gradient", R"j({"gradient": ["red"]})j", {"glyphs #FF0563C1", "fillRect #FF0563C1"}},
        {"stroke after the glyphs", R"j({"stroke": {"color": "#00ff00", "width": -3}})j",
         {"glyphs #FF0563C1", "stroke #FF00FF00", "fillRect #FF0563C1"}},
        {"stroke without a colour is ignored", R"j({"stroke": {"width": 2}})j", {"glyphs #FF0563C1", "fillRect #FF0563C1"}},
        {"shadows drawn last to first, plain ones as fills",
         R"j({"shadow": "1px 1px red, 2px 2px"})j",
         {"fillPath #FF0563C1", "fillPath #FFFF0000", "glyphs #FF0563C1", "fillRect #FF0563C1"}},
        {"a blurred shadow is an image", R"j({"shadow": "0 0 4px rgba(0, 0, 0, 0.5)"})j",
         {"image ", "glyphs #FF0563C1", "fillRect #FF0563C1"}},
        {"infinite lengths make no shadow", R"j({"shadow": "inf 1px red, 1px nan"})j",
         {"glyphs #FF0563C1", "fillRect #FF0563C1"}},
    };
    for (const Case& c : cases) {
        model::CharFormat format;
        // The link gives the run a colour of its own and an underline, so the cases show which
        // colour an effect falls back to and whether the underline survives it. Under a gradient
        // it does not.
        format.link = "https://x";
        format.effect = Json::parse(c.effect).take();
        EXPECT_EQ(kinds(paintRun(format)), c.expected) << c.name;
    }
    model::CharFormat format;
    // A stop that is not a colour string is ink; the gradient runs down the run box.
    format.effect = Json::parse(R"j({"gradient": ["red", 5, "blue"]})j").take();
    // The call is read directly because kinds keeps just the first colour. Three stops are spread
    // evenly at 0, 0.5 and 1, and the number 5 keeps its place as a stop instead of being left
    // out.
    const std::string gradient = paintRun(format).calls("gradient").at(0);
    EXPECT_NE(gradient.find("#FFFF0000@0 #FF201F1E@0.5 #FF0000FF@1 from 101 to 118"), std::string::npos) << gradient;
}

TEST_F(TextRunTest, DropCapHangsFromTheLineTop)
{
    model::Document document;
    layout::Page page = a4Page();
    layout::LineFragment cap = textFragment(u"D");
    cap.kind = layout::FragmentKind::DropCap;
    model::CharFormat capFormat = cap.format;
    capFormat.size = 40;
    cap.format = std::move(capFormat);
    // The baseline of a drop cap is the line top plus this ascent, 100 + 48 = 148, whatever
    // baseline the text beside it has; that text stays at 115.
    cap.dropCapAscent = 48;
    page.body = {blockOf({lineAt(100, {cap, textFragment(u"e", 40)})})};
    const auto glyphs = record(document, page).calls("glyphs");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].substr(0, glyphs[0].find(" #")), "glyphs \"D\" 96 148");
    EXPECT_EQ(glyphs[1].substr(0, glyphs[1].find(" #")), "glyphs \"e\" 136 115");
}

TEST_F(TextRunTest, FormattingMarksOnlyOnScreen)
{
    model::Document document;
    layout::Page page = a4Page();
    layout::LineFragment wideTab;
    wideTab.kind = layout::FragmentKind::Tab;
    wideTab.x = 20;
    wideTab.width = 40;
    layout::LineFragment narrowTab = wideTab;
    // The two tabs differ in width alone, so the single arrow expected below has to be that of the
    // 40 px one.
    narrowTab.width = 4;
    layout::LayoutLine line = lineAt(100, {textFragment(u"a b"), wideTab, narrowTab});
    line.paragraphEnd = true;
    line.label = layout::LineLabel{u"1.", {}, -20, 20};
    line.hyphen = layout::LineHyphen{60, 5, {}};
    page.body = {blockOf({line})};

    render::PaintOptions screen;
    screen.showFormattingMarks = true;
    const std::vector<std::string> expected = {
        "glyphs #FF201F1E",   // the label
        "glyphs #FF201F1E",   // the run
        "fillPath #8C185ABD", // the space's dot
        "stroke #8C185ABD",   // one arrow: the 4 px tab is too narrow
        "glyphs #FF201F1E",   // the hyphen
        "glyphs #8C185ABD",   // the pilcrow
    };
    model::Document doc;
    EXPECT_EQ(kinds(record(doc, page, screen)), expected);
    screen.printing = true;
    // Printing wins over the formatting marks option: the label, the run and the hyphen stay,
    // while the dot, the arrow and the pilcrow go.
    EXPECT_EQ(kinds(record(doc, page, screen)).size(), 3u);
}

// A line broken after a soft hyphen shows the hyphen in its place: the soft hyphen itself is
// not drawn there, so the page reads "inter-" as after any hyphenation break. Elsewhere it
// draws nothing: no glyph stands for it, so the page reads "inter" and then what follows.
TEST_F(TextRunTest, ASoftHyphenEndingALineIsItsHyphen)
{
    // lineEnd is the text position where the line stops. The word and its soft hyphen take
    // positions 0 to 6, so 6 ends the line right after the soft hyphen and 9 lets the three
    // letters of a second fragment follow it.
    struct Case {
        const char* name;
        bool hyphen;
        int lineEnd;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"broken there", true, 6, {"glyphs \"inter\"", "glyphs \"-\""}},
        {"not broken", false, 6, {"glyphs \"inter\""}},
        {"a hyphen after a later fragment", true, 9, {"glyphs \"inter\"", "glyphs \"abc\"", "glyphs \"-\""}},
    };
    for (const Case& c : cases) {
        layout::Page page = a4Page();
        layout::LineFragment word = textFragment(u"inter\u00AD");
        word.end = 6;
        std::vector<layout::LineFragment> fragments = {word};
        if (c.lineEnd == 9) {
            layout::LineFragment more = textFragment(u"abc", 40);
            more.start = 6;
            more.end = 9;
            fragments.push_back(more);
        }
        layout::LayoutLine line = lineAt(100, fragments);
        line.end = c.lineEnd;
        // The hyphen drawn at the end comes from this field of the line and not from the character
        // in the text. Without it the line shows no hyphen, even though its text ends with a soft
        // hyphen.
        if (c.hyphen) line.hyphen = layout::LineHyphen{60, 5, {}};
        page.body = {blockOf({line})};
        model::Document document;
        std::vector<std::string> drawn;
        // Keeps the call up to the closing quote and drops position and colour. The cut is made at
        // the first quote followed by a space, so a text starting with a space would be cut at its
        // opening quote.
        for (const std::string& call : record(document, page).calls("glyphs")) drawn.push_back(call.substr(0, call.find("\" ") + 1));
        EXPECT_EQ(drawn, c.expected) << c.name;
    }
}

TEST(TextParsers, PixelLengths)
{
    // The px suffix is optional and its case does not matter, but nothing else may be left over,
    // not even a space before it. Exponents and hexadecimal are read as numbers. A value that is
    // infinite, undefined or too large for a float, such as 1e999, gives no length.
    const std::vector<std::pair<const char*, std::optional<float>>> cases = {
        {"2.5PX", 2.5f}, {"3", 3.0f}, {"-1.5px", -1.5f}, {"1e1px", 10.0f}, {"0x10", 16.0f},
        {"3em", std::nullopt}, {"px", std::nullopt}, {"", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e999px", std::nullopt}, {"1 px", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parsePixelLength(text), expected) << text;
}

TEST(TextParsers, TextShadows)
{
    struct Case {
        const char* text;
        std::vector<std::string> expected; // dx dy blur colour|run
    };
    // Commas inside parentheses do not split the list, so the rgba entry stays whole, and its
    // alpha of 0.5 becomes 80 in hex. Empty entries are skipped and a negative blur becomes 0. An
    // entry with one length, a fourth length, two colours or an unknown word gives no shadow, and
    // a bad entry does not take a good one beside it away.
    const std::vector<Case> cases = {
        {"1px 1px", {"1 1 0 run"}},
        {"  none ", {}},
        {"NONE", {}},
        {"1px 1px 2px 3px red", {}},
        {"rgba(255, 0, 0, 0.5) 2px 3px, 1px 1px -4px blue", {"2 3 0 #80FF0000", "1 1 0 #FF0000FF"}},
        {"1px 1px currentColor", {"1 1 0 run"}},
        {"1px 1px red blue", {}},
        {"1px", {}},
        {",, 2px 2px 2px ,", {"2 2 2 run"}},
        {"1px 1px bogus", {}},
        {"0 0 300px red, inf 1px", {"0 0 300 #FFFF0000"}},
        {"a) 1px 1px", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // An entry without a colour, or with currentColor, leaves hasColour unset, and the run's
        // own colour is meant; it is written here as run.
        for (const auto& s : parseTextShadow(c.text))
            got.push_back(num(s.dx) + " " + num(s.dy) + " " + num(s.blur) + " " + (s.hasColour ? hex(s.colour) : "run"));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(TextParsers, AuthorColoursAndColourText)
{
    using render::detail::colorFromJsonOr;
    using render::detail::parseColorText;
    // A name has to give the same colour each time, since that is how a reader tells authors
    // apart. The tracked change cases above expect these same colours for a and Ana, so a change
    // to the mapping shows up in both tests.
    EXPECT_EQ(hex(authorColour("")), "#FFC0392B");
    EXPECT_EQ(hex(authorColour("a")), "#FF1A5276");
    EXPECT_EQ(hex(authorColour("Ana")), "#FFB9770E");
    // A colour that none of the inputs spell, so a result equal to it can only have come from the
    // fallback.
    const juce::Colour fallback(0xff123456u);
    // Blank text, auto, none and five hex digits give the fallback. Spaces and tabs around the
    // text are ignored and the # may be missing. A fully transparent rgba is a colour in its own
    // right and does not fall back.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"auto", "#FF123456"},  {"", "#FF123456"},       {"   ", "#FF123456"},   {"none", "#FF123456"},
        {"abcde", "#FF123456"}, {" 00ff00\t", "#FF00FF00"}, {"#0000FF", "#FF0000FF"}, {"red", "#FFFF0000"},
        {"rgba(0,0,0,0)", "#00000000"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(hex(parseColorText(text, fallback)), expected) << text;
    // A JSON number is not read as a colour value: 255 gives the fallback and not blue, as a null
    // does. A string goes by the same rules as the texts above.
    EXPECT_EQ(hex(colorFromJsonOr(Json(255), fallback)), "#FF123456");
    EXPECT_EQ(hex(colorFromJsonOr(Json(), fallback)), "#FF123456");
    EXPECT_EQ(hex(colorFromJsonOr(Json(" a0b0c0 "), fallback)), "#FFA0B0C0");
}

} // namespace
} // namespace nolvar::test
