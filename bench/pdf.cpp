// PDF export timings beside LibreOffice, in one run, tool and peer interleaved run by run (the
// peer with its own profile folder; one warm-up of each before the first comparison):
//   the book:   nolvar-cli convert book.docx book.pdf  vs  soffice --headless --convert-to pdf book.docx
//               (a Spanish book of about 500 A4 pages made by pandoc: headings, lists, 13 tables,
//               about 1,100 footnotes, 25 pictures and a numbered header; the page size and
//               margins are the .docx's own, so both programs lay out the same page)
//   plain text: nolvar-cli convert es.txt es.pdf       vs  soffice --convert-to pdf es.odt
// For each: medians of wall and CPU time (user + system of the program and its children) and of
// peak memory, pages and page size (pdfinfo), bytes per page, and the ratio by CPU beside the
// target. Then whether pdftotext of our PDF gives back the text (every planted word of the book's
// body, every word of the plain text, the header on every page), and our time per phase, in this
// process, on the book. Last, a thousand diagrams of a thousand items each, as a list (a page
// each, most shapes past its edge), as a hierarchy (sixteen to a page, boxes two pixels wide
// whose labels fall one letter a line) and as a cycle (three to a page, every shape on it): the PDF
// beside the PNG of page 1 of the same file, both laid out whole, and their ratio by CPU beside
// the target of at most 2.5.
// Run: bench_pdf [runs]   (default 3)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchRun.h"
#include "bench/LoadAverage.h"
#include "bench/OdtText.h"
#include "bench/SideBySide.h"
#include "bench/SpanishBook.h"
#include "cli/CommandIo.h"
#include "docx/DocxCodec.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "render/PdfExport.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;
namespace bench = nolvar::bench;

namespace {

// Both programs on one input; each writes the PDF named here.
struct Pair {
    std::string toolLabel, peerLabel;
    std::vector<std::string> tool, peer;
    fs::path toolPdf, peerPdf;
};

struct Measured {
    bench::Series ours, theirs;
    bool havePeer = false;
};

// The first comparison warms both programs up (the peer's first run creates its profile folder,
// which outlasts a normal run many times) and finds whether the peer works; a later one starts
// warm and is told.
Measured measure(const Pair& pair, const fs::path& dir, int runs, std::optional<bool> peerWorks = {}) {
    Measured m;
    if (peerWorks) {
        m.havePeer = *peerWorks;
    } else {
        (void) bench::runProgram(pair.tool, dir);
        m.havePeer = bench::runProgram(pair.peer, dir).code == 0 && fs::exists(pair.peerPdf);
    }
    for (int i = 0; i < runs; ++i) {
        m.ours.add(bench::runProgram(pair.tool, dir));
        if (m.havePeer) m.theirs.add(bench::runProgram(pair.peer, dir));
    }
    return m;
}

void printRow(const std::string& label, const bench::Series& s, const fs::path& pdf) {
    const int pages = bench::pdfPages(pdf);
    const double bytes = fs::exists(pdf) ? static_cast<double>(fs::file_size(pdf)) : 0.0;
    std::printf("%-38s %9.0f %9.0f %8.1f %6d %11.0f  %s\n", label.c_str(), s.wallMs(), s.cpuMs(), s.peak(), pages,
                pages > 0 ? bytes / pages : 0.0, bench::pdfInfo(pdf, "Page size").c_str());
}

// Width and height in whole points, for comparing pdfinfo's sizes written to different precision.
std::string roundedSize(const fs::path& pdf) {
    double w = 0, h = 0;
    if (std::sscanf(bench::pdfInfo(pdf, "Page size").c_str(), "%lf x %lf", &w, &h) != 2) return "?";
    return std::to_string(std::lround(w)) + " x " + std::to_string(std::lround(h)) + " pt";
}

// The table of one comparison, the page counts and sizes of both, and the ratio beside the
// target. False when our program failed.
bool report(const Pair& pair, const Measured& m) {
    if (!m.ours.measured()) {
        std::printf("%s failed: %s\n", pair.toolLabel.c_str(), m.ours.firstError.c_str());
        return false;
    }
    std::printf("%-38s %9s %9s %8s %6s %11s  %s\n", "job", "wall ms", "cpu ms", "peak MB", "pages", "bytes/page",
                "page size");
    printRow(pair.toolLabel, m.ours, pair.toolPdf);
    if (!m.havePeer || !m.theirs.measured()) {
        std::printf("soffice: not available or failed; our figures alone\n");
        return true;
    }
    printRow(pair.peerLabel, m.theirs, pair.peerPdf);
    const int a = bench::pdfPages(pair.toolPdf), b = bench::pdfPages(pair.peerPdf);
    const std::string sizeA = roundedSize(pair.toolPdf), sizeB = roundedSize(pair.peerPdf);
    std::printf("pages: ours %d, LibreOffice %d (%+.1f %%); page size %s (%s vs %s)\n", a, b,
                b > 0 ? 100.0 * (a - b) / b : 0.0, sizeA == sizeB ? "equal" : "DIFFERS", sizeA.c_str(), sizeB.c_str());
    const double cpuRatio = m.theirs.cpuMs() / m.ours.cpuMs();
    std::printf("ratio: ours faster by %.1fx (CPU; target at least 20x: %s), %.1fx (wall); peak %.1f MB vs %.1f MB "
                "(target lower: %s)\n",
                cpuRatio, cpuRatio >= 20 ? "met" : "NOT met", m.theirs.wallMs() / m.ours.wallMs(), m.ours.peak(),
                m.theirs.peak(), m.ours.peak() < m.theirs.peak() ? "met" : "NOT met");
    return true;
}

long words(const std::string& command) { return std::atol(bench::commandText(command + " | wc -w").c_str()); }

double secondsOf(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void phases(const fs::path& input, const fs::path& output) {
    nolvar::core::Result<nolvar::io::LoadedDocument> loaded = nolvar::core::fail("not opened");
    const double open = secondsOf([&] { loaded = nolvar::cli::loadForCli(input.string()); });
    if (!loaded.ok()) {
        std::printf("in process: cannot open %s: %s\n", input.filename().c_str(), loaded.error().c_str());
        return;
    }
    const nolvar::io::LoadedDocument document = loaded.take();
    nolvar::fonts::JuceMeasurer measurer;
    nolvar::layout::LayoutEngine engine(document.document, measurer);
    const double layout = secondsOf([&] { engine.layout(); });
    nolvar::render::PdfTimings timings;
    nolvar::render::PdfOptions options;
    options.measurer = &measurer;
    options.timings = &timings;
    const double total = secondsOf([&] {
        auto written = nolvar::render::writePdfFile(document.document, engine, output, options);
        if (!written.ok()) std::printf("in process: %s\n", written.error().c_str());
    });
    std::printf("\nours in process on %s, one run (ms): open %.0f, layout %.0f, painting %.0f, Flate %.0f, "
                "serialise %.0f, write %.0f; export in all %.0f\n",
                input.filename().c_str(), open * 1e3, layout * 1e3, timings.painting * 1e3, timings.flate * 1e3,
                timings.serialise * 1e3, timings.write * 1e3, total * 1e3);
}

// A web document of `diagrams` diagrams of the kind given, each of a thousand items.
void writeDiagrams(const fs::path& file, int diagrams, const std::string& kind) {
    std::string items;
    for (int i = 0; i < 1000; ++i) items += std::string(i ? ", " : "") + R"({"text": "Elemento )" + std::to_string(i) + "\"}";
    std::ofstream out(file);
    out << R"({"version": 1, "body": [)";
    for (int d = 0; d < diagrams; ++d)
        out << (d ? ", " : "") << R"({"t": "smartart", "id": "d)" << d << R"(", "kind": ")" << kind << R"(", "items": [)"
            << items << "]}";
    out << "]}";
}

// PDF of every page against PNG of page 1, run by run. False when our program failed.
bool diagrams(const fs::path& dir, const std::string& cli, int runs, const std::string& kind) {
    const std::string json = kind + ".json";
    writeDiagrams(dir / json, 1000, kind);
    const std::vector<std::string> pdf{cli, "convert", json, kind + ".pdf", "--format", "pdf"};
    const std::vector<std::string> png{cli, "convert", json, kind + ".png", "--format", "png", "--page", "1"};
    bench::Series pdfRuns, pngRuns;
    for (int i = 0; i < runs; ++i) {
        pdfRuns.add(bench::runProgram(pdf, dir));
        pngRuns.add(bench::runProgram(png, dir));
    }
    if (!pdfRuns.measured() || !pngRuns.measured()) {
        std::printf("diagrams (%s) failed: %s%s\n", kind.c_str(), pdfRuns.firstError.c_str(), pngRuns.firstError.c_str());
        return false;
    }
    const double ratio = pdfRuns.cpuMs() / pngRuns.cpuMs();
    std::printf("%-38s %9.0f %9.0f %8.1f %6d %11.0f\n", ("diagrams (" + kind + ") to PDF").c_str(), pdfRuns.wallMs(),
                pdfRuns.cpuMs(), pdfRuns.peak(), bench::pdfPages(dir / (kind + ".pdf")),
                static_cast<double>(fs::file_size(dir / (kind + ".pdf"))) / std::max(bench::pdfPages(dir / (kind + ".pdf")), 1));
    std::printf("%-38s %9.0f %9.0f %8.1f\n", ("diagrams (" + kind + ") to PNG, page 1").c_str(), pngRuns.wallMs(),
                pngRuns.cpuMs(), pngRuns.peak());
    std::printf("ratio: PDF of every page / PNG of page 1 by CPU %.2f (target at most 2.5: %s)\n", ratio,
                ratio <= 2.5 ? "met" : "NOT met");
    return true;
}

std::vector<std::string> soffice(const fs::path& dir, const fs::path& outDir, const std::string& input) {
    return {"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(), "--headless", "--convert-to", "pdf",
            "--outdir", outDir.string(), input};
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "peer");
    const std::string cli = nolvar::test::cliPath();
    nolvar::docx::installDocxCodec(); // the book is opened in this process too, as the tool opens it
    std::printf("load average %.2f at the start; medians of %d runs, interleaved\n", bench::loadAverage(), runs);

    const std::optional<bench::BookText> book = bench::writeRichBookAndSay(dir);
    if (!book) return 1;
    const Pair docx{"nolvar-cli convert book.docx book.pdf", "soffice --convert-to pdf book.docx",
                    {cli, "convert", "book.docx", "book.pdf"}, soffice(dir, dir / "peer", "book.docx"),
                    dir / "book.pdf", dir / "peer" / "book.pdf"};
    const Measured bookRuns = measure(docx, dir, runs);
    if (!report(docx, bookRuns)) return 1;
    const long ourPlanted = bench::pdfWordCount(docx.toolPdf, bench::kPlanted);
    const long ourHeaders = bench::pdfWordCount(docx.toolPdf, "Página ");
    std::printf("planted word \"%s\": %d in the body; pdftotext finds %ld in ours (%s)", bench::kPlanted,
                book->planted, ourPlanted, ourPlanted == book->planted ? "all" : "DIFFER");
    if (bookRuns.havePeer) std::printf(", %ld in LibreOffice's", bench::pdfWordCount(docx.peerPdf, bench::kPlanted));
    const int ourPages = bench::pdfPages(docx.toolPdf);
    std::printf("; header on %ld of our %d pages\n", ourHeaders, ourPages);
    // A PDF that lost text is a failed export, however fast.
    bool textKept = ourPlanted == book->planted && ourHeaders == ourPages;

    const std::optional<std::string> family = bench::writeSpanishTextAndOdt(dir, "peer/es.odt");
    if (!family) return 1;
    std::printf("\nplain text: 6000 paragraphs of Spanish (.txt; .odt in %s 11 pt, 115 %%, 8 pt after); both on %s\n",
                family->c_str(), bench::pageDescription().c_str());
    const Pair text{"nolvar-cli convert es.txt es.pdf", "soffice --convert-to pdf es.odt",
                    {cli, "convert", "es.txt", "es.pdf"}, soffice(dir, dir / "peer", "peer/es.odt"),
                    dir / "es.pdf", dir / "peer" / "es.pdf"};
    if (!report(text, measure(text, dir, runs, bookRuns.havePeer))) return 1;
    const long textWords = words("cat " + bench::quoted(dir / "es.txt"));
    const long pdfWords = words("pdftotext -enc UTF-8 " + bench::quoted(text.toolPdf) + " -");
    std::printf("words: es.txt %ld, pdftotext of es.pdf %ld (%s)\n", textWords, pdfWords,
                textWords == pdfWords ? "equal" : "DIFFER");
    textKept = textKept && textWords == pdfWords;

    phases(dir / "book.docx", dir / "phases.pdf");

    std::printf("\ndiagrams: 1000 of 1000 items each (.json); every page to PDF, page 1 to PNG\n");
    std::printf("%-38s %9s %9s %8s %6s %11s\n", "job", "wall ms", "cpu ms", "peak MB", "pages", "bytes/page");
    for (const char* kind : {"list", "hierarchy", "cycle"})
        if (!diagrams(dir, cli, runs, kind)) return 1;
    std::printf("\nload average %.2f at the end\n", bench::loadAverage());
    return textKept ? 0 : 1;
}
