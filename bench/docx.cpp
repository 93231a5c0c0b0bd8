// The Word import on two generated Spanish documents, made by pandoc from their Markdown in the
// same run: bench_docx's own book (about 190,000 words, 450 to 500 pages: headings, footnotes,
// tables and flat lists; big.docx) and a table- and list-heavy one (about 120,000 words: a
// 30-row table every 10 paragraphs, lists three levels deep every 4, a footnote every 3;
// lists.docx). Each is read beside the peers in the same run, tool and peer alternating run by run:
//   nolvar-cli convert big.docx out.html    pandoc -f docx -t html big.docx -o p.html
//   nolvar-cli convert big.docx out.json    pandoc -f docx -t json big.docx -o p.json
//   LibreOffice headless --convert-to html  (when installed)
// For each: the median of the runs by wall time, its CPU time, its peak resident memory and
// the ratios to the tool by wall and by CPU time (the target is by CPU time: the machine may be
// loaded). A planted word is counted in every output: the counts must agree.
// Then the phases of one import in this process (unzip, XML, the readers with the
// normalisation, documentFromJson, the output).
// Targets: on both documents the HTML line at least 20 times faster than pandoc by CPU time,
// with less peak memory.
// Run: bench_docx [runs] [folder]   (default 5 runs; both .docx files are also copied into the
// folder, for profiling the import by hand; 0 runs only makes them)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchRun.h"
#include "bench/LoadAverage.h"
#include "bench/SpanishBook.h"
#include "docx/DocxImporter.h"
#include "io/HtmlExport.h"
#include "io/Xml.h"
#include "io/ZipReader.h"
#include "model/DocumentJson.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;

namespace {

using nolvar::bench::Outcome;
using nolvar::bench::medianOf;
using nolvar::bench::runProgram;
using nolvar::bench::kPlanted;

std::size_t countOf(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Job {
    const char* label;
    std::vector<std::string> argv;
    const char* output; // the file whose planted words are counted
    std::vector<Outcome> samples;
};

// The phases of one import, timed in this process. The readers' share is what the whole import
// takes beyond unzipping and parsing.
void printPhases(const std::string& bytes, const std::string& name) {
    using clock = std::chrono::steady_clock;
    // One import first, so that every phase below runs on memory the process already has.
    (void) nolvar::docx::importDocx(bytes, name);
    auto start = clock::now();
    auto zip = nolvar::io::ZipReader::open(bytes);
    std::vector<std::string> parts;
    std::size_t xmlBytes = 0;
    for (const std::string& name : zip->entryNames())
        if (name.ends_with(".xml") || name.ends_with(".rels")) {
            parts.push_back(*zip->readText(name, UINT64_MAX));
            xmlBytes += parts.back().size();
        }
    const double unzipMs = msSince(start);

    start = clock::now();
    for (const std::string& part : parts) (void) nolvar::io::parseXml(part, nolvar::io::kXmlMaxDepth);
    const double xmlMs = msSince(start);

    start = clock::now();
    auto imported = nolvar::docx::importDocx(bytes, name);
    const double importMs = msSince(start);
    if (!imported.ok()) {
        std::printf("import failed: %s\n", imported.error().c_str());
        return;
    }
    // The tree is handed over to be consumed, as the importer hands over its own.
    nolvar::core::Json json = nolvar::model::documentToJson(imported.value().document);
    start = clock::now();
    auto model = nolvar::model::documentFromJson(std::move(json));
    const double modelMs = msSince(start);

    start = clock::now();
    auto html = nolvar::io::exportHtml(imported.value().document);
    const double htmlMs = msSince(start);
    start = clock::now();
    const std::string text = nolvar::model::serializeDocument(imported.value().document, false);
    const double jsonMs = msSince(start);

    std::printf("\nphases of one import in process (%.1f MB of XML in %zu parts):\n", xmlBytes / 1e6, parts.size());
    // documentFromJson is timed on the tree the model writes, which is not the importer's own
    // (that one never leaves it): its figure stands beside the import, not inside it.
    std::printf("  unzip %.1f ms, XML %.1f ms, readers, normalise and records %.1f ms (whole importDocx %.1f ms);\n"
                "  documentFromJson of the model's own tree %.1f ms\n",
                unzipMs, xmlMs, std::max(0.0, importMs - unzipMs - xmlMs), importMs, modelMs);
    std::printf("  output: HTML %.1f ms (%.1f MB), JSON %.1f ms (%.1f MB)\n", htmlMs,
                html.ok() ? html.value().size() / 1e6 : 0.0, jsonMs, text.size() / 1e6);
}

// Makes `name`.docx from the book of `shape` with pandoc and, unless `runs` is 0, measures every
// job on it and prints its table, the HTML ratio beside its target and the phases of one import.
// False when a step fails or the planted words differ.
bool measureBook(const nolvar::bench::BookShape& shape, const std::string& name, const fs::path& dir, int runs,
                 const char* copyTo) {
    const std::string markdown = nolvar::bench::bookMarkdown(shape).markdown;
    const std::string docx = name + ".docx";
    nolvar::test::writeFile(dir / (name + ".md"), markdown);
    if (runProgram({"pandoc", name + ".md", "-o", docx}, dir).code != 0) {
        std::printf("pandoc could not make %s\n", docx.c_str());
        return false;
    }
    const std::string bytes = nolvar::test::readFile(dir / docx);
    if (copyTo) nolvar::test::writeFile(fs::path(copyTo) / docx, bytes);
    if (runs == 0) return true;
    const std::string cli = nolvar::test::cliPath();
    const Outcome pages = runProgram({cli, "info", docx, "--json"}, dir, true);
    const std::size_t pageAt = pages.out.find("\"pages\":");
    const std::string pageCount = pageAt == std::string::npos ? "?" : pages.out.substr(pageAt + 8, pages.out.find_first_of(",}", pageAt) - pageAt - 8);

    std::vector<Job> jobs = {
        {"nolvar-cli -> html", {cli, "convert", docx, "out.html"}, "out.html", {}},
        {"pandoc -t html", {"pandoc", "-f", "docx", "-t", "html", docx, "-o", "p.html"}, "p.html", {}},
        {"nolvar-cli -> json", {cli, "convert", docx, "out.json"}, "out.json", {}},
        {"pandoc -t json", {"pandoc", "-f", "docx", "-t", "json", docx, "-o", "p.json"}, "p.json", {}},
    };
    const std::string loOutput = "lo-out/" + name + ".html";
    const bool libreOffice = runProgram({"sh", "-c", "command -v soffice"}, dir).code == 0;
    if (libreOffice)
        jobs.push_back({"LibreOffice -> html",
                        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + (dir / "lo").string(),
                         "--convert-to", "html", "--outdir", "lo-out", docx},
                        loOutput.c_str(), {}});
    for (int r = 0; r < runs; ++r)
        for (Job& job : jobs) job.samples.push_back(runProgram(job.argv, dir));

    std::printf("input: %.1f MB .docx from %.1f MB of Markdown (%s pages); median of %d runs, interleaved; "
                "load average %.2f\n\n",
                bytes.size() / 1e6, markdown.size() / 1e6, pageCount.c_str(), runs, nolvar::bench::loadAverage());
    std::printf("%-22s %10s %10s %9s %9s %9s %10s\n", "job", "wall ms", "cpu ms", "peak MB", "vs tool", "cpu vs", "planted");
    const std::size_t planted = countOf(markdown.substr(0, markdown.find("[^n1]:")), kPlanted);
    bool agree = true;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        const Outcome s = medianOf(job.samples);
        if (s.code != 0) {
            std::printf("%-22s (failed with exit code %d: %s)\n", job.label, s.code, s.err.c_str());
            agree = false;
            continue;
        }
        // Each peer line compares with the tool line of its own output format.
        const Outcome tool = medianOf(jobs[i < 2 || i >= 4 ? 0 : 2].samples);
        const std::size_t counted = countOf(nolvar::test::readFile(dir / job.output), kPlanted);
        if (counted != planted) agree = false;
        std::printf("%-22s %10.1f %10.1f %9.1f %8.1fx %8.1fx %10zu\n", job.label, s.ms, s.cpuMs, s.peakKiB / 1024.0,
                    s.ms / tool.ms, s.cpuMs / tool.cpuMs, counted);
    }
    std::printf("planted words: %zu in the source; the outputs %s\n", planted, agree ? "agree" : "DIFFER");
    const Outcome tool = medianOf(jobs[0].samples), peer = medianOf(jobs[1].samples);
    if (tool.code == 0 && peer.code == 0)
        std::printf("html: pandoc takes %.1fx the tool's CPU time (target 20x: %s), peak %.1f MB against %.1f MB "
                    "(target lower: %s)\n",
                    peer.cpuMs / tool.cpuMs, peer.cpuMs >= 20 * tool.cpuMs ? "met" : "NOT met", tool.peakKiB / 1024.0,
                    peer.peakKiB / 1024.0, tool.peakKiB < peer.peakKiB ? "met" : "NOT met");
    printPhases(bytes, docx);
    return agree;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(0, std::atoi(argv[1])) : 5;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    const char* copyTo = argc > 2 ? argv[2] : nullptr;
    if (copyTo) fs::create_directories(copyTo);
    // The book with its first shape: no pictures, on pandoc's own page.
    bool ok = measureBook(nolvar::bench::BookShape{}, "big", dir, runs, copyTo);
    if (runs > 0) std::printf("\nthe table- and list-heavy document:\n");
    ok = measureBook(nolvar::bench::tableAndListBook(), "lists", dir, runs, copyTo) && ok;
    if (runs == 0) return ok ? 0 : 1;
    std::printf("\ntargets: pandoc -t html / nolvar-cli -> html at least 20x by CPU time, with less peak memory\n");
    return ok ? 0 : 1;
}
