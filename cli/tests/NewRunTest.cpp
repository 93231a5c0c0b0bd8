// new end to end: the documents it writes and the closing line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "core/Json.h"

using namespace nolvar::test;
using nolvar::core::Json;

namespace {

class NewRun : public ::testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args) { return runCli(args, {}, dir.path()); }

    Json readJson(const std::string& name)
    {
        auto parsed = Json::parse(readFile(dir.file(name)));
        EXPECT_TRUE(parsed.ok()) << name;
        return parsed.ok() ? parsed.take() : Json();
    }

    // "id|style|sec|run tags and texts" per block, to compare whole bodies at a glance.
    std::vector<std::string> blockSummary(const Json& doc)
    {
        std::vector<std::string> out;
        for (const Json& block : doc["body"].arrayRef()) {
            std::string line = block["id"].stringRef() + "|" + block["style"].stringRef() + "|" +
                               block["sec"].stringRef() + "|";
            for (const Json& run : block["runs"].arrayRef()) {
                line += "[" + run["t"].stringRef();
                if (run["text"].isString()) line += ":" + run["text"].stringRef();
                line += "]";
            }
            out.push_back(line);
        }
        return out;
    }

    ScratchFolder dir;
};

TEST_F(NewRun, TextBecomesParagraphs)
{
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::string> blocks;
        const char* words;
    };
    const std::vector<Case> cases = {
        {"line feed", "uno\ndos", {"b1|Normal|sec1|[text:uno]", "b2|Normal|sec1|[text:dos]"}, "2 words"},
        {"CR LF", "uno\r\ndos", {"b1|Normal|sec1|[text:uno]", "b2|Normal|sec1|[text:dos]"}, "2 words"},
        {"lone CR", "uno\rdos", {"b1|Normal|sec1|[text:uno]", "b2|Normal|sec1|[text:dos]"}, "2 words"},
        {"backslash n", "uno\\ndos", {"b1|Normal|sec1|[text:uno]", "b2|Normal|sec1|[text:dos]"}, "2 words"},
        {"a lone backslash stays", "a\\b\\", {"b1|Normal|sec1|[text:a\\b\\]"}, "1 word"},
        {"empty text", "", {"b1|Normal|sec1|"}, "0 words"},
        {"trailing newline", "uno\n", {"b1|Normal|sec1|[text:uno]", "b2|Normal|sec1|"}, "1 word"},
        {"tabs", "\tuno\tdos", {"b1|Normal|sec1|[tab][text:uno][tab][text:dos]"}, "2 words"},
        {"controls dropped", "a\vb\fc\x01", {"b1|Normal|sec1|[text:abc]"}, "1 word"},
        {"invalid bytes", "x\xff", {"b1|Normal|sec1|[text:x\xEF\xBF\xBD]"}, "1 word"},
    };
    for (const Case& c : cases) {
        const RunResult r = run({"new", "out.json", "--text", c.text});
        EXPECT_EQ(r.out, std::string("wrote out.json: Nolvar web JSON, blank document, ") + c.words + "\n") << c.label;
        EXPECT_EQ(r.err, "") << c.label;
        EXPECT_EQ(r.code, 0) << c.label;
        EXPECT_EQ(blockSummary(readJson("out.json")), c.blocks) << c.label;
    }
}

TEST_F(NewRun, BlankDocumentInEveryWritableFormat)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string file;
    };
    const std::vector<Case> cases = {
        {{"new", "blank.nolvar"}, "wrote blank.nolvar: Nolvar document, blank document, 0 words\n", "blank.nolvar"},
        {{"new", "report", "--format", "json"}, "wrote report.json: Nolvar web JSON, blank document, 0 words\n",
         "report.json"},
        {{"new", "plain.TXT", "--text", "uno dos tres"}, "wrote plain.TXT: plain text, blank document, 3 words\n",
         "plain.TXT"},
        {{"new", "blank.docx"}, "wrote blank.docx: Word document, blank document, 0 words\n", "blank.docx"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.file))) << c.file;
    }
    EXPECT_EQ(readFile(dir.file("plain.TXT")), "uno dos tres\r\n");
    // The document is named after the file as written, extension included.
    const Json report = readJson("report.json");
    EXPECT_EQ(report["name"].stringRef(), "report.json");
    EXPECT_EQ(blockSummary(report), (std::vector<std::string>{"b1|Normal|sec1|"}));
}

TEST_F(NewRun, Errors)
{
    expectRuns({
        refusedRun({"new", "out"}, "error: cannot tell the format of 'out' from its extension; use --format\n"),
        refusedRun({"new", "out.txt", "--format", "json"}, "error: the extension of 'out.txt' does not match --format json\n"),
        refusedRun({"new", "out.txt", "--page", "1"}, "error: --page applies only to pdf and png output\n"),
        // The template is looked at before the output path.
        refusedRun({"new", "out", "--template", "carta"}, "error: unknown template 'carta' (nolvar-cli templates lists them)\n"),
        refusedRun({"new", "x.docx", "--template", "nope"}, "error: unknown template 'nope' (nolvar-cli templates lists them)\n"),
        refusedRun({"new", "noext", "--template", "nope"}, "error: unknown template 'nope' (nolvar-cli templates lists them)\n"),
        refusedRun({"new", "a.txt", "--template", "Carta-Formal"},
                   "error: unknown template 'Carta-Formal' (nolvar-cli templates lists them)\n"),
        refusedRun({"new", "a.txt", "--template", "a\xff"},
                   "error: unknown template 'a\xEF\xBF\xBD' (nolvar-cli templates lists them)\n"),
    }, dir.path());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
