// Word files made by other programs, converted by the built program to .docx and to web JSON:
// the document read from the original and the one read from our copy agree on every block's
// text, style, links, fields, pictures and notes, and on the comments and bookmarks; pandoc
// finds the same words in both; python-docx and LibreOffice open the copy. Expected
// differences: note and block ids, the "_Ref" bookmarks the export adds (hidden by the import),
// the Hyperlink style on link runs and an empty paragraph after a table that ends the body.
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

// One line per block of the body (headers, footers, cells and notes marked as such): style,
// text runs joined, fields as code and result, pictures with their size, wrapping and file,
// each link with an internal target as the position of the block it names; then the comments
// and the bookmarks. Note ids become their order of appearance, block ids their position.
// Empty paragraphs at the very end are left out: the export adds one after a final table.
std::vector<std::string> outline(const core::Json& document, const std::filesystem::path& folder) {
    std::map<std::string, std::string> position;
    std::map<std::string, std::string> noteNumber;
    int index = 0;
    for (const auto& block : document["body"].arrayRef()) {
        position.emplace(io::jsonToText(block["id"]), "@" + std::to_string(index++));
        if (block["fn"].isObject())
            noteNumber.emplace(io::jsonToText(block["fn"]["id"]), "n" + std::to_string(noteNumber.size() + 1));
    }
    auto placeOf = [&](const std::string& id) {
        const auto found = position.find(id);
        return found == position.end() ? "?" + id : found->second;
    };
    std::vector<std::string> lines;
    for (const auto& block : document["body"].arrayRef()) {
        std::string line;
        if (block["hf"].isObject()) line += "hf " + block["hf"].dump() + "|";
        if (block["fn"].isObject()) line += "note " + io::jsonToText(block["fn"]["kind"]) + " " +
                                            noteNumber[io::jsonToText(block["fn"]["id"])] + "|";
        if (block["cell"].isObject())
            line += "cell " + io::jsonToText(block["cell"]["row"]) + "," + io::jsonToText(block["cell"]["col"]) + "|";
        line += io::jsonToText(block["t"]) + "|" + io::jsonToText(block["style"]) + "|";
        std::string openLink;
        for (const auto& run : block["runs"].arrayRef()) {
            std::string link = io::jsonToText(run["char"]["link"]);
            if (!link.empty() && link.front() == '#') link = "#" + placeOf(link.substr(1));
            if (link != openLink) line += "<" + link + ">";
            openLink = link;
            const std::string kind = run["t"].asString("text");
            if (kind == "text") {
                line += run["text"].asString();
            } else if (kind == "field") {
                std::string code = io::jsonToText(run["code"]);
                if (code.starts_with("NOTEREF ")) code = "NOTEREF " + noteNumber[code.substr(8, code.find(' ', 8) - 8)];
                line += "{" + code + "=" + io::jsonToText(run["result"]) + "}";
            } else if (kind == "image") {
                const core::Json& item = document["media"][io::jsonToText(run["rid"])];
                line += "[image " + io::jsonToText(run["w"]) + "x" + io::jsonToText(run["h"]) + " " +
                        io::jsonToText(run["wrap"]) + " " + io::jsonToText(run["align"]) + " " + io::jsonToText(run["alt"]) +
                        " " + io::jsonToText(item["mime"]) + " " + test::readFile(folder / io::jsonToText(item["file"])) + "]";
            } else {
                line += "[" + kind + "]";
            }
        }
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back() == "p|Normal|") lines.pop_back();
    for (const auto& comment : document["comments"].arrayRef()) {
        std::string line = "comment " + placeOf(io::jsonToText(comment["blockId"])) + " " + io::jsonToText(comment["start"]) +
                           "-" + io::jsonToText(comment["end"]) + " " + io::jsonToText(comment["resolved"]);
        line += " |" + io::jsonToText(comment["author"]) + "|" + io::jsonToText(comment["initials"]) + "|" +
                io::jsonToText(comment["date"]) + "|" + io::jsonToText(comment["text"]);
        for (const auto& reply : comment["replies"].arrayRef())
            line += " reply|" + io::jsonToText(reply["author"]) + "|" + io::jsonToText(reply["date"]) + "|" +
                    io::jsonToText(reply["text"]);
        lines.push_back(line);
    }
    std::vector<std::string> bookmarks;
    for (const auto& bookmark : document["bookmarks"].arrayRef())
        bookmarks.push_back("bookmark " + io::jsonToText(bookmark["name"]) + " " + placeOf(io::jsonToText(bookmark["blockId"])) +
                            " " + io::jsonToText(bookmark["offset"]));
    std::sort(bookmarks.begin(), bookmarks.end());
    lines.insert(lines.end(), bookmarks.begin(), bookmarks.end());
    return lines;
}

core::Json jsonFile(const std::string& path) { return ::nolvar::test::J(test::readFile(path)); }

bool isRule(const std::string& token) { return token.find_first_not_of("-=+|:") == std::string::npos; }

// The words pandoc reads from a .docx, without the rules it draws around tables. A picture
// shows as its description in brackets; the export writes the alternative text as the
// picture's name and no description, so every picture reads as "[]".
std::vector<std::string> words(const std::string& path) {
    std::istringstream text(
        test::commandOutput("pandoc -f docx -t plain --wrap=none --track-changes=all " + test::shellQuote(path)));
    std::vector<std::string> out;
    for (std::string token; text >> token;) {
        if (isRule(token)) continue;
        const bool bracketed = token.size() >= 2 && token.front() == '[' && token.back() == ']';
        if (bracketed && token.find_first_not_of("0123456789", 1) != token.size() - 1) token = "[]";
        out.push_back(token);
    }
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

// Pandoc-made documents: headings, an external link, a bookmark and a link to it, nested
// lists, a footnote, a comment and a PNG from Markdown; merged cells from HTML.
void makePandocSamples(const test::ScratchFolder& folder) {
    test::writeFile(folder / "pic.png", std::span<const std::uint8_t>(testing::pngOf(90)));
    test::writeFile(folder / "made.md",
                    "# Informe\n\nVer [la web](https://example.com/?a=1&b=2) y la [sección](#destino).\n\n"
                    "- uno\n    - uno.uno\n    - uno.dos\n- dos\n\n1. primero\n2. segundo\n\n"
                    "Texto[^1] con [revisar]{.comment-start id=\"0\" author=\"Ana\" date=\"2024-05-01T10:00:00Z\"}"
                    "una parte[]{.comment-end id=\"0\"}.\n\n![Figura](pic.png)\n\n"
                    "## Otra\n\n[Aquí]{#destino} empieza el destino.\n\n[^1]: La nota al pie.\n");
    test::writeFile(folder / "table.html", "<h1>Tabla</h1><table><tr><td colspan=\"2\">ancha</td></tr>"
                                           "<tr><td>a</td><td>b</td></tr></table><p>fin</p>");
    ASSERT_TRUE(test::runShell("cd " + test::shellQuote(folder.path()) + " && pandoc made.md -o pandoc-made.docx && "
                               "pandoc -f html table.html -o pandoc-table.docx"));
}

TEST(DocxExternalRoundTrip, BodiesAgreeAndReadersOpenTheCopy) {
    if (!test::haveTool("pandoc")) GTEST_SKIP() << "pandoc is not installed";
    test::ScratchFolder folder;
    makePandocSamples(folder);
    std::vector<std::string> inputs;
    for (const char* sample : {"pandoc-sample.docx", "pydocx-sample.docx", "lo-sample.docx"})
        inputs.push_back(std::string(NOLVAR_TEST_DATA) + "/" + sample);
    inputs.push_back(folder.file("pandoc-made.docx"));
    inputs.push_back(folder.file("pandoc-table.docx"));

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
        EXPECT_EQ(outline(jsonFile(folder.file(stem + "/b/b.json")), folder / stem / "b"),
                  outline(jsonFile(folder.file(stem + "/a/a.json")), folder / stem / "a"));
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
