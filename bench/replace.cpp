// find --replace on the generated Spanish text of bench_find (about 6 MB, 24,000 lines): a
// frequent whole word is replaced and the text written back, beside sed -E doing the same
// substitution on the same file in the same run, interleaved run by run. nolvar-cli stops at
// 5,000 replacements (one undoable batch); sed has no such cap and replaces every occurrence,
// so sed does more work here. Prints wall and CPU time and peak resident memory of both.
// Run: bench_replace [runs]   (default 5; medians by wall time)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchRun.h"
#include "bench/SpanishText.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;

namespace {

using nolvar::bench::Outcome;
using nolvar::bench::runProgram;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::size_t countWord(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    const auto letter = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !letter(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool endOk = end >= text.size() || !letter(static_cast<unsigned char>(text[end]));
        if (startOk && endOk) ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    const std::string text = nolvar::bench::spanishText(24000, {"casa", "zapato", "zona", "mora", "zarza"});
    nolvar::test::writeFile(dir / "big.txt", text);
    const std::string word = "proyecto";
    const std::size_t occurrences = countWord(text, word);

    const std::string cli = nolvar::test::cliPath();
    struct Tool {
        std::string label;
        std::vector<std::string> argv;
        std::string output;
    };
    const std::vector<Tool> tools = {
        {"nolvar-cli find --replace",
         {cli, "find", "big.txt", word, "--replace", "plan", "--whole-word", "--match-case", "--out", "cli.txt"},
         "cli.txt"},
        {"sed -E", {"sh", "-c", "sed -E 's/\\b" + word + "\\b/plan/g' big.txt > sed.txt"}, "sed.txt"},
    };

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("input: %.2f MB of Spanish text, 24000 lines; \"%s\" occurs %zu times as a whole word\n",
                static_cast<double>(text.size()) / 1e6, word.c_str(), occurrences);
    std::printf("median of %d interleaved runs; load %.2f %.2f %.2f\n", runs, load[0], load[1], load[2]);
    std::printf("nolvar-cli replaces at most 5000 matches in one run; sed has no cap and replaces all %zu\n\n",
                occurrences);
    std::printf("%-28s %12s %18s %12s %8s\n", "tool", "replaced", "wall / cpu ms", "peak MiB", "ratio");

    std::vector<std::vector<double>> wall(tools.size()), cpu(tools.size());
    std::vector<long> peak(tools.size(), 0);
    std::vector<int> codes(tools.size(), 0);
    for (int r = 0; r < runs; ++r) {
        for (std::size_t t = 0; t < tools.size(); ++t) {
            const Outcome o = runProgram(tools[t].argv, dir);
            wall[t].push_back(o.ms);
            cpu[t].push_back(o.cpuMs);
            peak[t] = std::max(peak[t], o.peakKiB);
            codes[t] = o.code;
        }
    }
    bool ok = true;
    const double toolWall = median(wall[0]);
    for (std::size_t t = 0; t < tools.size(); ++t) {
        const std::string written = nolvar::test::readFile(dir / tools[t].output);
        const std::size_t replaced = occurrences - countWord(written, word);
        const double w = median(wall[t]);
        std::printf("%-28s %12zu %8.1f / %7.1f %12.1f %7.2fx%s\n", tools[t].label.c_str(), replaced, w,
                    median(cpu[t]), static_cast<double>(peak[t]) / 1024.0, w / toolWall,
                    codes[t] == 0 ? "" : "  (exit code not 0)");
        if (codes[t] != 0) ok = false;
        if (t == 0 && replaced != std::min<std::size_t>(occurrences, 5000)) ok = false;
        if (t == 1 && replaced != occurrences) ok = false;
    }
    std::printf("\nratio: the tool's median wall time over nolvar-cli's (above 1: nolvar-cli is faster)\n");
    std::printf("replacement counts %s\n", ok ? "as expected" : "UNEXPECTED");
    return ok ? 0 : 1;
}
