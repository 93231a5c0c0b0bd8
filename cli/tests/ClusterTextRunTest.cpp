// Characters a face draws with more than one glyph, end to end through the built binary on the
// hermetic fonts: the PDF still reads back as the text. The hermetic DejaVu Sans has no ǻ or ḗ of
// its own and builds them from a letter and its accents.
#include <gtest/gtest.h>

#include <string>

#include "testing/HermeticFonts.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

TEST(ClusterTextRun, PdfTextReadsBackCharactersDrawnWithSeveralGlyphs)
{
    if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"a letter built from its accents", "Año \u01FB fin"},
        {"two accents on one letter", "\u1E17 y \u1E17\u1E17"},
        {"a mark set on its letter beside them", "q\u0303 \u01FB"},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "doc.json",
                  std::string(R"({"version": 1, "sections": [{"id": "sec1"}], "body": [{"t": "p", "id": "p1", )"
                              R"("sec": "sec1", "runs": [{"t": "text", "text": ")")
                      + c.text + R"(", "char": {"font": "DejaVu Sans", "size": 24}}]}]})");
        const RunResult r = runCli({"convert", "doc.json", "out.pdf"}, {hermeticFontEnv()}, dir.path());
        ASSERT_EQ(r.code, 0) << r.err;
        for (const char* mode : {"", "-raw "}) {
            std::string text =
                commandOutput(std::string("pdftotext ") + mode + "-enc UTF-8 " + shellQuote(dir / "out.pdf") + " -");
            text.erase(text.find_last_not_of("\n\f") + 1); // the page's end, as each mode writes it
            EXPECT_EQ(text, c.text) << mode;
        }
    }
}

} // namespace
} // namespace nolvar::test
