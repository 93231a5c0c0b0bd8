// Field runs: simple fields, note references and the result text alone.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"
#include "model/DocumentJson.h"

namespace nolvar::docx {
namespace {

using testing::writerFor;

// Feeds writeField a table of field codes and compares the complete XML it returns. A code ends up
// as a w:fldSimple around the result run, as a note reference, or as the result run alone. The
// note and bookmark maps that help decide this are filled by hand before the loop, and one writer
// serves the whole table.
TEST(DocxFields, Codes) {
    const std::string result = "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">7</w:t></w:r>";
    auto simple = [&](const char* instr) { return std::string("<w:fldSimple w:instr=\"") + instr + "\">" + result + "</w:fldSimple>"; };
    struct Case {
        const char* code;
        std::string expected;
    };
    // The keyword matches in upper or lower case and must end before a further letter or
    // underscore: PAGES and PAGE_X fall back to the result, while the hyphen in PAGE-1 ends it. An
    // unmapped PAGEREF keeps its own name; an unmapped NOTEREF does not stay a field.
    const Case cases[] = {
        {"PAGE", simple("PAGE")},
        {"  numpages \\* MERGEFORMAT ", simple("numpages \\* MERGEFORMAT")},
        {"DATE \\@ \"d/M/yyyy\"", simple("DATE \\@ &quot;d/M/yyyy&quot;")},
        {"TOC \\o \"1-3\"", simple("TOC \\o &quot;1-3&quot;")},
        {"PAGEREF target \\h", simple("PAGEREF _Ref7 \\h")},
        {"PAGEREF other", simple("PAGEREF other")},
        {"PAGES", result},
        {"PAGE_X", result},
        {"PAGE-1", simple("PAGE-1")},
        {"SEQ Figura", result},
        {"", result},
        {"NOTEREF n1 \\h", "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"2\"/></w:r>"},
        {"noteref  e1", "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:endnoteReference w:id=\"1\"/></w:r>"},
        {"NOTEREF zz", result},
        {"NOTEREF", result},
    };
    auto writer = writerFor("{}");
    writer->footnoteIds["n1"] = 2;
    writer->endnoteIds["e1"] = 1;
    writer->crossRefBookmarks["target"] = "_Ref7";
    for (const Case& c : cases) {
        const model::Inline run = model::inlineFromJson(core::Json::object({{"t", "field"}, {"code", c.code}, {"result", "7"}}));
        EXPECT_EQ(writer->writeField(run, "<w:rPr><w:b/></w:rPr>", false), c.expected) << c.code;
    }
    // A deleted field loses its code: PAGE gives no w:fldSimple, just w:delText, and the tab comes
    // out as a space.
    const model::Inline deleted = model::inlineFromJson(core::Json::object({{"t", "field"}, {"code", "PAGE"}, {"result", "a\tb"}}));
    EXPECT_EQ(writer->writeField(deleted, "", true), "<w:r><w:delText xml:space=\"preserve\">a b</w:delText></w:r>");
}

} // namespace
} // namespace nolvar::docx
