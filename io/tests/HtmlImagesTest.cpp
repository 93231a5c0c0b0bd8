/*
 * Checks how pictures and diagrams reach the page: pictures as data URIs inside img tags, diagrams
 * as nested lists. Most tests call one HtmlWriter method on a small document whose media entries
 * cover good, mislabelled, unreadable and absent bytes. The link and budget tests go through
 * exportHtml as well, because they depend on how several runs work together.
 */
#include "io/HtmlWriter.h"

#include "HtmlPageCheck.h"
#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "io/HtmlExport.h"
#include "io/TextHelpers.h"
#include "model/Build.h"

#include <gtest/gtest.h>

#include <memory>

namespace nolvar::io {
namespace {

using core::Json;
using namespace test;

model::MediaBytes bytesOf(const ByteList& bytes) { return std::make_shared<const std::vector<std::uint8_t>>(bytes); }

ByteList pngBytes() {
    const std::string png = readFile(std::string(NOLVAR_TEST_DATA) + "/html/dot.png");
    return ByteList(png.begin(), png.end());
}

// The default size is in twips, so 1440 by 720 comes out as 96px by 48px in the expected tags.
model::Inline imageRun(std::string rid, int w = 1440, int h = 720) {
    model::Inline run;
    run.kind = model::InlineKind::Image;
    run.t = "image";
    run.rid = std::move(rid);
    run.w = w;
    run.h = h;
    return run;
}

// Indexing media creates the entry, so "gif", "text" and "empty" have bytes but no type set here,
// while "none" has a type and no bytes. The id "missing" is never added.
struct ImageDocument {
    model::Document document = model::Document::createBlank("Doc.docx");
    ImageDocument() {
        document.media["png"].mime = "image/jpeg"; // declared wrongly on purpose
        document.media["png"].bytes = bytesOf(pngBytes());
        document.media["gif"].bytes = bytesOf(makeGif(4, 4));
        document.media["text"].bytes = bytesOf(toBytes("just some text, not a picture"));
        document.media["empty"].bytes = bytesOf({});
        document.media["none"].mime = "image/png";
    }
    // Each call builds a new writer, so nothing a writer keeps about a picture carries over
    // between cases.
    std::string image(const model::Inline& run) const { return HtmlWriter(document, {}).imageHtml(run); }
};

TEST(HtmlImages, ImagesThatCannotBeEmbeddedLeaveNoTrace) {
    const ImageDocument d;
    for (const char* rid : {"missing", "text", "empty", "none"}) {
        SCOPED_TRACE(rid);
        model::Inline run = imageRun(rid);
        // The alternative text is set to show that it is not written in place of the picture
        // either.
        run.alt = u"visible?";
        EXPECT_EQ(d.image(run), "");
    }
}

// The PNG entry is declared as image/jpeg, yet the page must say image/png. "R0lGODlh" is the
// base64 form of the signature GIF89a.
TEST(HtmlImages, DataUriTypeFollowsTheBytes) {
    const ImageDocument d;
    EXPECT_EQ(d.image(imageRun("png")), "<img src=\"data:image/png;base64," + base64Encode(pngBytes()) +
                                            "\" alt=\"\" style=\"width:96px;height:48px;\">");
    // 300 twips is 20px. A height of 0 is written as 0px, not left out.
    const std::string gif = d.image(imageRun("gif", 300, 0));
    EXPECT_TRUE(gif.starts_with("<img src=\"data:image/gif;base64,R0lGODlh")) << gif;
    EXPECT_TRUE(gif.ends_with("\" alt=\"\" style=\"width:20px;height:0px;\">")) << gif;
}

// Without a wrap, or with "inline", the alignment is ignored. Any other wrap floats the picture,
// to the left if no alignment is given, except that "center" becomes a centred block. The wide
// 12px margin lies on the side facing the text. Unknown alignments go through as one escaped word,
// which keeps the last case inside its property and its attribute.
TEST(HtmlImages, PlacementAndAlternativeText) {
    struct Case {
        std::optional<std::string> wrap, align;
        std::string placement;
    };
    const Case cases[] = {
        {std::nullopt, "center", ""},
        {"inline", "center", ""},
        {"square", "right", "float:right;margin:0 0 8px 12px;"},
        {"square", std::nullopt, "float:left;margin:0 12px 8px 0;"},
        {"tight", "left", "float:left;margin:0 12px 8px 0;"},
        {"behind", "center", "display:block;margin:0 auto;"},
        {"square", "inside", "float:inside;margin:0 12px 8px 0;"},
        {"square", "right;position:fixed\"><script>", "float:right\\3b position\\3a fixed\\22 \\3e \\3c script\\3e ;"
                                                      "margin:0 12px 8px 0;"},
    };
    const ImageDocument d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrap.value_or("-") + " " + c.align.value_or("-"));
        model::Inline run = imageRun("gif");
        run.wrap = c.wrap;
        run.align = c.align;
        run.alt = u"Mapa <1> & \"2\" 'b'";
        const std::string html = d.image(run);
        // The single quote is left as it is because the attribute is delimited by double quotes.
        EXPECT_TRUE(html.ends_with("\" alt=\"Mapa &lt;1&gt; &amp; &quot;2&quot; 'b'\" style=\"width:96px;height:48px;" +
                                   c.placement + "\">"))
            << html;
    }
}

TEST(HtmlImages, ImageGoesBareIntoTheParagraphInsideAnOpenLink) {
    ImageDocument d;
    model::Inline image = imageRun("gif");
    // Of these properties only the link shows in the markup: superscript, bold and insertion add
    // no wrapper around the img. The link equals that of the run before, so both share one anchor,
    // which closes when " fin" arrives without a link.
    image.charProps = Json::object({{"link", "https://x.example/"}, {"sup", true}, {"bold", true}, {"ins", true}});
    model::Block block;
    block.id = "b1";
    block.runs = {model::makeText(u"ver ", Json::object({{"link", "https://x.example/"}})), image,
                  model::makeText(u" fin", Json())};
    d.document.blocks = {block};
    const std::string html = HtmlWriter(d.document, {}).runsHtml(block, model::CharFormat{});
    EXPECT_TRUE(html.starts_with("<a href=\"https://x.example/\">ver <img src=\"data:image/gif;base64,")) << html;
    EXPECT_TRUE(html.ends_with("\" alt=\"\" style=\"width:96px;height:48px;\"></a> fin")) << html;
    expectPageShowsDocument(exportHtml(d.document).value(), d.document);
}

// The page's pictures share one budget, counted per citing run: one picture cited by enough
// runs to pass it fails the export before anything is written; one cited fewer times is
// written at each place, sniffed and encoded once.
TEST(HtmlImages, PicturesCitedManyTimesShareTheBudget) {
    ImageDocument d;
    ByteList large = makeGif(8, 8);
    large.resize(8u * 1024 * 1024, 0); // a picture's trailing bytes are not looked at
    d.document.media["large"].bytes = bytesOf(large);
    model::Block block;
    block.id = "b1";
    // One citation more than the budget holds. With the 512 MiB named in the message and a picture
    // of 8 MiB, that is 64 + 1 = 65 runs.
    const std::size_t overBudget = maxHtmlPictureBytes / large.size() + 1;
    block.runs.assign(overBudget, imageRun("large"));
    d.document.blocks = {block};
    const auto refused = exportHtml(d.document);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "La página web sería demasiado grande: sus imágenes pasan de 512 MiB");

    // The large picture is still in the media table but no run cites it now, so it no longer
    // counts and the export succeeds.
    d.document.blocks[0].runs.assign(3, imageRun("gif"));
    const auto page = exportHtml(d.document);
    ASSERT_TRUE(page.ok()) << page.error();
    std::size_t images = 0;
    for (std::size_t at = page.value().find("<img "); at != std::string::npos; at = page.value().find("<img ", at + 1))
        ++images;
    EXPECT_EQ(images, 3u);
}

// The list goes into the output buffer of an otherwise unused writer, so the result holds nothing
// else. The depth parameter lets a test start partway down the nesting.
std::string diagram(const Json& items, int depth = 0) {
    const model::Document document;
    HtmlWriter writer(document, {});
    writer.writeSmartArtList(items, depth);
    return writer.out;
}

Json item(Json text, Json children = Json()) {
    return Json::object({{"text", std::move(text)}, {"children", std::move(children)}});
}

TEST(HtmlImages, DiagramItemsBecomeNestedLists) {
    // Wraps the items in a JSON array, the form in which writeSmartArtList expects a list.
    const auto list = [](std::vector<Json> items) { return Json(Json::Array(std::move(items))); };
    // Text is trimmed, and numbers and true are written as "3", "2.5" and "1". An entry that is
    // not an object is skipped, but an object with empty text keeps its item. Null, a bare string
    // and empty containers write nothing, whereas a non-empty object in place of the array leaves
    // an empty list.
    const std::pair<Json, std::string> cases[] = {
        {list({item(" A ", list({item("B")})), item(3)}),
         "<ul class=\"smartart\"><li>A<ul class=\"smartart\"><li>B</li></ul>\n</li><li>3</li></ul>\n"},
        {list({item(""), Json("skipped"), item(Json(true)), item(2.5), item("<x> & \"y\"")}),
         "<ul class=\"smartart\"><li></li><li>1</li><li>2.5</li><li>&lt;x&gt; &amp; &quot;y&quot;</li></ul>\n"},
        {list({item("A", list({}))}), "<ul class=\"smartart\"><li>A</li></ul>\n"},
        {Json(), ""},
        {list({}), ""},
        {Json("A"), ""},
        {Json::emptyObject(), ""},
        {Json::object({{"text", "A"}}), "<ul class=\"smartart\"></ul>\n"},
    };
    for (const auto& [items, html] : cases) {
        SCOPED_TRACE(items.dump());
        EXPECT_EQ(diagram(items), html);
    }
}

TEST(HtmlImages, DiagramNestingStopsAfterSixtyFiveLists) {
    Json items = Json(Json::Array{item("deepest")});
    // Each turn wraps the previous list in a new item, so 69 turns around the first list make 70
    // levels, at depths 0 to 69.
    for (int i = 0; i < 69; ++i) items = Json(Json::Array{item("x", items)});
    const std::string html = diagram(items);
    std::size_t lists = 0;
    for (auto at = html.find("<ul"); at != std::string::npos; at = html.find("<ul", at + 1)) ++lists;
    // Depths 0 to 64 are written, which makes 65 lists; "deepest" sits at depth 69 and is cut. The
    // two calls below test the edge itself: 64 still writes and 65 does not.
    EXPECT_EQ(lists, 65u);
    EXPECT_EQ(html.find("deepest"), std::string::npos);
    EXPECT_EQ(diagram(Json(Json::Array{item("a")}), 64), "<ul class=\"smartart\"><li>a</li></ul>\n");
    EXPECT_EQ(diagram(Json(Json::Array{item("a")}), 65), "");
}

} // namespace
} // namespace nolvar::io
