// Every command that opens a document says what the opening dropped, as convert says it: the
// same "warning: " lines first on standard output of a text report, the same sentences in the
// "warnings" array of a --json report. A command that writes a document (find --replace) writes
// one that lacks what was dropped, so staying silent would report a loss as a success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Json.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/ZipBuilder.h"

using namespace nolvar::test;

namespace {

// A tracked deletion and hidden text: the import accepts the one and drops the other, each
// with its warning.
const std::string kDropped =
    "<w:p><w:r><w:t xml:space=\"preserve\">El informe anual se entrega </w:t></w:r>"
    "<w:del w:id=\"1\" w:author=\"Revisora\" w:date=\"2026-01-05T10:00:00Z\"><w:r>"
    "<w:delText xml:space=\"preserve\">antes del viernes </w:delText></w:r></w:del>"
    "<w:r><w:t>el lunes.</w:t></w:r></w:p>"
    "<w:p><w:r><w:t xml:space=\"preserve\">Texto oculto: </w:t></w:r>"
    "<w:r><w:rPr><w:vanish/></w:rPr><w:t>nota interna</w:t></w:r></w:p><w:sectPr/>";
const std::string kClean = "<w:p><w:r><w:t>El informe anual.</w:t></w:r></w:p><w:sectPr/>";

std::vector<std::string> warningLines(const std::string& out)
{
    std::vector<std::string> lines;
    for (const std::string& line : outputLines(out))
        if (line.starts_with("warning: ")) lines.push_back(line);
    return lines;
}

std::vector<std::string> jsonWarnings(const std::string& out)
{
    auto parsed = nolvar::core::Json::parse(out);
    EXPECT_TRUE(parsed.ok()) << out;
    if (!parsed.ok()) return {"(no JSON)"};
    const nolvar::core::Json* warnings = parsed.value().find("warnings");
    EXPECT_TRUE(warnings && warnings->isArray()) << "no \"warnings\" array in\n" << out;
    if (!warnings || !warnings->isArray()) return {"(no array)"};
    std::vector<std::string> texts;
    for (const nolvar::core::Json& warning : warnings->arrayRef()) texts.push_back("warning: " + warning.asString());
    return texts;
}

// The commands that open a document, as a user types them on `file`.
std::vector<std::vector<std::string>> commandsOn(const std::string& file)
{
    return {
        {"find", file, "informe"},
        {"find", file, "informe", "--replace", "memoria", "--out", "replaced.docx"},
        {"spell", file},
        {"stats", file},
        {"pages", file},
    };
}

std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args) text += arg + " ";
    return text;
}

class ImportWarningsRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(dir / "dropped.docx", wordDocument(kDropped));
        writeFile(dir / "clean.docx", wordDocument(kClean));
    }
    RunResult run(const std::vector<std::string>& args) { return runCli(args, {}, dir.path()); }

    ScratchFolder dir;
};

TEST_F(ImportWarningsRun, EveryCommandSaysWhatConvertSaysFirstInItsTextReport)
{
    const RunResult converted = run({"convert", "dropped.docx", "out.txt"});
    ASSERT_EQ(converted.code, 0) << converted.err;
    const std::vector<std::string> expected = warningLines(converted.out);
    ASSERT_EQ(expected.size(), 2u) << "the fixture must make the import warn twice:\n" << converted.out;

    for (const auto& args : commandsOn("dropped.docx")) {
        SCOPED_TRACE(joined(args));
        const RunResult r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(warningLines(r.out), expected) << r.out;
        // Where convert puts them: before anything else, so a script that reads the report
        // after the warning lines finds it as it was.
        std::string head;
        for (const std::string& line : expected) head += line + "\n";
        EXPECT_TRUE(r.out.starts_with(head)) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // And nothing where nothing was dropped.
    for (const auto& args : commandsOn("clean.docx")) {
        SCOPED_TRACE(joined(args));
        const RunResult r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(warningLines(r.out), std::vector<std::string>{}) << r.out;
    }
}

TEST_F(ImportWarningsRun, JsonReportsCarryTheSameWarningsInTheirOwnArray)
{
    const RunResult converted = run({"convert", "dropped.docx", "out.txt"});
    ASSERT_EQ(converted.code, 0) << converted.err;
    const std::vector<std::string> expected = warningLines(converted.out);
    ASSERT_EQ(expected.size(), 2u) << converted.out;

    for (const char* file : {"dropped.docx", "clean.docx"}) {
        auto commands = commandsOn(file);
        commands.push_back({"info", file});
        for (auto args : commands) {
            args.push_back("--json");
            SCOPED_TRACE(joined(args));
            const RunResult r = run(args);
            ASSERT_EQ(r.code, 0) << r.err;
            // The key is there either way: empty when nothing was dropped.
            EXPECT_EQ(jsonWarnings(r.out), std::string(file) == "dropped.docx" ? expected : std::vector<std::string>{});
            EXPECT_EQ(warningLines(r.err), std::vector<std::string>{}) << "said twice:\n" << r.err;
        }
    }
}

// info reports the letters no installed font has under its warnings, counted with them; the
// "missingLetters" and "fontsOmitted" keys of --json are there even when nothing is missing.
TEST_F(ImportWarningsRun, InfoCountsEveryWarningItListsAndKeepsItsKeys)
{
    const std::string ethiopic = R"({"version": 1, "styles": [{"id": "Normal", "name": "Normal", "type": "paragraph",)"
                                 R"( "char": {"font": "C059", "size": 24}}],)"
                                 R"( "sections": [{"id": "s", "page": {"w": 11910, "h": 16830}}],)"
                                 R"( "body": [{"t": "p", "id": "p1", "sec": "s", "style": "Normal",)"
                                 R"( "runs": [{"t": "text", "text": ")"
                                 "Hola \xe1\x88\xb0\xe1\x88\x8b\xe1\x88\x9d"
                                 R"("}]}]})";
    writeFile(dir / "ethiopic.json", ethiopic);
    struct Case {
        const char* file;
        std::size_t warnings;
        std::size_t missingScripts;
    };
    const Case cases[] = {{"dropped.docx", 2, 0}, {"clean.docx", 0, 0}, {"ethiopic.json", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const RunResult text = run({"info", c.file, "--no-layout"});
        ASSERT_EQ(text.code, 0) << text.err;
        const std::vector<std::string> lines = outputLines(text.out);
        std::size_t at = 0;
        while (at < lines.size() && !lines[at].starts_with("warnings:")) ++at;
        ASSERT_LT(at, lines.size()) << text.out;
        EXPECT_EQ(lines[at], "warnings:    " + std::to_string(c.warnings)) << text.out;
        // Every indented line after it is one of the warnings counted, and no more.
        EXPECT_EQ(lines.size() - at - 1, c.warnings) << text.out;

        const RunResult json = run({"info", c.file, "--no-layout", "--json"});
        ASSERT_EQ(json.code, 0) << json.err;
        auto parsed = nolvar::core::Json::parse(json.out);
        ASSERT_TRUE(parsed.ok()) << json.out;
        const nolvar::core::Json* missing = parsed.value().find("missingLetters");
        ASSERT_TRUE(missing && missing->isArray()) << json.out;
        EXPECT_EQ(missing->size(), c.missingScripts) << json.out;
        const nolvar::core::Json* omitted = parsed.value().find("fontsOmitted");
        ASSERT_TRUE(omitted && omitted->isNumber()) << json.out;
    }
}

// What the save of a replacement says (a Word file past what the import reads back) stays off
// standard output under --json, as the search's own notes do: the report must parse.
TEST_F(ImportWarningsRun, TheSavesWarningLeavesAJsonReportWhole)
{
    std::string lines;
    for (int i = 0; i < 100001; ++i) lines += "a\n";
    writeFile(dir / "long.txt", lines);
    const RunResult r = run({"find", "long.txt", "zzz", "--replace", "y", "--out", "long.docx", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(nolvar::core::Json::parse(r.out).ok()) << r.out.substr(0, 300);
    EXPECT_EQ(warningLines(r.err).size(), 1u) << r.err;
}

} // namespace
