// find on a generated Spanish text of about 6 MB (24,000 lines) in which rare words are planted
// about 1,300 times, so that every tool reads everything and no search reaches find's limit of
// 5,000 matches. Each search runs beside two peers on the same file in the same run, interleaved
// run by run: grep -P -o -i (PCRE) and python3 re with IGNORECASE. The match counts must agree;
// the patterns use ASCII letters only, where the three fold case the same way.
// Run: bench_find [runs]   (default 5; medians by wall time, with CPU time)
#include <algorithm>
#include <cstdint>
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

// 24,000 lines; every 19th line gets a planted word, every 41st another.
std::string plantedText()
{
    return nolvar::bench::spanishText(24000, {"casa", "zapato", "zona", "mora", "zarza"},
                                      [](int p, int w, int n, std::string& word) {
                                          if (w == n / 2 && p % 19 == 0) word = p % 38 == 0 ? "Zarzamora" : "zarzamoras";
                                          if (w == n / 3 && p % 41 == 0) word = "zarzales";
                                      });
}

const char* pythonFind = R"py(
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
print(len(re.findall(sys.argv[2], text, re.IGNORECASE)))
)py";

std::size_t countOccurrences(const std::string& text, const std::string& needle)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

struct Tool {
    std::string label;
    std::vector<std::string> argv;
    std::size_t (*count)(const std::string& out);
};

struct Search {
    std::string label;
    std::vector<Tool> tools; // the first is nolvar-cli
};

std::size_t countJsonMatches(const std::string& out) { return countOccurrences(out, "\"block\":"); }
std::size_t countLines(const std::string& out) { return countOccurrences(out, "\n"); }
std::size_t readNumber(const std::string& out) { return std::strtoull(out.c_str(), nullptr, 10); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    const std::string text = plantedText();
    nolvar::test::writeFile(dir / "big.txt", text);
    nolvar::test::writeFile(dir / "find.py", pythonFind);

    const std::string cli = nolvar::test::cliPath();
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const auto peers = [&](const std::string& pattern) {
        return std::vector<Tool>{
            {"grep -P -o -i", {"grep", "-P", "-o", "-i", pattern, "big.txt"}, countLines},
            {"python3 re", {python, "find.py", "big.txt", pattern}, readNumber},
        };
    };
    std::vector<Search> searches;
    for (const auto& [pattern, regex] : std::vector<std::pair<std::string, bool>>{
             {"zarzamora", false}, {"zarza(?:mora|les)", true}, {"\\bzarza[a-z]*s\\b", true}}) {
        Search s{pattern + (regex ? " --regex" : " (literal)"), {}};
        std::vector<std::string> args = {cli, "find", "big.txt", pattern, "--json"};
        if (regex) args.push_back("--regex");
        s.tools.push_back({"nolvar-cli find", args, countJsonMatches});
        for (Tool& peer : peers(pattern)) s.tools.push_back(std::move(peer));
        searches.push_back(std::move(s));
    }

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("input: %.2f MB of Spanish text, 24000 lines; median of %d interleaved runs; load %.2f %.2f %.2f\n\n",
                static_cast<double>(text.size()) / 1e6, runs, load[0], load[1], load[2]);
    std::printf("%-32s %-18s %8s %18s %8s\n", "search", "tool", "matches", "wall / cpu ms", "ratio");
    bool agree = true;
    for (const Search& search : searches) {
        std::vector<std::vector<double>> wall(search.tools.size()), cpu(search.tools.size());
        std::vector<std::size_t> counts(search.tools.size(), 0);
        std::vector<int> codes(search.tools.size(), 0);
        for (int r = 0; r < runs; ++r) {
            for (std::size_t t = 0; t < search.tools.size(); ++t) {
                const Outcome o = runProgram(search.tools[t].argv, dir, true);
                wall[t].push_back(o.ms);
                cpu[t].push_back(o.cpuMs);
                counts[t] = search.tools[t].count(o.out);
                codes[t] = o.code;
            }
        }
        const double toolWall = median(wall[0]);
        for (std::size_t t = 0; t < search.tools.size(); ++t) {
            const double w = median(wall[t]);
            std::printf("%-32s %-18s %8zu %8.1f / %7.1f %7.2fx%s\n", t == 0 ? search.label.c_str() : "",
                        search.tools[t].label.c_str(), counts[t], w, median(cpu[t]), w / toolWall,
                        codes[t] == 0 ? "" : "  (exit code not 0)");
            if (counts[t] != counts[0]) agree = false;
        }
    }
    std::printf("\nratio: the tool's median wall time over nolvar-cli's (above 1: nolvar-cli is faster)\n");
    std::printf("match counts %s\n", agree ? "agree" : "DIFFER");
    return agree ? 0 : 1;
}
