// Word files made by other programs, converted by the built program to .docx and to web JSON:
// the document read from the original and the one read from our copy agree on every body
// paragraph's text, style and links; pandoc finds the same words in both; python-docx and
// LibreOffice open the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "docx/tests/DocxTestSupport.h"
#include "io/TextHelpers.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::docx {
namespace {

// One line per body paragraph: style, text runs joined (other runs by kind, fields as code and
// result), each link with its internal target as the position of the paragraph it names.
std::vector<std::string> bodyOutline(const core::Json& document) {
    std::map<std::string, std::string> position;
    int index = 0;
    for (const auto& block : document["body"].arrayRef())
        if (!block.find("hf") && !block.find("fn")) position.emplace(io::jsonToText(block["id"]), "@" + std::to_string(index++));
    std::vector<std::string> lines;
    for (const auto& block : document["body"].arrayRef()) {
        if (block.find("hf") || block.find("fn")) continue;
        std::string line = io::jsonToText(block["style"]) + "|";
        std::string openLink;
        for (const auto& run : block["runs"].arrayRef()) {
            std::string link = io::jsonToText(run["char"]["link"]);
            if (!link.empty() && link.front() == '#') {
                const auto found = position.find(link.substr(1));
                link = found == position.end() ? link : "#" + found->second;
            }
            if (link != openLink) line += "<" + link + ">";
            openLink = link;
            const std::string kind = run["t"].asString("text");
            if (kind == "text") line += run["text"].asString();
            else if (kind == "field") line += "{" + io::jsonToText(run["code"]) + "=" + io::jsonToText(run["result"]) + "}";
            else line += "[" + kind + "]";
        }
        lines.push_back(line);
    }
    return lines;
}

core::Json jsonFile(const std::string& path) { return testing::jsonOf(test::readFile(path)); }

bool isRule(const std::string& token) { return token.find_first_not_of("-=+|:") == std::string::npos; }

// The words pandoc reads from a .docx, without the rules it draws around tables.
std::vector<std::string> words(const std::string& path) {
    std::istringstream text(
        test::commandOutput("pandoc -f docx -t plain --wrap=none --track-changes=all " + test::shellQuote(path)));
    std::vector<std::string> out;
    for (std::string token; text >> token;)
        if (!isRule(token)) out.push_back(token);
    return out;
}

// The words of every field result of the document, which pandoc leaves out of the simple
// fields the export writes.
std::vector<std::string> fieldResultWords(const core::Json& document) {
    std::vector<std::string> out;
    for (const auto& block : document["body"].arrayRef())
        for (const auto& run : block["runs"].arrayRef()) {
            if (run["t"].asString() != "field") continue;
            std::istringstream result(io::jsonToText(run["result"]));
            for (std::string token; result >> token;) out.push_back(token);
        }
    return out;
}

// A pandoc-made document with headings, an external link, a bookmark and a link to it, and
// nested lists.
void makePandocSample(const test::ScratchFolder& folder) {
    test::writeFile(folder / "made.md", "# Informe\n\nVer [la web](https://example.com/?a=1&b=2) y la [sección](#destino).\n\n"
                                        "- uno\n    - uno.uno\n    - uno.dos\n- dos\n\n1. primero\n2. segundo\n\n"
                                        "## Otra\n\n[Aquí]{#destino} empieza el destino.\n");
    ASSERT_TRUE(test::runShell("pandoc " + test::shellQuote(folder.file("made.md")) + " -o " +
                               test::shellQuote(folder.file("pandoc-made.docx"))));
}

TEST(DocxExternalRoundTrip, BodiesAgreeAndReadersOpenTheCopy) {
    if (!test::haveTool("pandoc")) GTEST_SKIP() << "pandoc is not installed";
    test::ScratchFolder folder;
    makePandocSample(folder);
    std::vector<std::string> inputs;
    for (const char* sample : {"pandoc-sample.docx", "pydocx-sample.docx", "lo-sample.docx"})
        inputs.push_back(std::string(NOLVAR_TEST_DATA) + "/" + sample);
    inputs.push_back(folder.file("pandoc-made.docx"));

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& in = inputs[i];
        SCOPED_TRACE(in);
        const std::string stem = "f" + std::to_string(i);
        std::filesystem::create_directories(folder / stem);
        const std::string mid = folder.file(stem + "/mid.docx");
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {in, mid}, {in, folder.file(stem + "/a/a.json")}, {mid, folder.file(stem + "/b/b.json")}}) {
            std::filesystem::create_directories(std::filesystem::path(to).parent_path());
            const test::RunResult run = test::runCli({"convert", from, to});
            ASSERT_EQ(run.code, 0) << run.err;
        }
        EXPECT_EQ(bodyOutline(jsonFile(folder.file(stem + "/b/b.json"))), bodyOutline(jsonFile(folder.file(stem + "/a/a.json"))));
        // pandoc reads complex fields but not simple ones: the original's words lose the
        // field results once each.
        std::vector<std::string> expected = words(in);
        for (const std::string& result : fieldResultWords(jsonFile(folder.file(stem + "/a/a.json"))))
            if (auto at = std::find(expected.begin(), expected.end(), result); at != expected.end()) expected.erase(at);
        EXPECT_EQ(words(mid), expected);
        EXPECT_EQ(testing::checkPackageFile(mid), "");
        std::string output;
        EXPECT_EQ(test::shellStatus("/usr/bin/python3 " + std::string(NOLVAR_SOURCE_DIR) + "/docx/tests/tools/read_docx.py " +
                                        test::shellQuote(mid),
                                    &output),
                  0)
            << output;
    }
    if (test::haveTool("soffice")) {
        // One start of LibreOffice for every copy, each under its own name.
        std::string copies;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::string name = "copy" + std::to_string(i) + ".docx";
            std::filesystem::copy_file(folder / ("f" + std::to_string(i)) / "mid.docx", folder / name);
            copies += " " + test::shellQuote(folder.file(name));
        }
        EXPECT_TRUE(test::runShell("timeout 300 soffice --headless --norestore -env:UserInstallation=file://" +
                                   folder.file("profile") + " --convert-to txt:Text --outdir " +
                                   test::shellQuote(folder.file("lo")) + copies + " >/dev/null 2>&1"));
        for (std::size_t i = 0; i < inputs.size(); ++i)
            EXPECT_FALSE(test::readFile(folder / "lo" / ("copy" + std::to_string(i) + ".txt")).empty()) << i;
    }
}

} // namespace
} // namespace nolvar::docx
