/*
 * Compares FormatResolver, which remembers its answers, with the plain functions resolveParaFormat
 * and resolveCharFormat. The sample document has styles and props that repeat, differ or differ
 * only in detail, so the tests can check the values, which lookups share one result, and whether
 * edits to runs and styles show through. The last test covers jsonIdentical and its hash, which
 * tell apart member order and the sign of zero, the same distinctions the sharing test expects.
 */
#include "model/FormatResolver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/Build.h"
#include "model/Styles.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

namespace {

// Paragraphs of several styles whose runs repeat, reorder and vary their props.
Document sampleDocument()
{
    Document doc = Document::createBlank("t.docx");
    doc.blocks.clear();
    const struct {
        const char* style;
        const char* para;
        // Besides plain objects these include null, an array, and both zeros, on a style id the
        // list calls "Missing", so odd props must resolve the same with and without the memo.
        std::vector<const char*> runs;
    } paragraphs[] = {
        {"Normal", "{}", {"{}", R"({"bold": true})", "{}", R"({"bold": true})"}},
        {"Heading1", R"({"align": "center"})", {"{}", R"({"bold": true})", R"({"size": 20, "italic": true})"}},
        {"Normal", R"({"align": "center"})", {R"({"italic": true, "size": 20})", R"({"size": 20, "italic": true})"}},
        {"Missing", "null", {"null", "[1, 2]", R"({"size": 0.0})", R"({"size": -0.0})"}},
        {"", R"({"before": 120, "tabs": [{"pos": 720}]})", {R"({"font": "Liberation Serif"})"}},
        {"Cita", R"({"before": 120, "tabs": [{"pos": 720}]})", {R"({"font": "Liberation Serif"})", "{}"}},
    };
    int n = 0;
    for (const auto& p : paragraphs) {
        Block block = makeParagraph("p" + std::to_string(++n), "sec1", p.style);
        block.para = J(p.para);
        for (const char* props : p.runs) block.runs.push_back(makeText(u"w", J(props)));
        doc.blocks.push_back(std::move(block));
    }
    // The blocks were pushed straight into the list, so the document's index is rebuilt once they
    // are in place.
    doc.reindex();
    return doc;
}

} // namespace

TEST(FormatResolver, GivesWhatResolutionGives)
{
    const Document doc = sampleDocument();
    FormatResolver formats(doc);
    // Twice over, so the second pass answers from the memo.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Block& block : doc.blocks) {
            SCOPED_TRACE(block.id);
            // The resolver returns something pointer-like; dereferencing it compares the formats
            // themselves, not their addresses.
            EXPECT_EQ(*formats.paraFormat(block), resolveParaFormat(doc, block));
            EXPECT_EQ(*formats.charFormat(block), resolveCharFormat(doc, block));
            for (const Inline& run : block.runs) EXPECT_EQ(*formats.charFormat(block, &run), resolveCharFormat(doc, block, &run));
        }
    }
}

TEST(FormatResolver, SharesOnlyIdenticalKeys)
{
    const Document doc = sampleDocument();
    FormatResolver formats(doc);
    const auto& b = doc.blocks;
    // Takes a block index and a run index, both from 0, matching the number pairs in the cases.
    const auto run = [&](int block, int index) { return formats.charFormat(b[block], &b[block].runs[index]); };
    struct Case {
        const char* what;
        int blockA, runA, blockB, runB;
        bool shared;
    };
    const Case cases[] = {
        {"same style, same props", 0, 0, 0, 2, true},
        {"same style, same props in another paragraph", 0, 1, 0, 3, true},
        {"same props, another style", 0, 1, 1, 1, false},
        {"same members in another order", 2, 0, 2, 1, false},
        {"0 against -0", 3, 2, 3, 3, false},
        {"an empty style id and Normal", 4, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = run(c.blockA, c.runA);
        const auto second = run(c.blockB, c.runB);
        // Compares the returned pointers, so equality means one shared result. Two separate
        // results with equal values count as not shared.
        EXPECT_EQ(first == second, c.shared);
    }
    // A null run and a run without props resolve alike yet are looked up as their own keys.
    EXPECT_EQ(*formats.charFormat(b[3], nullptr), *run(3, 0));
    // Paragraph formats: same style and props share, another style does not.
    EXPECT_EQ(formats.paraFormat(b[1]), formats.paraFormat(b[1]));
    // Both paragraphs have the same props but the styles "" and "Cita", so the style has to be
    // part of the key.
    EXPECT_NE(formats.paraFormat(b[4]), formats.paraFormat(b[5]));
    // Since 0.0 == -0.0, an ordinary comparison could not show that parsing kept the sign.
    EXPECT_TRUE(std::signbit(J(R"({"size": -0.0})")["size"].asNumber())); // the fixture holds a real -0
}

TEST(FormatResolver, FollowsEditedStylesAndRuns)
{
    Document doc = sampleDocument();
    FormatResolver formats(doc);
    Block& block = doc.blocks[0];
    const double before = formats.charFormat(block, &block.runs[0])->size;

    // A run's props change in place: the key is its value, so the answer follows.
    block.runs[0].charProps = J(R"({"size": 31})");
    EXPECT_EQ(formats.charFormat(block, &block.runs[0])->size, 31);

    // The style changes: the memo starts afresh with the document's new style cache.
    for (Style& style : doc.styles)
        if (style.id == "Normal") style.charProps.set("size", Json(17));
    // The style was changed in place, and raising the revision is what marks remembered formats as
    // out of date. An edit to doc.styles needs it before the next lookup.
    ++doc.stylesRevision;
    // This run sets only bold, so its size comes from the style; the first run has its own size of
    // 31 and would hide the change.
    EXPECT_EQ(formats.charFormat(block, &block.runs[1])->size, 17);
    EXPECT_EQ(*formats.charFormat(block, &block.runs[1]), resolveCharFormat(doc, block, &block.runs[1]));
    // Makes sure the size was not 17 to begin with, which would let the check above pass without
    // any update.
    EXPECT_NE(before, 17);
    for (Style& style : doc.styles)
        if (style.id == "Normal") style.para.set("after", Json(999));
    ++doc.stylesRevision;
    EXPECT_EQ(formats.paraFormat(block)->after, 999);
}

TEST(JsonIdentical, ComparesEveryDetail)
{
    const struct {
        const char* a;
        const char* b;
        // Numbers compare by value, so 1 and 1.0 agree, except that 0 and -0.0 differ. Types must
        // match, so true is not 1, and members must come in the same order.
        bool identical;
    } cases[] = {
        {"null", "null", true},
        {"{}", "{}", true},
        {"{}", "null", false},
        {"0", "-0.0", false},
        {"1", "1.0", true},
        {"true", "1", false},
        {R"("a")", R"("a")", true},
        {R"("a")", R"("A")", false},
        {R"({"a": 1, "b": 2})", R"({"a": 1, "b": 2})", true},
        {R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})", false},
        {R"({"a": [1, {"c": null}]})", R"({"a": [1, {"c": null}]})", true},
        {R"({"a": [1, {"c": null}]})", R"({"a": [1, {"c": false}]})", false},
        {"[1, 2]", "[1, 2, 3]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Json a = J(c.a);
        const Json b = J(c.b);
        EXPECT_EQ(jsonIdentical(a, b), c.identical);
        if (c.identical) {
            // Equal values must hash alike, or a lookup would miss them. The reverse is not
            // checked, as different values may share a hash.
            EXPECT_EQ(jsonIdenticalHash(a), jsonIdenticalHash(b));
        }
    }
}
