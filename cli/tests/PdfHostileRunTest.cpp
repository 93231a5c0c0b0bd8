// PDF output of documents whose values no page could show (offsets and widths of 10^20 px and
// more, many large pictures, huge diagrams), through the built binary: the file must stay one
// that qpdf accepts, and the run within its bounds.
#include "cli/tests/MeasuredRun.h"
#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace nolvar::test {
namespace {

std::string paragraphWith(const std::string& charProps, const std::string& text = "Hola hostil") {
    return R"({"t": "p", "id": "b1", "runs": [{"t": "text", "text": ")" + text + R"(", "char": )" + charProps + "}]}";
}

TEST(PdfHostileRun, NumbersPastTheCanvasLimitNeverReachTheFile) {
    if (!haveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"shadow offset 1e30", paragraphWith(R"({"effect": {"shadow": "1e30px 1e30px 0 red"}})")},
        {"blurred shadow offset 1e30", paragraphWith(R"({"effect": {"shadow": "1e30px 4px 3px red"}})")},
        {"stroke width 1e20", paragraphWith(R"({"effect": {"stroke": {"color": "red", "width": 1e20}}})")},
        {"letter spacing 1e30", paragraphWith(R"({"spacing": 1e30})")},
        {"font size 1e30", paragraphWith(R"({"size": 1e30})")},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder / "h.json", R"({"version": 1, "body": [)" + c.body + "]}");
        const RunResult run = runCli({"convert", "h.json", "h.pdf"}, {}, folder.path().string());
        ASSERT_EQ(run.code, 0) << run.err;
        std::string output;
        EXPECT_EQ(shellStatus("qpdf --check " + shellQuote(folder / "h.pdf"), &output), 0) << output;
        // No operand is longer than a viewer's integers allow (ten digits before a point).
        const std::string content = commandOutput("qpdf --qdf --object-streams=disable " +
                                                  shellQuote(folder / "h.pdf") + " - | grep -a -c -E '(^|[ [])-?[0-9]{11,}' || true");
        EXPECT_EQ(content, "0\n");
    }
}

} // namespace
} // namespace nolvar::test
