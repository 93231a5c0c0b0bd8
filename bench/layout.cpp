// Layout timings beside LibreOffice, in one run, tool and peer interleaved run by run (the peer
// with its own profile folder; one warm-up of each before the first comparison; LibreOffice has
// no layout-only mode, so it writes a PDF and pdfinfo counts its pages):
//   the book:   nolvar-cli pages book.docx  vs  soffice --headless --convert-to pdf book.docx
//               (a Spanish book of about 500 A4 pages made by pandoc: headings, lists, 13 tables,
//               about 1,100 footnotes, 25 pictures and a numbered header; the page size and
//               margins are the .docx's own, so both programs lay out the same page)
//   plain text: nolvar-cli pages es.txt     vs  soffice --convert-to pdf es.odt
// For each: medians of wall and CPU time (user + system of the program and its children) and of
// peak memory, the page counts of both, pages per second and the ratio by CPU beside the target.
// Then, in this process: layout() with the font measurer and with the fake one, a second layout
// on the same engine, and one paragraph of a 200,000-unit word. Beside the Spanish plain text, an
// Arabic one of the same shape: CPU per page of each and their ratio, for `pages` (target at most
// 1.5) and for the PDF (`convert` to .pdf, target at most 2).
// Run: bench_layout [runs]   (default 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/ArabicText.h"
#include "bench/BenchRun.h"
#include "bench/LoadAverage.h"
#include "bench/OdtText.h"
#include "bench/SideBySide.h"
#include "bench/SpanishBook.h"
#include "cli/CommandIo.h"
#include "docx/DocxCodec.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "model/Build.h"
#include "testing/FakeMeasurer.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;
namespace bench = nolvar::bench;

namespace {

// The page count that `pages` prints on its last line ("451 pages"), or -1.
int toolPages(const std::string& cli, const fs::path& dir, const std::string& input) {
    const bench::Outcome o = bench::runProgram({cli, "pages", input}, dir, true);
    if (o.code != 0) return -1;
    const std::size_t last = o.out.find_last_of('\n', o.out.size() >= 2 ? o.out.size() - 2 : 0);
    return std::atoi(o.out.c_str() + (last == std::string::npos ? 0 : last + 1));
}

// Runs `pages` on `input` beside LibreOffice making `peerPdf` from `peerInput`, and prints the
// table, the page counts and the ratio beside the target. False when our program failed.
// Without `peerWorks` both programs are warmed up first (the peer's first run creates its profile
// folder, which outlasts a normal run many times) and the warm-up tells whether the peer works;
// a later comparison starts warm and is told.
bool compare(const std::string& cli, const fs::path& dir, int runs, const std::string& input,
             const std::string& peerInput, const fs::path& peerPdf, std::optional<bool>& peerWorks) {
    const std::vector<std::string> tool = {cli, "pages", input};
    const std::vector<std::string> peer = {"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(),
                                           "--headless", "--convert-to", "pdf", "--outdir", peerPdf.parent_path().string(),
                                           peerInput};
    if (!peerWorks) {
        (void) bench::runProgram(tool, dir);
        peerWorks = bench::runProgram(peer, dir).code == 0 && fs::exists(peerPdf);
    }
    const bool havePeer = *peerWorks;
    bench::Series ours, theirs;
    for (int i = 0; i < runs; ++i) {
        ours.add(bench::runProgram(tool, dir));
        if (havePeer) theirs.add(bench::runProgram(peer, dir));
    }
    if (!ours.measured()) {
        std::printf("nolvar-cli pages %s failed: %s\n", input.c_str(), ours.firstError.c_str());
        return false;
    }
    const auto row = [](const std::string& label, const bench::Series& s, int pages) {
        std::printf("%-38s %9.0f %9.0f %8.1f %6d %9.1f\n", label.c_str(), s.wallMs(), s.cpuMs(), s.peak(), pages,
                    s.cpuMs() > 0 ? pages / (s.cpuMs() / 1000.0) : 0.0);
    };
    std::printf("%-38s %9s %9s %8s %6s %9s\n", "job", "wall ms", "cpu ms", "peak MB", "pages", "pages/cpu s");
    const int ourPages = toolPages(cli, dir, input);
    row("nolvar-cli pages " + input, ours, ourPages);
    if (!havePeer || !theirs.measured()) {
        std::printf("soffice: not available or failed; our figures alone\n");
        return true;
    }
    const int peerPages = bench::pdfPages(peerPdf);
    row("soffice --convert-to pdf " + fs::path(peerInput).filename().string(), theirs, peerPages);
    std::printf("pages: ours %d, LibreOffice %d (%+.1f %%; its page size %s)\n", ourPages, peerPages,
                peerPages > 0 ? 100.0 * (ourPages - peerPages) / peerPages : 0.0,
                bench::pdfInfo(peerPdf, "Page size").c_str());
    const double cpuRatio = theirs.cpuMs() / ours.cpuMs();
    std::printf("ratio: ours faster by %.1fx (CPU; target at least 25x: %s), %.1fx (wall); peak %.1f MB vs %.1f MB\n",
                cpuRatio, cpuRatio >= 25 ? "met" : "NOT met", theirs.wallMs() / ours.wallMs(), ours.peak(),
                theirs.peak());
    return true;
}

double timeMs(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Timed first, counted after: the page count is read once the layout ran.
void timed(const std::string& label, const std::function<void()>& job, const nolvar::layout::LayoutEngine& engine) {
    const double ms = timeMs(job);
    const int pages = engine.pageCount();
    std::printf("%-38s %9.1f %7d %10.1f\n", label.c_str(), ms, pages, ms > 0 ? pages / (ms / 1000.0) : 0.0);
}

void inProcess(const fs::path& input) {
    auto loaded = nolvar::cli::loadForCli(input.string());
    if (!loaded.ok()) {
        std::printf("in process: cannot load %s: %s\n", input.filename().c_str(), loaded.error().c_str());
        return;
    }
    const nolvar::io::LoadedDocument document = loaded.take();
    const std::string name = input.filename().string();
    {
        nolvar::fonts::JuceMeasurer measurer;
        nolvar::layout::LayoutEngine engine(document.document, measurer);
        timed(name + ": layout(), font measurer", [&] { engine.layout(); }, engine);
        timed(name + ": second layout, same engine", [&] { engine.layout(); }, engine);
    }
    nolvar::test::FakeMeasurer measurer;
    nolvar::layout::LayoutEngine engine(document.document, measurer);
    timed(name + ": layout(), fake measurer", [&] { engine.layout(); }, engine);
}

// `pages` and the PDF of the Spanish text and of an Arabic text of the same shape, run by run:
// CPU per page.
bool rightToLeftBesideLatin(const std::string& cli, const fs::path& dir, int runs) {
    nolvar::test::writeFile(dir / "ar.txt", bench::arabicText(6000));
    std::printf("\nright to left: 6000 paragraphs of Arabic beside the Spanish ones, the same shape (.txt)\n");
    std::printf("%-38s %9s %9s %6s %12s\n", "job", "wall ms", "cpu ms", "pages", "cpu ms/page");
    const int latinPages = toolPages(cli, dir, "es.txt");
    const int arabicPages = toolPages(cli, dir, "ar.txt");
    const auto perPage = [](const bench::Series& s, int pages) { return pages > 0 ? s.cpuMs() / pages : 0.0; };
    struct Job {
        const char* name;
        std::vector<std::string> latinArgs, arabicArgs;
        double target;
    };
    const Job jobs[] = {
        {"pages", {"pages", "es.txt"}, {"pages", "ar.txt"}, 1.5},
        {"pdf", {"convert", "es.txt", "es.pdf"}, {"convert", "ar.txt", "ar.pdf"}, 2.0},
    };
    for (const Job& job : jobs) {
        std::vector<std::string> latinLine = {cli}, arabicLine = {cli};
        latinLine.insert(latinLine.end(), job.latinArgs.begin(), job.latinArgs.end());
        arabicLine.insert(arabicLine.end(), job.arabicArgs.begin(), job.arabicArgs.end());
        bench::Series latin, arabic;
        for (int i = 0; i < runs; ++i) {
            latin.add(bench::runProgram(latinLine, dir));
            arabic.add(bench::runProgram(arabicLine, dir));
        }
        if (!latin.measured() || !arabic.measured()) {
            std::printf("nolvar-cli %s failed: %s%s\n", job.name, latin.firstError.c_str(), arabic.firstError.c_str());
            return false;
        }
        const std::string latinName = "nolvar-cli " + std::string(job.name) + " es.txt";
        const std::string arabicName = "nolvar-cli " + std::string(job.name) + " ar.txt";
        std::printf("%-38s %9.0f %9.0f %6d %12.3f\n", latinName.c_str(), latin.wallMs(), latin.cpuMs(), latinPages,
                    perPage(latin, latinPages));
        std::printf("%-38s %9.0f %9.0f %6d %12.3f\n", arabicName.c_str(), arabic.wallMs(), arabic.cpuMs(), arabicPages,
                    perPage(arabic, arabicPages));
        const double ratio =
            perPage(latin, latinPages) > 0 ? perPage(arabic, arabicPages) / perPage(latin, latinPages) : 0.0;
        std::printf("ratio (%s): Arabic costs %.2fx the Spanish per page (CPU; target at most %.1fx: %s)\n", job.name,
                    ratio, job.target, ratio <= job.target ? "met" : "NOT met");
    }
    return true;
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
    std::optional<bool> peerWorks;
    if (!compare(cli, dir, runs, "book.docx", "book.docx", dir / "peer" / "book.pdf", peerWorks)) return 1;

    const std::optional<std::string> family = bench::writeSpanishTextAndOdt(dir, "peer/es.odt");
    if (!family) return 1;
    std::printf("\nplain text: 6000 paragraphs of Spanish (.txt; .odt in %s 11 pt, 115 %%, 8 pt after); both on %s\n",
                family->c_str(), bench::pageDescription().c_str());
    if (!compare(cli, dir, runs, "es.txt", "peer/es.odt", dir / "peer" / "es.pdf", peerWorks)) return 1;

    if (!rightToLeftBesideLatin(cli, dir, runs)) return 1;

    std::printf("\nin process (one run each)              %9s %7s %10s\n", "ms", "pages", "pages/s");
    inProcess(dir / "book.docx");
    inProcess(dir / "es.txt");
    {
        nolvar::model::Document word = nolvar::model::Document::createBlank("word.json");
        word.blocks.front().runs = {nolvar::model::makeText(std::u16string(200000, u'a'), nolvar::core::Json())};
        nolvar::fonts::JuceMeasurer measurer;
        nolvar::layout::LayoutEngine engine(word, measurer);
        timed("one 200,000-unit word", [&] { engine.layout(); }, engine);
    }
    std::printf("\nload average %.2f at the end\n", bench::loadAverage());
    return 0;
}
