// The Word import on a generated Spanish document of about 190,000 words (450 to 500 pages:
// headings, footnotes, tables and lists; pandoc turns its Markdown into big.docx), beside the
// peers reading the same file in the same run, tool and peer alternating run by run:
//   nolvar-cli convert big.docx out.html    pandoc -f docx -t html big.docx -o p.html
//   nolvar-cli convert big.docx out.json    pandoc -f docx -t json big.docx -o p.json
//   LibreOffice headless --convert-to html  (when installed)
// For each: the median of the runs by wall time, its CPU time, its peak resident memory and
// the ratios to the tool by wall and by CPU time (the target is by CPU time: the machine may be
// loaded). A planted word is counted in every output: the counts must agree.
// Then the phases of one import in this process (unzip, XML, the readers with the
// normalisation, documentFromJson, the output).
// Targets: the HTML line at least 20 times faster than pandoc by CPU time, with less peak memory.
// Run: bench_docx [runs] [folder]   (default 5 runs; big.docx is also copied into the folder, for
// profiling the import by hand; 0 runs only makes it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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
// takes beyond unzipping, parsing and building the model.
void printPhases(const std::string& bytes) {
    using clock = std::chrono::steady_clock;
    // One import first, so that every phase below runs on memory the process already has.
    (void) nolvar::docx::importDocx(bytes, "big.docx");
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
    auto imported = nolvar::docx::importDocx(bytes, "big.docx");
    const double importMs = msSince(start);
    if (!imported.ok()) {
        std::printf("import failed: %s\n", imported.error().c_str());
        return;
    }
    const nolvar::core::Json json = nolvar::model::documentToJson(imported.value().document);
    start = clock::now();
    auto model = nolvar::model::documentFromJson(json);
    const double modelMs = msSince(start);

    start = clock::now();
    auto html = nolvar::io::exportHtml(imported.value().document);
    const double htmlMs = msSince(start);
    start = clock::now();
    const std::string text = nolvar::model::serializeDocument(imported.value().document, false);
    const double jsonMs = msSince(start);

    std::printf("\nphases of one import in process (%.1f MB of XML in %zu parts):\n", xmlBytes / 1e6, parts.size());
    std::printf("  unzip %.1f ms, XML %.1f ms, readers and normalise %.1f ms, documentFromJson %.1f ms "
                "(whole importDocx %.1f ms)\n",
                unzipMs, xmlMs, std::max(0.0, importMs - unzipMs - xmlMs - modelMs), modelMs, importMs);
    std::printf("  output: HTML %.1f ms (%.1f MB), JSON %.1f ms (%.1f MB)\n", htmlMs,
                html.ok() ? html.value().size() / 1e6 : 0.0, jsonMs, text.size() / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(0, std::atoi(argv[1])) : 5;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    // The book with its first shape: no pictures, on pandoc's own page.
    const std::string markdown = nolvar::bench::bookMarkdown(nolvar::bench::BookShape{}).markdown;
    nolvar::test::writeFile(dir / "big.md", markdown);
    if (runProgram({"pandoc", "big.md", "-o", "big.docx"}, dir).code != 0) {
        std::printf("pandoc could not make big.docx\n");
        return 1;
    }
    const std::string bytes = nolvar::test::readFile(dir / "big.docx");
    if (argc > 2) nolvar::test::writeFile(fs::path(argv[2]) / "big.docx", bytes);
    if (runs == 0) return 0;
    const std::string cli = nolvar::test::cliPath();
    const Outcome pages = runProgram({cli, "info", "big.docx", "--json"}, dir, true);
    const std::size_t pageAt = pages.out.find("\"pages\":");
    const std::string pageCount = pageAt == std::string::npos ? "?" : pages.out.substr(pageAt + 8, pages.out.find_first_of(",}", pageAt) - pageAt - 8);

    std::vector<Job> jobs = {
        {"nolvar-cli -> html", {cli, "convert", "big.docx", "out.html"}, "out.html", {}},
        {"pandoc -t html", {"pandoc", "-f", "docx", "-t", "html", "big.docx", "-o", "p.html"}, "p.html", {}},
        {"nolvar-cli -> json", {cli, "convert", "big.docx", "out.json"}, "out.json", {}},
        {"pandoc -t json", {"pandoc", "-f", "docx", "-t", "json", "big.docx", "-o", "p.json"}, "p.json", {}},
    };
    const bool libreOffice = runProgram({"sh", "-c", "command -v soffice"}, dir).code == 0;
    if (libreOffice)
        jobs.push_back({"LibreOffice -> html",
                        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + (dir / "lo").string(),
                         "--convert-to", "html", "--outdir", "lo-out", "big.docx"},
                        "lo-out/big.html", {}});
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
    printPhases(bytes);
    std::printf("\ntargets: pandoc -t html / nolvar-cli -> html at least 20x by CPU time, with less peak memory\n");
    return agree ? 0 : 1;
}
