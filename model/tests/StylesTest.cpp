#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/Build.h"
#include "model/Styles.h"
#include "testing/ChildProcess.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

namespace {

Style style(const char* id, std::optional<std::string> basedOn, const char* charProps = "{}") {
    return makeStyle(id, id, "paragraph", std::move(basedOn), std::nullopt, J(charProps), Json::emptyObject());
}

std::string chainText(const std::vector<Style>& styles, std::string_view name) {
    std::string text;
    for (const Style* s : styleChain(styles, name)) text += (text.empty() ? "" : ">") + s->id;
    return text;
}

} // namespace

TEST(Styles, ChainTable) {
    const std::vector<Style> styles = {
        style("Normal", std::nullopt),
        style("Heading1", "Normal"),
        style("Self", "Self"),
        style("A", "B"),
        style("B", "A"),
        style("Orphan", "Missing"),
        style("Deep", "Heading1"),
        style("Dup", "Normal", R"({"size": 1})"),
        style("Dup", "Heading1", R"({"size": 2})"),
        style("UsesDup", "Dup"),
    };
    struct Case {
        const char* name;
        const char* chain;
    } cases[] = {
        {"Normal", "Normal"},
        {"Heading1", "Normal>Heading1"},
        {"Deep", "Normal>Heading1>Deep"},
        {"Self", "Self"},
        {"A", "B>A"},
        {"B", "B"},                      // A entered the cycle first, so B's link to A is cut
        {"Orphan", "Orphan"},            // a missing parent ends the chain without "Normal"
        {"Nobody", "Normal"},            // an unknown name falls back to "Normal"
        {"normal", "Normal"},            // case-sensitive: not found, so the fallback
        {"Dup", "Normal>Heading1>Dup"},  // the last style of an id wins
        {"UsesDup", "Normal>Heading1>Dup>UsesDup"},
    };
    for (const Case& c : cases) EXPECT_EQ(chainText(styles, c.name), c.chain) << c.name;

    EXPECT_TRUE(styleChain({}, "Normal").empty());
    EXPECT_TRUE(styleChain({style("X", std::nullopt)}, "Y").empty());
}

TEST(Styles, ResolutionPrecedence) {
    Document doc;
    doc.styles = defaultStyles();
    Block b = makeParagraph("b1", "sec1", "Heading1");
    b.para = J(R"({"align": "right", "before": 12})");
    Inline run = makeText(u"x", J(R"({"color": "FF0000", "bold": true})"));

    const CharFormat paraChar = resolveCharFormat(doc, b);
    EXPECT_EQ(paraChar.font, "Aptos Light");
    EXPECT_EQ(paraChar.size, 16.0);
    EXPECT_EQ(paraChar.color, "2F5496");
    EXPECT_FALSE(paraChar.bold);

    const CharFormat runChar = resolveCharFormat(doc, b, &run);
    EXPECT_EQ(runChar.color, "FF0000"); // the run wins over its style
    EXPECT_TRUE(runChar.bold);
    EXPECT_EQ(runChar.font, "Aptos Light");

    const ParaFormat para = resolveParaFormat(doc, b);
    EXPECT_EQ(para.align, "right"); // the paragraph's own props win
    EXPECT_EQ(para.before, 12);
    EXPECT_EQ(para.after, 80);
    EXPECT_TRUE(para.keepNext);
    EXPECT_EQ(para.line, 276); // from the defaults through Normal

    // The paragraph's own props never reach the character format.
    Block own = makeParagraph("b2", "sec1", "Normal");
    own.para = J(R"({"size": 30})");
    EXPECT_EQ(resolveCharFormat(doc, own).size, 11.0);
    EXPECT_EQ(resolveParaFormat(doc, own).after, 160);
}

TEST(Styles, UnknownAndMissingStyles) {
    Document doc;
    Block noStyle;
    noStyle.kind = BlockKind::Paragraph;
    // No styles at all: the built-in defaults.
    EXPECT_EQ(resolveCharFormat(doc, noStyle).font, "Aptos");
    EXPECT_EQ(resolveParaFormat(doc, noStyle).after, 160);

    doc.styles = {makeStyle("Normal", "Normal", "paragraph", std::nullopt, std::nullopt, J(R"({"font": "Lato"})"),
                            J(R"({"after": 0})"))};
    Block unknown = makeParagraph("b1", "sec1", "Nonexistent");
    EXPECT_EQ(resolveCharFormat(doc, unknown).font, "Lato");
    EXPECT_TRUE(doc.styleCache->resolved.contains("Nonexistent")); // stored under the name asked for
    EXPECT_EQ(resolveCharFormat(doc, noStyle).font, "Lato");    // no style: "Normal"

    Block emptyStyle = makeParagraph("b2", "sec1", "");
    EXPECT_EQ(resolveParaFormat(doc, emptyStyle).after, 0); // "" is a name too, resolved via Normal
    EXPECT_TRUE(doc.styleCache->resolved.contains(""));
}

TEST(Styles, NullInAStyleReplacesTheDefault) {
    Document doc;
    doc.styles = {makeStyle("Normal", "Normal", "paragraph", std::nullopt, std::nullopt,
                            J(R"({"font": null, "size": null})"), J(R"({"widowControl": null})"))};
    const ResolvedStyle& r = resolveStyle(doc, "Normal");
    EXPECT_TRUE(r.charProps["font"].isNull());
    ASSERT_NE(r.charProps.find("font"), nullptr);
    Block b = makeParagraph("b1", "s", "Normal");
    EXPECT_EQ(resolveCharFormat(doc, b).font, "Aptos");
    EXPECT_FALSE(resolveParaFormat(doc, b).widowControl);
}

TEST(Styles, CacheIsReusedAndRebuiltWhenTheListChanges) {
    Document doc;
    doc.styles = defaultStyles();
    doc.styles.reserve(32); // appending below must not move the storage
    const ResolvedStyle& first = resolveStyle(doc, "Heading2");
    const StyleCache* cache = doc.styleCache.get();
    EXPECT_EQ(&resolveStyle(doc, "Heading2"), &first);
    EXPECT_EQ(&doc.ensureStyleCache(), cache);

    doc.styles.push_back(style("Extra", "Heading2"));
    EXPECT_NE(&doc.ensureStyleCache(), cache); // the count changed
    EXPECT_TRUE(doc.styleCache->resolved.empty());

    // An edit in place goes unnoticed until the revision is raised.
    resolveStyle(doc, "Heading2");
    doc.styles[5].charProps.set("size", 99);
    EXPECT_EQ(resolveStyle(doc, "Heading2").charProps["size"].asNumber(), 14.0);
    ++doc.stylesRevision;
    EXPECT_EQ(resolveStyle(doc, "Heading2").charProps["size"].asNumber(), 99.0);

    // New storage with the same count is a different list.
    const StyleCache* before = doc.styleCache.get();
    std::vector<Style> moved = doc.styles;
    moved.shrink_to_fit();
    doc.styles.swap(moved);
    EXPECT_NE(&doc.ensureStyleCache(), before);
}

// Resolutions are taken up by the styles based on them: whatever order the styles are asked in,
// each must still be the defaults with its whole chain over them, cycles and twins included.
TEST(Styles, ResolvingInAnyOrderGivesTheWholeChainOverTheDefaults) {
    const std::vector<Style> styles = {
        style("Normal", std::nullopt, R"({"font": "Lato"})"),
        style("Heading1", "Normal", R"({"size": 16})"),
        style("Deep", "Heading1", R"({"bold": true})"),
        style("Deeper", "Deep", R"({"size": 9})"),
        style("Self", "Self", R"({"size": 3})"),
        style("A", "B", R"({"size": 4})"),
        style("B", "A", R"({"italic": true})"),
        style("IntoCycle", "A", R"({"font": "Mono"})"),
        style("Orphan", "Missing", R"({"size": 5})"),
        style("Dup", "Normal", R"({"size": 1})"),
        style("Dup", "Heading1", R"({"size": 2})"),
        style("UsesDup", "Dup", R"({"underline": true})"),
    };
    const std::vector<std::string> names = {"Deeper", "Heading1", "IntoCycle", "B", "Normal", "Self", "UsesDup",
                                            "A", "Deep", "Dup", "Orphan", "Nonexistent"};
    const auto expected = [&](std::string_view name) {
        ResolvedStyle merged{defaultCharProps(), defaultParaProps()};
        for (const Style* s : styleChain(styles, name)) {
            mergeProps(merged.charProps, s->charProps);
            mergeProps(merged.para, s->para);
        }
        return merged;
    };
    std::vector<std::string> order = names;
    for (int pass = 0; pass < 4; ++pass) {
        Document doc;
        doc.styles = styles;
        for (const std::string& name : order) {
            const ResolvedStyle& r = resolveStyle(doc, name);
            EXPECT_EQ(r.charProps, expected(name).charProps) << name << ", pass " << pass;
            EXPECT_EQ(r.para, expected(name).para) << name << ", pass " << pass;
        }
        std::reverse(order.begin(), order.end());
        if (pass == 1) std::rotate(order.begin(), order.begin() + 5, order.end());
    }
}

// Twenty thousand styles, each based on the one before: asked root first, each is one merge
// over the one before it, not a walk down to the root (which took minutes).
TEST(Styles, ALongLineOfStylesIsResolvedAStyleAtATime) {
    constexpr int kStyles = 20000;
    Document doc;
    doc.styles.push_back(style("Normal", std::nullopt));
    for (int i = 0; i < kStyles; ++i) {
        const std::string id = "S" + std::to_string(i);
        doc.styles.push_back(makeStyle(id, id, "paragraph", i == 0 ? "Normal" : "S" + std::to_string(i - 1),
                                       std::nullopt, Json::object({{"size", 10 + i % 7}}), Json::emptyObject()));
    }
    for (int i = 0; i < kStyles; ++i)
        ASSERT_EQ(resolveStyle(doc, "S" + std::to_string(i)).charProps["size"].asInt(), 10 + i % 7) << i;
    EXPECT_EQ(resolveStyle(doc, "S19999").charProps["font"].stringRef(), "Aptos");
}

// A cycle of thousands of styles under a line of thousands more: each style in or above the
// cycle walked it again (a quarter of an hour at this size); the cycle is now cut once.
TEST(Styles, ALongCycleIsCutOnceAndShared) {
    constexpr int kLine = 20000;
    constexpr int kCycle = 20000;
    const auto body = [] {
        Document doc;
        const auto id = [](int i) { return "S" + std::to_string(i); };
        // S0 … S(kCycle-1) form the cycle (S0 based on the last of them); the line above it
        // starts at S(kCycle), based on S0.
        for (int i = 0; i < kCycle + kLine; ++i) {
            const int parent = i == 0 ? kCycle - 1 : i == kCycle ? 0 : i - 1;
            doc.styles.push_back(makeStyle(id(i), id(i), "paragraph", id(parent), std::nullopt,
                                           Json::object({{"size", 10 + i % 7}}), Json::emptyObject()));
        }
        for (int i = kCycle + kLine - 1; i >= 0; --i)
            if (resolveStyle(doc, id(i)).charProps["size"].asInt() != 10 + i % 7) return false;
        return styleChain(doc.styles, id(kCycle + kLine - 1)).size() == static_cast<std::size_t>(kCycle + kLine);
    };
    const nolvar::test::ChildRun run = nolvar::test::runInChild(body, 30 * nolvar::test::boundTimeScale());
    EXPECT_TRUE(run.exited) << "killed past the goal's CPU time";
    EXPECT_TRUE(run.passed);
}

TEST(Styles, HeadingLevels) {
    struct Case {
        const char* id;
        int level;
    } cases[] = {{"Titulo", 0}, {"Subtitulo", 1}, {"Heading1", 1}, {"Heading9", 9}, {"Heading0", -1},
                 {"Heading10", -1}, {"heading1", -1}, {"Heading", -1}, {"HeadingX", -1}, {"Título", -1},
                 {"", -1}, {"Normal", -1}};
    for (const Case& c : cases) EXPECT_EQ(headingLevel(c.id), c.level) << c.id;
}

TEST(Styles, DefaultStyleSet) {
    const std::vector<Style> styles = defaultStyles();
    ASSERT_EQ(styles.size(), 9u);
    const char* ids[] = {"Normal", "SinEspacio", "Titulo", "Subtitulo", "Heading1", "Heading2", "Heading3", "Cita", "Enfasis"};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(styles[i].id, ids[i]);
        EXPECT_TRUE(styles[i].extras.isNull());
    }
    EXPECT_EQ(styles[0].charProps, defaultCharProps());
    EXPECT_EQ(styles[0].para, defaultParaProps());
    EXPECT_FALSE(styles[0].basedOn.has_value());
    EXPECT_EQ(styles[0].next, "Normal");
    EXPECT_EQ(styles[1].name, "Sin espacio");
    EXPECT_EQ(styles[1].next, "SinEspacio");
    EXPECT_EQ(styles[1].para.dump(), R"({"line":240,"before":0,"after":0})");
    EXPECT_EQ(styles[2].name, "T\xC3\xADtulo");
    EXPECT_EQ(styles[2].charProps.dump(), R"({"font":"Aptos Display","size":28})");
    EXPECT_EQ(styles[3].charProps.dump(), R"({"size":14,"color":"595959"})");
    EXPECT_EQ(styles[4].name, "T\xC3\xADtulo 1");
    EXPECT_EQ(styles[4].para.dump(), R"({"before":240,"after":80,"keepNext":true})");
    EXPECT_EQ(styles[6].charProps.dump(), R"({"font":"Aptos Light","size":12,"color":"1F3763"})");
    EXPECT_EQ(styles[7].para.dump(), R"({"align":"center","before":160,"after":160})");
    EXPECT_EQ(styles[8].name, "\xC3\x89nfasis");
    EXPECT_EQ(styles[8].type, "character");
    EXPECT_FALSE(styles[8].basedOn || styles[8].next);
    EXPECT_EQ(styles[8].para.dump(), "{}");
}

TEST(Styles, DefaultTheme) {
    EXPECT_EQ(makeDefaultTheme().dump(),
              R"({"majorFont":"Aptos","minorFont":"Aptos","colors":{"accent1":"2F5496","accent2":"C55A11",)"
              R"("accent3":"548235","accent4":"7030A0","accent5":"C00000","accent6":"1F4E79"}})");
}
