/*
 * Checks how plain text becomes paragraphs and where these go in a document. splitTextParagraphs
 * is tested alone on a table of inputs; addTextParagraphs is then run on documents built in
 * memory, with no files or processes. Each resulting document is flattened by summary into one
 * string per block, so a single comparison covers order, ids, sections, styles and runs. Documents
 * whose block list is edited by hand are reindexed before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/TextParagraphs.h"
#include "model/Build.h"
#include "model/DocumentJson.h"

using namespace nolvar;
using cli::splitTextParagraphs;

namespace {

using Lines = std::vector<std::string>;

TEST(SplitTextParagraphs, Table)
{
    // A break is \n, \r, \r\n or a typed backslash and n, and n breaks give n + 1 paragraphs.
    // "\n\r\n\r" reads as \n, \r\n, \r: three breaks, four empty paragraphs.
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {""}},
        {"uno", {"uno"}},
        {"uno\ndos", {"uno", "dos"}},
        {"uno\r\ndos", {"uno", "dos"}},
        {"uno\rdos", {"uno", "dos"}},
        {"uno\\ndos", {"uno", "dos"}},
        {"uno\n", {"uno", ""}},
        {"\n\r\n\r", {"", "", "", ""}},
        {"\r\r\n", {"", "", ""}},
        {"a\\", {"a\\"}},
        {"a\\\\nb", {"a\\", "b"}}, // the second backslash and n make the break
        {"a\\tb", {"a\\tb"}},
        {"tab\there", {"tab\there"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(splitTextParagraphs(text), lines) << text;
}

// "id|sec|style|runs" of every block.
std::vector<std::string> summary(const model::Document& doc)
{
    std::vector<std::string> out;
    // Each UTF-16 unit is narrowed to one char, so texts compared this way must be ASCII.
    for (const model::Block& b : doc.blocks) {
        std::string line = b.id + "|" + b.sec + "|" + b.style.value_or("(none)") + "|";
        for (const model::Inline& run : b.runs)
            line += run.kind == model::InlineKind::Tab ? "[tab]" : "[" + std::string(run.text.begin(), run.text.end()) + "]";
        out.push_back(line);
    }
    return out;
}

model::Block paragraph(const std::string& id, const std::string& sec)
{
    model::Block b = model::makeParagraph(id, sec, "Normal");
    b.runs.push_back(model::makeText(u"x", core::Json()));
    return b;
}

TEST(AddTextParagraphs, BlankDocumentIsReplaced)
{
    model::Document doc = model::Document::createBlank("a.txt");
    doc.blocks.front().style.reset(); // the replaced paragraph's lack of a style carries over
    // The literal is split because "\x01d" would be read as one longer hex escape. The control
    // character is dropped, while the tab becomes a run of its own.
    cli::addTextParagraphs(doc, "uno\t\x01" "dos\ntres", false);
    EXPECT_EQ(summary(doc), (std::vector<std::string>{"b1|sec1|(none)|[uno][tab][dos]", "b2|sec1|Normal|[tres]"}));
    ASSERT_NE(doc.findBlock("b2"), nullptr);
}

TEST(AddTextParagraphs, AppendedAfterTheLastBodyBlock)
{
    model::Document doc = model::Document::createBlank("a.txt");
    doc.sections.push_back(model::makeSection("sec2"));
    doc.blocks.clear();
    doc.blocks.push_back(paragraph("b1", "sec1"));
    doc.blocks.push_back(paragraph("b7", "sec2"));
    model::Block header = paragraph("h1", "sec2");
    header.hf = model::HeaderFooterRef{};
    model::Block note = paragraph("n1", "sec2");
    note.fn = model::NoteRef{};
    doc.blocks.push_back(header);
    doc.blocks.push_back(note);
    doc.reindex();

    // The new paragraphs go after b7, ahead of the header and note blocks, and take its section.
    // Ids continue from the highest number, so b8 follows b7 although b2 is free.
    cli::addTextParagraphs(doc, "uno\ndos", false);
    EXPECT_EQ(summary(doc), (std::vector<std::string>{"b1|sec1|Normal|[x]", "b7|sec2|Normal|[x]", "b8|sec2|Normal|[uno]",
                                                      "b9|sec2|Normal|[dos]", "h1|sec2|Normal|[x]", "n1|sec2|Normal|[x]"}));
}

TEST(AddTextParagraphs, TemplateOrSpecialBlocksAreNeverReplaced)
{
    // A blank-looking document from a template keeps its paragraph.
    model::Document fromTemplate = model::Document::createBlank("a.txt");
    // The last argument is the only difference from a blank document whose paragraph would be
    // replaced.
    cli::addTextParagraphs(fromTemplate, "uno", true);
    EXPECT_EQ(summary(fromTemplate), (std::vector<std::string>{"b1|sec1|Normal|", "b2|sec1|Normal|[uno]"}));

    // Only headers and notes: the text goes to the end.
    model::Document onlyHeader = model::Document::createBlank("a.txt");
    onlyHeader.blocks.front().hf = model::HeaderFooterRef{};
    cli::addTextParagraphs(onlyHeader, "uno", false);
    EXPECT_EQ(summary(onlyHeader), (std::vector<std::string>{"b1|sec1|Normal|", "b2|sec1|Normal|[uno]"}));

    // No sections and no blocks: "sec1" and a fresh id.
    model::Document empty = model::Document::createBlank("a.txt");
    empty.sections.clear();
    empty.blocks.clear();
    empty.reindex();
    // Even empty text yields one paragraph, without runs.
    cli::addTextParagraphs(empty, "", false);
    ASSERT_EQ(empty.blocks.size(), 1u);
    EXPECT_EQ(empty.blocks.front().sec, "sec1");
    EXPECT_TRUE(empty.blocks.front().runs.empty());
}

} // namespace
