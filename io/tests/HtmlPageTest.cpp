/*
 * Checks whole exported pages: the frame, the style sheet, the notes and the text, including
 * delivery in pieces and saving to disk. Documents come from a stored sample, from a few blocks
 * built in place, or from the sample grown to thousands of blocks. Most pages are compared with
 * expected text and then handed to the outside parser, which catches broken markup that a text
 * comparison would miss. The piecewise and saved forms are held against exportHtml, so that
 * function is the reference for both.
 */
#include "io/HtmlExport.h"
#include "io/HtmlWriter.h"

#include "HtmlPageCheck.h"
#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "io/OpenDocument.h"
#include "io/SaveDocument.h"
#include "model/Build.h"
#include "model/DocumentJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace nolvar::io {
namespace {

using namespace test;

const std::string kData = std::string(NOLVAR_TEST_DATA) + "/html/";

// The sample document: title and headings, a justified paragraph with a link over two runs and
// a note reference, tracked changes, a nested numbered list and a bullet list, a table with a
// header row, merged cells, coloured borders and shading, a floating image, an empty paragraph,
// a header block and one footnote.
model::Document sampleDocument() {
    auto parsed = model::parseDocumentJson(readFile(kData + "sample.json"));
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    model::Document document = parsed.take();
    const std::string png = readFile(kData + "dot.png");
    // The picture bytes are attached here, from the PNG beside the JSON, before any export; a
    // picture without bytes would leave no img tag.
    document.media["img1"].bytes = std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
    return document;
}

// A document with the given body and nothing else that reaches the page.
model::Document bodyDocument(std::vector<model::Block> blocks) {
    model::Document document = model::Document::createBlank("Doc.docx");
    document.blocks = std::move(blocks);
    document.reindex();
    return document;
}

model::Block plainParagraph(std::string id, std::u16string text) {
    model::Block block;
    block.id = std::move(id);
    // The null Json means that the run has no character formatting.
    block.runs.push_back(model::makeText(std::move(text), core::Json()));
    return block;
}

// Returns the stretch from the first marker to the next occurrence of the second, with both
// markers included. If the first is absent, the result names it, so a failed comparison explains
// itself. If the second is absent, the rest of the text is returned.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) return "<missing " + from + ">";
    const auto end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end + to.size() - start);
}

TEST(HtmlPage, SampleDocumentMatchesTheGoldenPage) {
    const model::Document document = sampleDocument();
    const std::string page = exportHtml(document).value();
    const std::string golden = readFile(kData + "sample.html");
    // On a difference the page is stored in the temporary folder and only its path is reported, so
    // the two files can be compared with a diff tool. An intended change of output means updating
    // sample.html.
    if (page != golden) {
        const std::string actual = ::testing::TempDir() + "sample.actual.html";
        writeFile(actual, page);
        ADD_FAILURE() << "the page differs from sample.html; this export is in " << actual;
    }
    // This runs even when the golden comparison failed, and it also guards against a golden page
    // that is itself malformed.
    expectPageShowsDocument(page, document);
}

TEST(HtmlPage, StyleSheetFollowsTheFirstSectionsPage) {
    model::Document sized = bodyDocument({});
    // The four margins differ so that a swapped side shows up. Divided by 15, the width 12240 is
    // 816px, and the margins are 48, 72, 96 and 120px in the CSS order of top, right, bottom,
    // left.
    sized.sections.front().page.w = 12240;
    sized.sections.front().page.marginTop = 720;
    sized.sections.front().page.marginRight = 1080;
    sized.sections.front().page.marginBottom = 1440;
    sized.sections.front().page.marginLeft = 1800;
    model::Section later;
    // A clearly different width in the second section proves that only the first one sets the page
    // rule.
    later.page.w = 20000;
    sized.sections.push_back(later);
    model::Document unsized = bodyDocument({});
    // With no section at all the page falls back to 793.73px wide, which is 11906 twips, with
    // margins of 96px, or one inch.
    unsized.sections.clear();

    // The table holds pointers to the two documents above, so they must stay alive and in place
    // through the loop.
    const std::pair<const model::Document*, std::string> cases[] = {
        {&sized, "max-width:816px;margin:24px auto;padding:48px 72px 96px 120px;"},
        {&unsized, "max-width:793.73px;margin:24px auto;padding:96px 96px 96px 96px;"},
    };
    for (const auto& [document, rule] : cases) {
        SCOPED_TRACE(rule);
        const std::string page = exportHtml(*document).value();
        EXPECT_EQ(between(page, ".page{", "}\n"),
                  ".page{box-sizing:border-box;" + rule + "background:#ffffff;box-shadow:0 1px 4px rgba(0,0,0,.2);}\n");
        expectPageShowsDocument(page, *document);
    }
}

TEST(HtmlPage, PageColourLanguageAndTitle) {
    struct Case {
        core::Json pageColor;
        std::string locale;
        std::string name;
        std::string background, lang, title;
    };
    // A colour is used only when it is a string that can be read as one; "auto", null, an object
    // and plain words all give white. An empty locale becomes es-ES, while any other is passed on,
    // escaped for its attribute, even if it is no real language code.
    const Case cases[] = {
        {core::Json("#00ff00"), "en-US", "Plan.docx", "#00FF00", "en-US", "Plan.docx"},
        {core::Json("auto"), "", "A & B <c> \"d\" 'e'", "#ffffff", "es-ES", "A &amp; B &lt;c&gt; &quot;d&quot; 'e'"},
        {core::Json(), "es-ES", "x", "#ffffff", "es-ES", "x"},
        {core::Json::object({{"color", "red"}}), "es-ES", "x", "#ffffff", "es-ES", "x"},
        {core::Json("no es un color"), "a\"b", "x", "#ffffff", "a&quot;b", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model::Document document = bodyDocument({});
        document.pageColor = c.pageColor;
        document.locale = c.locale;
        document.name = c.name;
        const std::string page = exportHtml(document).value();
        EXPECT_EQ(between(page, "<html", ">\n"), "<html lang=\"" + c.lang + "\">\n");
        EXPECT_EQ(between(page, "<title>", "</title>"), "<title>" + c.title + "</title>");
        EXPECT_NE(page.find(";background:" + c.background + ";box-shadow"), std::string::npos);
        expectPageShowsDocument(page, document);
    }
}

// Compares the page from its start to the first style rule, and from the last rule to the end.
// With no blocks, the main element opens and closes with nothing between.
TEST(HtmlPage, EmptyBodyStillGivesTheWholeFrame) {
    const std::string page = exportHtml(bodyDocument({})).value();
    const std::string head = "<!DOCTYPE html>\n<html lang=\"es-ES\">\n<head>\n<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                             "<meta name=\"generator\" content=\"Nolvar\">\n<title>Doc.docx</title>\n<style>\n"
                             "body{margin:0;background:#f0f0f0;color:#000;}\n";
    EXPECT_EQ(page.substr(0, head.size()), head);
    const std::string tail = "@media print{body{background:none;}.page{box-shadow:none;margin:0;max-width:none;}}\n"
                             "</style>\n</head>\n<body>\n<main class=\"page\">\n</main>\n</body>\n</html>\n";
    // The size is checked first because the subtraction below is unsigned and would wrap round on
    // a page shorter than the tail.
    ASSERT_GE(page.size(), tail.size());
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    // Twelve rules, one a line.
    const std::string sheet = between(page, "<style>\n", "</style>");
    // The extracted text includes the newline of the opening style tag, hence the 1 added to the
    // twelve rules. A new rule must raise this count.
    EXPECT_EQ(std::count(sheet.begin(), sheet.end(), '\n'), 1 + 12);
    expectPageShowsDocument(page, bodyDocument({}));
}

TEST(HtmlPage, NoteParagraphsFollowTheBodyOutsideEveryList) {
    model::Block numbered = plainParagraph("b1", u"Uno");
    // The only body paragraph is a list item, so a list is still open when the body ends and has
    // to be closed before the notes.
    numbered.para = core::Json::object({{"numbering", core::Json::object({{"listId", "n1"}, {"level", 0}})}});
    model::Block noteA = plainParagraph("n-a", u"Primera parte");
    noteA.fn = model::NoteRef{"fn7", "footnote", 1, {}};
    model::Block noteB = plainParagraph("n-b", u"Segunda parte");
    noteB.fn = noteA.fn;
    model::Block endnote = plainParagraph("n-c", u"Final");
    endnote.fn = model::NoteRef{"en1", "endnote", 1, {}};
    // A table that carries a note reference: only paragraphs are written in the notes section, so
    // its id must not appear there.
    model::Block tableNote = noteA;
    tableNote.id = "n-t";
    tableNote.kind = model::BlockKind::Table;
    const model::Document document = bodyDocument({numbered, noteA, noteB, tableNote, endnote});

    const std::string page = exportHtml(document).value();
    // The extract starts at the closing list tag, and the next check requires the section right
    // after it. Together they show that the notes lie outside the list.
    const std::string notes = between(page, "</ul>\n", "</main>");
    EXPECT_TRUE(notes.starts_with("</ul>\n<section class=\"notes\">\n<div id=\"")) << notes;
    EXPECT_NE(notes.find("<div id=\"note-fn7\"><p id=\"n-a\""), std::string::npos);
    EXPECT_NE(notes.find("</p>\n</div>\n<div id=\"note-fn7\"><p id=\"n-b\""), std::string::npos);
    // Endnotes go into the same section as footnotes, after them here because that is their order
    // in the document.
    EXPECT_NE(notes.find("<div id=\"note-en1\"><p id=\"n-c\""), std::string::npos);
    EXPECT_EQ(notes.find("n-t"), std::string::npos);
    EXPECT_NE(notes.find("</p>\n</div>\n</section>\n</main>"), std::string::npos);
    expectPageShowsDocument(page, document);

    const model::Document withoutNotes = bodyDocument({plainParagraph("b1", u"x")});
    const std::string plainPage = exportHtml(withoutNotes).value();
    // The search includes the closing quote and bracket, so it looks for the section tag and not
    // for the bare word.
    EXPECT_EQ(plainPage.find("notes\">"), std::string::npos);
    expectPageShowsDocument(plainPage, withoutNotes);
}

TEST(HtmlPage, SavedAsHtmlThroughTheAtomicWrite) {
    ScratchFolder folder;
    const model::Document document = sampleDocument();
    const auto saved = saveDocument(document, folder / "informe.html", FileFormat::Html);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(saved.value(), "");
    // The finished file must be the only entry, so any temporary file used by the atomic write has
    // to be gone by then.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"informe.html"});
    EXPECT_EQ(readFile(folder / "informe.html"), exportHtml(document).value());
}

// A .json written by hand may hold control characters in its text and its name; the page must
// still parse cleanly, with the letters around them kept.
TEST(HtmlPage, ControlCharactersOfAHandWrittenDocumentLeaveAPageThatParses) {
    // The text mixes a C0 control, DEL, a C1 control and a vertical tab, each between two letters,
    // so losing a neighbour would show in "abcde".
    model::Document document = bodyDocument({plainParagraph("b1", u"a\u0001b\u007Fc\u0085d\u000Be")});
    document.name = "Doc\x02.json";
    const std::string page = exportHtml(document).value();
    // The report is read directly here. expectPageShowsDocument would compare the page with the
    // document's own text, which still holds the dropped characters.
    const core::Json report = inspectPage(page);
    EXPECT_EQ(report["errors"].size(), 0u) << report["errors"].dump();
    EXPECT_EQ(report["texts"]["b1"].stringRef(), "abcde");
    EXPECT_NE(page.find("<title>Doc.json</title>"), std::string::npos);
}

// Noncharacters in the text and the name: the strict parser refuses a page that holds one.
TEST(HtmlPage, NoncharactersLeaveAPageThatParses) {
    // Noncharacters are U+FDD0 to U+FDEF and the last two code points of every plane; the text has
    // both ends of that range and samples from planes 0, 1 and 16. U+FFFD is an ordinary character
    // and must survive.
    model::Document document =
        bodyDocument({plainParagraph("b1", u"a\uFDD0b\uFDEFc\uFFFEd\uFFFFe\U0001FFFEf\U0010FFFFg\uFFFDh")});
    document.name = "Doc\xEF\xBF\xBF.json";
    const std::string page = exportHtml(document).value();
    const core::Json report = inspectPage(page);
    EXPECT_EQ(report["errors"].size(), 0u) << report["errors"].dump();
    EXPECT_EQ(report["texts"]["b1"].stringRef(), "abcdefg\xEF\xBF\xBDh");
    EXPECT_NE(page.find("<title>Doc.json</title>"), std::string::npos);
}


// The sample document grown past one piece: plain paragraphs holding characters a page drops,
// a long list and a table of many rows, so that pieces end between paragraphs, list items and
// rows alike.
model::Document longDocument() {
    auto json = core::Json::parse(readFile(kData + "sample.json"));
    EXPECT_TRUE(json.ok()) << json.error();
    core::Json document = json.take();
    // A reference into the JSON tree: blocks are appended in place, so it must not be used once
    // the document has been moved into documentFromJson.
    core::Json& body = *document.find("body");
    // take() is called without a check, so each block string put together below has to be valid
    // JSON.
    const auto add = [&body](const std::string& block) { body.elements.push_back(core::Json::parse(block).take()); };
    for (int i = 0; i < 2500; ++i)
        add(R"({"t":"p","id":"p)" + std::to_string(i) + R"(","runs":[{"t":"text","text":"L\u00EDnea )" + std::to_string(i) +
            R"( \u00F1and\u00FA <&> \"q\" a\u0001b\uFDD0c\uFFFFd"}]})");
    // The levels run 0, 1, 2 and back to 0, so nested lists keep opening and closing and the
    // writer often has several open at once.
    for (int i = 0; i < 400; ++i)
        add(R"({"t":"p","id":"l)" + std::to_string(i) + R"(","para":{"numbering":{"listId":"n2","level":)" +
            std::to_string(i % 3) + R"(}},"runs":[{"t":"text","text":"punto )" + std::to_string(i) + R"("}]})");
    std::string rows;
    // Every row but the first is preceded by a comma. Row 7, for example, names the blocks "x7a"
    // and "x7b" for its two cells.
    for (int r = 0; r < 1500; ++r)
        rows += std::string(r ? "," : "") + R"({"cells":[{"blocks":["x)" + std::to_string(r) + R"(a"]},{"blocks":["x)" +
                std::to_string(r) + R"(b"]}]})";
    add(R"({"t":"table","id":"big","props":{"borders":"grid"},"cols":[2400,2400],"rows":[)" + rows + "]}");
    // These are the paragraphs that the rows refer to. The id and the cell reference must agree
    // with the table: "x7b" belongs to row 7, column 1.
    for (int r = 0; r < 1500; ++r)
        for (int c = 0; c < 2; ++c)
            add(R"({"t":"p","id":"x)" + std::to_string(r) + (c ? "b" : "a") + R"(","cell":{"tableId":"big","row":)" +
                std::to_string(r) + R"(,"col":)" + std::to_string(c) + R"(},"runs":[{"t":"text","text":"celda & )" +
                std::to_string(r) + R"("}]})");
    auto parsed = model::documentFromJson(std::move(document));
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    model::Document out = parsed.take();
    const std::string png = readFile(kData + "dot.png");
    out.media["img1"].bytes = std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
    return out;
}

// The page handed on in pieces is the whole page, byte for byte: each piece but the last holds
// about a piece's worth (less what was dropped from it) and ends between elements, and the
// joined page parses cleanly.
TEST(HtmlPage, PageWrittenInPiecesIsTheWholePage) {
    const model::Document document = longDocument();
    std::vector<std::string> pieces;
    // Each piece is copied into a string at once, because the callback receives only a view and
    // nothing here shows that it outlasts the call.
    writeHtmlPage(document, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    ASSERT_GE(pieces.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        // The last piece holds whatever is left and may be short, so the size limits apply only to
        // those before it. The lower limit is half a piece, since dropped characters shrink a
        // piece after it was filled.
        if (i + 1 < pieces.size()) {
            EXPECT_GE(pieces[i].size(), kHtmlPieceBytes / 2);
            EXPECT_LT(pieces[i].size(), 2 * kHtmlPieceBytes);
        }
        // A newline at the end shows that the cut did not fall in the middle of an element's line.
        EXPECT_EQ(pieces[i].back(), '\n');
        joined += pieces[i];
    }
    EXPECT_EQ(joined, exportHtml(document).value());
    // The joined page is searched for U+0001 and for EF B7 90, the UTF-8 form of U+FDD0, so a
    // piece that skipped the clean-up would be noticed.
    EXPECT_EQ(joined.find('\x01'), std::string::npos);
    EXPECT_EQ(joined.find("\xEF\xB7\x90"), std::string::npos);

    const core::Json report = inspectPage(joined);
    ASSERT_TRUE(report.isObject());
    EXPECT_EQ(report["errors"].size(), 0u) << report["errors"].dump();
    EXPECT_EQ(report["repeatedParagraphs"].size(), 0u);
    // The last plain paragraph and the last table cell are looked up, which shows that the content
    // reaches the end of both long runs. The dropped characters leave "abcd" joined up.
    EXPECT_EQ(report["texts"]["p2499"].stringRef(), "L\u00EDnea 2499 \u00F1and\u00FA <&> \"q\" abcd");
    EXPECT_EQ(report["texts"]["x1499b"].stringRef(), "celda & 1499");
    // 1500 rows come from the added table and 3 from the sample document.
    EXPECT_EQ(report["tags"]["tr"].asNumber(0), 1500 + 3);
}

// Saving writes that page through the atomic write, as it is made.
TEST(HtmlPage, LongPageSavedThroughTheAtomicWrite) {
    ScratchFolder folder;
    const model::Document document = longDocument();
    const auto saved = saveDocument(document, folder / "largo.html", FileFormat::Html);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"largo.html"});
    // The file is compared with a separate export of the same document, so the bytes written to
    // disk must match the page built in memory, with no piece lost, repeated or out of order.
    EXPECT_EQ(readFile(folder / "largo.html"), exportHtml(document).value());
}

} // namespace
} // namespace nolvar::io
