// PDF export timings on the generated Spanish text of about 500 pages, in one run:
//   nolvar-cli convert es.txt es.pdf   vs  soffice --headless --convert-to pdf es.odt (its own
//                                          profile folder, one warm-up)
// interleaved run by run; medians of wall and CPU time and peak memory, pages (pdfinfo, checked
// equal), bytes per page and the ratio. Then whether pdftotext of our file gives back exactly
// as many words as es.txt holds, and our time per phase, in this process.
// Run: bench_pdf [runs]   (default 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchRun.h"
#include "bench/OdtText.h"
#include "bench/SpanishText.h"
#include "cli/CommandIo.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "render/PdfExport.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;
using nolvar::bench::Outcome;
namespace bench = nolvar::bench;

namespace {

std::string commandText(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

int pdfPages(const fs::path& pdf)
{
    const std::string report = commandText("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const std::size_t at = report.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + 6);
}

long words(const std::string& command) { return std::atol(commandText(command + " | wc -w").c_str()); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Series {
    std::vector<double> wall, cpu, peakMb;
    int failures = 0;
    void add(const Outcome& o)
    {
        if (o.code != 0) {
            ++failures;
            return;
        }
        wall.push_back(o.ms);
        cpu.push_back(o.cpuMs);
        peakMb.push_back(static_cast<double>(o.peakKiB) / 1024.0);
    }
    void print(const char* label, const fs::path& pdf) const
    {
        const int pages = pdfPages(pdf);
        const double bytes = fs::exists(pdf) ? static_cast<double>(fs::file_size(pdf)) : 0.0;
        std::printf("%-34s %9.0f %9.0f %9.1f %7d %11.0f\n", label, median(wall), median(cpu), median(peakMb), pages,
                    pages > 0 ? bytes / pages : 0.0);
    }
};

double secondsOf(const std::function<void()>& job)
{
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void phases(const fs::path& dir)
{
    nolvar::core::Result<nolvar::io::LoadedDocument> loaded = nolvar::core::fail("not opened");
    const double open = secondsOf([&] { loaded = nolvar::cli::loadForCli((dir / "es.txt").string()); });
    if (!loaded.ok()) {
        std::printf("in process: cannot open es.txt: %s\n", loaded.error().c_str());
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
        auto written = nolvar::render::writePdfFile(document.document, engine, dir / "phases.pdf", options);
        if (!written.ok()) std::printf("in process: %s\n", written.error().c_str());
    });
    std::printf("\nours in process, one run (ms): open %.0f, layout %.0f, painting %.0f, Flate %.0f, serialise %.0f, "
                "write %.0f; export in all %.0f\n",
                open * 1e3, layout * 1e3, timings.painting * 1e3, timings.flate * 1e3, timings.serialise * 1e3,
                timings.write * 1e3, total * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "peer");
    const std::optional<std::string> family = bench::writeSpanishTextAndOdt(dir, "peer/es.odt");
    if (!family) return 1;

    const std::vector<std::string> tool = {nolvar::test::cliPath(), "convert", "es.txt", "es.pdf"};
    const std::vector<std::string> peer = {"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                           "--headless", "--convert-to", "pdf", "--outdir", (dir / "peer").string(),
                                           "peer/es.odt"};
    double load = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0.0;
        std::fclose(f);
    }
    // Both copies on the tool's default page: the .odt sets that size and those margins itself.
    std::printf("input: 6000 paragraphs of Spanish text (.txt; .odt in %s 11 pt, 115 %%, 8 pt after); both on "
                "%s; median of %d runs; load average %.2f\n\n",
                family->c_str(), bench::pageDescription().c_str(), runs, load);

    const bool havePeer = bench::runProgram(peer, dir).code == 0 && fs::exists(dir / "peer" / "es.pdf"); // warm-up
    Series ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.add(bench::runProgram(tool, dir));
        if (havePeer) theirs.add(bench::runProgram(peer, dir));
    }
    if (ours.failures > 0) {
        std::printf("nolvar-cli convert failed %d times\n", ours.failures);
        return 1;
    }
    std::printf("%-34s %9s %9s %9s %7s %11s\n", "job", "wall ms", "cpu ms", "peak MB", "pages", "bytes/page");
    ours.print("nolvar-cli convert es.txt es.pdf", dir / "es.pdf");
    if (havePeer) theirs.print("soffice --convert-to pdf es.odt", dir / "peer" / "es.pdf");
    else std::printf("soffice: not available or failed; our figures alone\n");
    if (havePeer && median(ours.wall) > 0 && median(ours.cpu) > 0) {
        const int a = pdfPages(dir / "es.pdf"), b = pdfPages(dir / "peer" / "es.pdf");
        std::printf("pages %s (%d vs %d)\n", a == b ? "equal" : "DIFFER", a, b);
        std::printf("ratio: %.1fx faster (wall), %.1fx (cpu); target at least 20x\n",
                    median(theirs.wall) / median(ours.wall), median(theirs.cpu) / median(ours.cpu));
    }

    const long textWords = words("cat '" + (dir / "es.txt").string() + "'");
    const long pdfWords = words("pdftotext -enc UTF-8 '" + (dir / "es.pdf").string() + "' -");
    std::printf("words: es.txt %ld, pdftotext of es.pdf %ld (%s)\n", textWords, pdfWords,
                textWords == pdfWords ? "equal" : "DIFFER");
    phases(dir);
    return 0;
}
