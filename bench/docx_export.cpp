// The Word export on a generated document of about 250,000 words (about 500 pages) with mixed
// character formats, 50 tables of 40 rows by 4 columns, lists, footnotes, internal and external
// links and 100 PNG pictures (from a "media" folder beside it), beside the peers doing the
// same job in the same run, interleaved run by run:
//   nolvar-cli convert big.json big.docx
//   pandoc big.md -o p.docx             (big.md: the same text, formats, headings, lists, tables,
//                                        notes, links and pictures in pandoc's own Markdown)
//   LibreOffice headless converting big.html to .docx   (big.html is the tool's HTML of big.json)
// and the in-process exportDocx time. For each: the median of the runs by wall time, its CPU
// time and its peak resident memory. Targets: at least 20 times faster than pandoc; peak RSS
// under 500 MB.
// Run: bench_docx_export [runs]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchRun.h"
#include "bench/PngPicture.h"
#include "docx/DocxExport.h"
#include "io/OpenDocument.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;

namespace {

using nolvar::bench::Outcome;
using nolvar::bench::medianOf;
using nolvar::bench::pngPicture;

constexpr int pictureCount = 100;

// A deterministic Spanish document: paragraphs of 40 to 60 words in runs of mixed formats,
// a heading every 20 paragraphs, lists, 50 tables of 40 rows by 4 columns, a footnote on
// every tenth paragraph, a link on every fifth (internal and external in turn) and 100
// pictures spread through the text. `markdown` receives the same document in pandoc's Markdown
// (list levels flattened, character formats it has no syntax for left plain).
std::string bigDocument(int targetWords, std::string& markdown) {
    static const char* words[] = {"el", "la", "de", "que", "y", "en", "un", "una", "los", "por", "con", "para",
                                  "más", "pero", "también", "años", "desde", "según", "corazón", "canción", "mañana",
                                  "pequeño", "árbol", "jardín", "ciudad", "montaña", "río", "música", "teléfono",
                                  "biblioteca", "universidad", "información", "educación", "pingüino", "búsqueda",
                                  "fácil", "después", "además", "historia", "gobierno", "economía", "sociedad"};
    static const char* formats[] = {"", R"("char":{"bold":true})", R"("char":{"italic":true,"color":"#C00000"})",
                                    R"("char":{"underline":"single","size":12})", R"("char":{"font":"Carlito","size":10.5})",
                                    R"("char":{"highlight":"#FFFF00","strike":true})"};
    std::uint32_t state = 20240601;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Markdown marks for each entry of `formats`, around the run's words (spaces stay outside).
    static const char* marks[][2] = {{"", ""}, {"**", "**"}, {"*", "*"}, {"[", "]{.underline}"}, {"", ""}, {"~~", "~~"}};
    std::string body;
    std::string notes;
    std::string mdNotes;
    markdown.clear();
    int words_ = 0, block = 0, tables = 0, pictures = 0, footnotes = 0;
    auto id = [&] { return "\"id\":\"b" + std::to_string(++block) + "\""; };
    while (words_ < targetWords) {
        if (!body.empty()) body += ",";
        if (block % 20 == 0) {
            body += "{\"t\":\"p\"," + id() + ",\"style\":\"Heading1\",\"runs\":[{\"t\":\"text\",\"text\":\"Capítulo " +
                    std::to_string(block / 20 + 1) + "\"}]}";
            markdown += "# Capítulo " + std::to_string(block / 20 + 1) + "\n\n";
            continue;
        }
        if (block % 97 == 0 && tables < 50) {
            const std::string table = "t" + std::to_string(++tables);
            body += "{\"t\":\"table\"," + id() + ",\"id\":\"" + table +
                    "\",\"cols\":[2000,2000,2000,2000],\"props\":{\"repeatHeader\":true},\"rows\":[";
            for (int r = 0; r < 40; ++r) body += std::string(r ? "," : "") + "{\"cells\":[{},{},{},{}]}";
            body += "]}";
            for (int r = 0; r < 40; ++r) {
                markdown += "|";
                for (int c = 0; c < 4; ++c) {
                    const std::string cell = std::string(words[next() % 42]) + " " + std::to_string(r * 4 + c);
                    body += ",{\"t\":\"p\",\"cell\":{\"tableId\":\"" + table + "\",\"row\":" + std::to_string(r) +
                            ",\"col\":" + std::to_string(c) + "},\"runs\":[{\"t\":\"text\",\"text\":\"" + cell + "\"}]}";
                    markdown += " " + cell + " |";
                    words_ += 2;
                }
                // The first row is the repeated header row.
                markdown += r == 0 ? "\n|---|---|---|---|\n" : "\n";
            }
            markdown += "\n";
            continue;
        }
        std::string para;
        if (block % 7 == 0) {
            para = ",\"para\":{\"numbering\":{\"listId\":\"" + std::string(block % 2 ? "lb" : "ln") +
                   "\",\"level\":" + std::to_string(next() % 3) + "}}";
            markdown += block % 2 ? "- " : "1. ";
        }
        body += "{\"t\":\"p\"," + id() + para + ",\"runs\":[";
        const int n = 40 + static_cast<int>(next() % 21);
        std::string run;
        for (int w = 0; w < n; ++w) {
            run += words[next() % 42];
            run += w + 1 == n ? "." : " ";
            if (w + 1 == n || next() % 6 == 0) {
                const std::size_t kind = next() % 6;
                const char* format = formats[kind];
                body += std::string(body.back() == '[' ? "" : ",") + "{\"t\":\"text\",\"text\":\"" + run + "\"" +
                        (*format ? "," : "") + format + "}";
                const bool space = run.back() == ' ';
                markdown += marks[kind][0] + run.substr(0, run.size() - (space ? 1 : 0)) + marks[kind][1] + (space ? " " : "");
                run.clear();
            }
        }
        if (block % 10 == 3) {
            const std::string note = "n" + std::to_string(++footnotes);
            body += ",{\"t\":\"field\",\"code\":\"NOTEREF " + note + "\",\"result\":\"" + std::to_string(footnotes) + "\"}";
            notes += ",{\"t\":\"p\",\"id\":\"f" + std::to_string(footnotes) + "\",\"fn\":{\"id\":\"" + note +
                     "\"},\"runs\":[{\"t\":\"text\",\"text\":\"Nota " + std::to_string(footnotes) + ": " +
                     words[next() % 42] + " " + words[next() % 42] + ".\"}]}";
            const std::size_t at = notes.rfind("Nota ");
            markdown += "[^" + note + "]";
            mdNotes += "[^" + note + "]: " + notes.substr(at, notes.rfind("\"}]}") - at) + "\n\n";
        }
        if (block % 5 == 1) {
            const std::string link = block % 10 == 1 ? "https://example.com/p?id=" + std::to_string(block) + "&x=1"
                                                     : "#b" + std::to_string(block / 2);
            body += ",{\"t\":\"text\",\"text\":\" véase el enlace\",\"char\":{\"link\":\"" + link + "\"}}";
            markdown += " [véase el enlace](" + link + ")";
        }
        if (block % 50 == 25 && pictures < pictureCount) {
            body += ",{\"t\":\"image\",\"rid\":\"media/pic" + std::to_string(++pictures) + ".png\",\"w\":1440,\"h\":1440}";
            markdown += " ![](media/pic" + std::to_string(pictures) + ".png){width=1in height=1in}";
        }
        words_ += n;
        body += "]}";
        markdown += "\n\n";
    }
    std::string media;
    for (int p = 1; p <= pictureCount; ++p)
        media += std::string(p > 1 ? "," : "") + "\"media/pic" + std::to_string(p) + ".png\":{\"file\":\"pic" +
                 std::to_string(p) + ".png\"}";
    markdown += mdNotes;
    return R"({"version":1,"name":"big.docx","numbering":[{"id":"lb","type":"bullet"},{"id":"ln","type":"decimal"}],
  "styles":[{"id":"Normal","type":"paragraph","char":{"font":"Liberation Serif","size":11}},
            {"id":"Heading1","type":"paragraph","basedOn":"Normal","char":{"bold":true,"size":16}}],
  "media":{)" + media + R"(},
  "body":[)" + body + notes + "]}";
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    std::string markdown;
    const std::string json = bigDocument(250000, markdown);
    nolvar::test::writeFile(dir / "big.json", json);
    nolvar::test::writeFile(dir / "big.md", markdown);
    fs::create_directories(dir / "media");
    for (int p = 1; p <= pictureCount; ++p) {
        const auto png = pngPicture(static_cast<std::uint32_t>(p));
        nolvar::test::writeFile(dir / "media" / ("pic" + std::to_string(p) + ".png"), std::span<const std::uint8_t>(png));
    }
    const std::string cli = nolvar::test::cliPath();
    if (nolvar::bench::runProgram({cli, "convert", "big.json", "big.html"}, dir).code != 0) {
        std::printf("could not make big.html\n");
        return 1;
    }

    struct Job {
        const char* label;
        std::vector<std::string> argv;
        std::vector<Outcome> samples;
    };
    std::vector<Job> jobs = {
        {"nolvar-cli convert", {cli, "convert", "big.json", "big.docx"}, {}},
        {"pandoc big.md", {"pandoc", "big.md", "-o", "p.docx"}, {}},
        {"LibreOffice headless", {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + (dir / "lo").string(),
                                  "--convert-to", "docx:MS Word 2007 XML", "--outdir", "lo-out", "big.html"}, {}},
    };
    for (int r = 0; r < runs; ++r)
        for (Job& job : jobs) job.samples.push_back(nolvar::bench::runProgram(job.argv, dir));

    auto document = nolvar::io::openDocument(dir / "big.json");
    std::vector<double> inProcess;
    std::size_t bytes = 0;
    for (int r = 0; r < runs && document.ok(); ++r) {
        const auto start = std::chrono::steady_clock::now();
        auto docx = nolvar::docx::exportDocx(document.value().document);
        inProcess.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        bytes = docx.ok() ? docx.value().size() : 0;
    }
    std::sort(inProcess.begin(), inProcess.end());

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("input: %.1f MB of document.json; median of %d runs, interleaved; load average %.2f %.2f %.2f\n\n",
                json.size() / 1e6, runs, load[0], load[1], load[2]);
    std::printf("%-22s %12s %12s %12s %10s\n", "job", "wall ms", "cpu ms", "peak MB", "vs tool");
    const Outcome tool = medianOf(jobs[0].samples);
    for (const Job& job : jobs) {
        const Outcome s = medianOf(job.samples);
        if (s.code != 0) {
            std::printf("%-22s (failed with exit code %d)\n", job.label, s.code);
            continue;
        }
        std::printf("%-22s %12.1f %12.1f %12.1f %9.1fx\n", job.label, s.ms, s.cpuMs, s.peakKiB / 1024.0, s.ms / tool.ms);
    }
    if (!inProcess.empty())
        std::printf("%-22s %12.1f %12s %12s   (%.1f MB written)\n", "in-process exportDocx", inProcess[inProcess.size() / 2],
                    "-", "-", bytes / 1e6);
    std::printf("\ntargets: pandoc / tool at least 20x; tool peak RSS under 500 MB\n");
    return 0;
}
