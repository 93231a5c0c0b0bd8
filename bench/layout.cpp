// Layout timings on the generated Spanish text of about 500 pages, in one run:
//   nolvar-cli pages es.txt   vs  soffice --headless --convert-to pdf es.odt (its own profile
//                                 folder, one warm-up; pages counted by pdfinfo)
// interleaved run by run; medians of wall and CPU time, pages, pages per second and peak memory.
// Then, in this process: pages per second of layout() with the font measurer and with the fake
// one, a second layout on the same engine, and one paragraph of a 200,000-unit word.
// Run: bench_layout [runs]   (default 3)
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
#include "model/Build.h"
#include "testing/FakeMeasurer.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;
using nolvar::bench::Outcome;
namespace bench = nolvar::bench;

namespace {

// The first number after "Pages:" in pdfinfo's report, or the last line of a command's output.
int pdfPages(const fs::path& pdf)
{
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    int pages = -1;
    while (std::fgets(buffer, sizeof buffer, pipe))
        if (std::string_view(buffer).starts_with("Pages:")) pages = std::atoi(buffer + 6);
    pclose(pipe);
    return pages;
}

int toolPages(const std::string& cli, const fs::path& dir)
{
    const std::string command = "cd '" + dir.string() + "' && '" + cli + "' pages es.txt | tail -1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    int pages = -1;
    while (std::fgets(buffer, sizeof buffer, pipe)) pages = std::atoi(buffer);
    pclose(pipe);
    return pages;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Series {
    std::vector<double> wall, cpu, peakMb;
    void add(const Outcome& o)
    {
        wall.push_back(o.ms);
        cpu.push_back(o.cpuMs);
        peakMb.push_back(static_cast<double>(o.peakKiB) / 1024.0);
    }
    void print(const char* label, int pages) const
    {
        const double w = median(wall);
        std::printf("%-34s %9.0f %9.0f %7d %10.1f %9.1f\n", label, w, median(cpu), pages,
                    w > 0 ? pages / (w / 1000.0) : 0.0, median(peakMb));
    }
};

double timeMs(const std::function<void()>& job)
{
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void inProcess(const fs::path& dir)
{
    auto loaded = nolvar::cli::loadForCli((dir / "es.txt").string());
    if (!loaded.ok()) {
        std::printf("in process: cannot load es.txt: %s\n", loaded.error().c_str());
        return;
    }
    const nolvar::io::LoadedDocument document = loaded.take();
    std::printf("\nin process (one run each)          %9s %7s %10s\n", "ms", "pages", "pages/s");
    // Timed first, counted after: the page count is read once the layout ran.
    auto report = [](const char* label, const std::function<void()>& job, const nolvar::layout::LayoutEngine& engine) {
        const double ms = timeMs(job);
        const int pages = engine.pageCount();
        std::printf("%-34s %9.1f %7d %10.1f\n", label, ms, pages, ms > 0 ? pages / (ms / 1000.0) : 0.0);
    };
    {
        nolvar::fonts::JuceMeasurer measurer;
        nolvar::layout::LayoutEngine engine(document.document, measurer);
        report("layout(), font measurer", [&] { engine.layout(); }, engine);
        report("second layout, same engine", [&] { engine.layout(); }, engine);
    }
    {
        nolvar::test::FakeMeasurer measurer;
        nolvar::layout::LayoutEngine engine(document.document, measurer);
        report("layout(), fake measurer", [&] { engine.layout(); }, engine);
    }
    {
        nolvar::model::Document word = nolvar::model::Document::createBlank("word.json");
        word.blocks.front().runs = {nolvar::model::makeText(std::u16string(200000, u'a'), nolvar::core::Json())};
        nolvar::fonts::JuceMeasurer measurer;
        nolvar::layout::LayoutEngine engine(word, measurer);
        report("one 200,000-unit word", [&] { engine.layout(); }, engine);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    const std::optional<std::string> family = bench::writeSpanishTextAndOdt(dir, "es.odt");
    if (!family) return 1;

    const std::string cli = nolvar::test::cliPath();
    const std::vector<std::string> tool = {cli, "pages", "es.txt"};
    const std::vector<std::string> peer = {"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                           "--headless", "--convert-to", "pdf", "--outdir", dir.string(), "es.odt"};
    double load = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0.0;
        std::fclose(f);
    }
    std::printf("input: 6000 paragraphs of Spanish text (.txt; .odt in %s 11 pt, 115 %%, 8 pt after); both on "
                "%s; median of %d runs; load average %.2f\n\n",
                family->c_str(), bench::pageDescription().c_str(), runs, load);

    const bool havePeer = bench::runProgram(peer, dir).code == 0 && fs::exists(dir / "es.pdf"); // warm-up
    Series ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.add(bench::runProgram(tool, dir));
        if (havePeer) theirs.add(bench::runProgram(peer, dir));
    }
    std::printf("%-34s %9s %9s %7s %10s %9s\n", "job", "wall ms", "cpu ms", "pages", "pages/s", "peak MB");
    ours.print("nolvar-cli pages es.txt", toolPages(cli, dir));
    if (havePeer) theirs.print("soffice --convert-to pdf es.odt", pdfPages(dir / "es.pdf"));
    else std::printf("soffice: not available or failed; our figures alone\n");
    if (havePeer && median(ours.wall) > 0)
        std::printf("speed-up (wall): %.1fx; peak memory %.1f MB vs %.1f MB\n",
                    median(theirs.wall) / median(ours.wall), median(ours.peakMb), median(theirs.peakMb));
    inProcess(dir);
    return 0;
}
