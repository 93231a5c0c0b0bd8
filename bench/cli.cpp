// End-to-end timings of nolvar-cli on a generated 2 MB Spanish text (about 6,000 paragraphs),
// each beside a peer program doing the same job on the same text in the same run:
//   convert to .nolvar  vs  python3 json + zipfile writing the same kind of package
//   convert to .json    vs  python3 json writing the document
//   convert to .html    vs  pandoc (text to a standalone HTML page)
//   stats --no-layout   vs  python3 counting words, characters and paragraphs
// Run: bench_cli [runs]   (default 5; the median of the runs by wall time is printed, with
// its CPU time; the speed-up compares wall times)
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


#include "bench/BenchRun.h"
#include "bench/LoadAverage.h"
#include "bench/SpanishText.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

namespace fs = std::filesystem;

namespace {

using nolvar::bench::Outcome;
using nolvar::bench::spanishText;

// Every run keeps its standard output: the counts are read back from it.
Outcome runProgram(const std::vector<std::string>& argv, const fs::path& dir)
{
    return nolvar::bench::runProgram(argv, dir, true);
}

// The paragraphs and words a job produced, read back from its output, so a peer that does less
// than the tool fails the benchmark.
struct Counts {
    long paragraphs = -1;
    long words = -1;
    bool operator==(const Counts&) const = default;
};

long wordsOf(std::string_view text)
{
    long n = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!space && !inWord) ++n;
        inWord = !space;
    }
    return n;
}

// Paragraph elements and the words of the text outside tags, within the body.
Counts htmlCounts(const std::string& html)
{
    Counts c{0, 0};
    const std::size_t body = html.find("<body");
    if (body == std::string::npos) return {};
    std::string text;
    bool inTag = false;
    for (std::size_t i = body; i < html.size(); ++i) {
        if (html[i] == '<') {
            inTag = true;
            if (html.compare(i, 3, "<p ") == 0 || html.compare(i, 3, "<p>") == 0) ++c.paragraphs;
            text += ' ';
        } else if (html[i] == '>') {
            inTag = false;
        } else if (!inTag) {
            text += html[i];
        }
    }
    c.words = wordsOf(text);
    return c;
}

long statsNumber(const std::string& out, std::string_view label)
{
    const std::size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + label.size());
}

Counts statsCounts(const std::string& out) { return {statsNumber(out, "Paragraphs:"), statsNumber(out, "Words:")}; }

const char* pythonPackage = R"py(
import json, sys, zipfile
text = open(sys.argv[1], encoding='utf-8').read()
lines = text.split('\n')
if lines and lines[-1] == '':
    lines.pop()
blocks = [{"id": "b%d" % (i + 1), "t": "p", "sec": "sec1", "style": "Normal",
           "runs": [{"t": "text", "text": line}] if line else []} for i, line in enumerate(lines)]
doc = {"version": 1, "name": sys.argv[1], "sections": [{"id": "sec1"}], "body": blocks}
data = json.dumps(doc, ensure_ascii=False, indent=2)
if sys.argv[2].endswith('.json'):
    open(sys.argv[2], 'w', encoding='utf-8').write(data)
else:
    with zipfile.ZipFile(sys.argv[2], 'w') as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/x-nolvar', compress_type=zipfile.ZIP_STORED)
        z.writestr('document.json', data, compress_type=zipfile.ZIP_DEFLATED)
)py";

const char* pythonHtml = R"py(
import html, sys
text = open(sys.argv[1], encoding='utf-8').read()
lines = text.split('\n')
if lines and lines[-1] == '':
    lines.pop()
style = "margin:0px 0px 10.67px 0px;line-height:1.15;font-family:'Aptos', sans-serif;font-size:14.67px;"
out = ['<!DOCTYPE html>\n<html lang="es-ES">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n</head>\n'
       '<body>\n<main class="page">\n' % html.escape(sys.argv[1])]
for i, line in enumerate(lines):
    out.append('<p id="b%d" style="%s">%s</p>\n' % (i + 1, style, html.escape(line, quote=False)))
out.append('</main>\n</body>\n</html>\n')
open(sys.argv[2], 'w', encoding='utf-8').write(''.join(out))
)py";

const char* pythonStats = R"py(
import sys
text = open(sys.argv[1], encoding='utf-8').read()
lines = text.split('\n')
if lines and lines[-1] == '':
    lines.pop()
words = sum(len(l.split()) for l in lines)
chars = sum(len(l.encode('utf-16-le')) // 2 for l in lines)
nospace = sum(len(''.join(l.split()).encode('utf-16-le')) // 2 for l in lines)
print(len(lines), words, nospace, chars)
)py";

// How a job's result is counted: from the document written (read back by the tool's own stats),
// from the HTML written, or from what the program printed.
enum class Check { Document, Html, Printed };

struct Job {
    std::string label;
    std::vector<std::string> tool;
    std::string toolOutput;
    std::string peerLabel;
    std::vector<std::string> peer;
    std::string peerOutput;
    Check check;
};

Counts countsOf(const Job& job, const std::string& output, const std::string& printed, bool isPeer,
                const std::string& cli, const fs::path& dir)
{
    switch (job.check) {
    case Check::Document: {
        const Outcome stats = runProgram({cli, "stats", output, "--no-layout"}, dir);
        return stats.code == 0 ? statsCounts(stats.out) : Counts{};
    }
    case Check::Html: return htmlCounts(nolvar::test::readFile(dir / output));
    case Check::Printed:
        if (!isPeer) return statsCounts(printed);
        Counts c;
        if (std::sscanf(printed.c_str(), "%ld %ld", &c.paragraphs, &c.words) != 2) return {};
        return c;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();

    const std::string text = spanishText(6000);
    nolvar::test::writeFile(dir / "es.txt", text);
    // pandoc reads paragraphs as blocks separated by blank lines: the same paragraphs.
    std::string blankSeparated;
    blankSeparated.reserve(text.size() + 6000);
    for (char c : text) {
        blankSeparated += c;
        if (c == '\n') blankSeparated += '\n';
    }
    nolvar::test::writeFile(dir / "es-pandoc.txt", blankSeparated);
    nolvar::test::writeFile(dir / "package.py", pythonPackage);
    nolvar::test::writeFile(dir / "to_html.py", pythonHtml);
    nolvar::test::writeFile(dir / "stats.py", pythonStats);

    const std::string cli = nolvar::test::cliPath();
    // Debian's interpreter directly: version-manager shims cost a second per start.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::vector<Job> jobs = {
        {"convert -> .nolvar", {cli, "convert", "es.txt", "out.nolvar"}, "out.nolvar", "python3 json+zipfile",
         {python, "package.py", "es.txt", "peer.nolvar"}, "peer.nolvar", Check::Document},
        {"convert -> .json", {cli, "convert", "es.txt", "out.json"}, "out.json", "python3 json",
         {python, "package.py", "es.txt", "peer.json"}, "peer.json", Check::Document},
        {"convert -> .html", {cli, "convert", "es.txt", "out.html"}, "out.html", "pandoc",
         {"pandoc", "-f", "markdown", "-t", "html5", "-s", "--metadata", "pagetitle=es", "es-pandoc.txt", "-o",
          "peer.html"},
         "peer.html", Check::Html},
        {"convert -> .html", {cli, "convert", "es.txt", "out.html"}, "out.html", "python3 html",
         {python, "to_html.py", "es.txt", "peer.html"}, "peer.html", Check::Html},
        {"stats --no-layout", {cli, "stats", "es.txt", "--no-layout"}, "", "python3 counting",
         {python, "stats.py", "es.txt"}, "", Check::Printed},
    };

    std::printf("input: %.2f MB of Spanish text, 6000 paragraphs; median of %d runs, tool and peer alternating\n\n",
                static_cast<double>(text.size()) / 1e6, runs);
    std::printf("%-20s %21s   %-22s %21s %9s  %s\n", "job", "nolvar-cli wall/cpu", "peer", "peer wall/cpu",
                "speed-up", "load");
    bool failed = false;
    for (const Job& job : jobs) {
        std::vector<Outcome> tools, peers;
        for (int r = 0; r < runs; ++r) {
            tools.push_back(runProgram(job.tool, dir));
            peers.push_back(runProgram(job.peer, dir));
            if (tools.back().code != 0 || peers.back().code != 0) break;
        }
        if (tools.back().code != 0 || peers.back().code != 0) {
            std::printf("%-20s FAILED: tool %d (%s), %s %d (%s)\n", job.label.c_str(), tools.back().code,
                        tools.back().err.c_str(), job.peerLabel.c_str(), peers.back().code, peers.back().err.c_str());
            failed = true;
            continue;
        }
        const Counts ours = countsOf(job, job.toolOutput, tools.back().out, false, cli, dir);
        const Counts theirs = countsOf(job, job.peerOutput, peers.back().out, true, cli, dir);
        const Outcome tool = nolvar::bench::medianOf(tools);
        const Outcome peer = nolvar::bench::medianOf(peers);
        std::printf("%-20s %8.1f / %6.1f ms   %-22s %8.1f / %6.1f ms %8.1fx  %.2f\n", job.label.c_str(), tool.ms,
                    tool.cpuMs, job.peerLabel.c_str(), peer.ms, peer.cpuMs, peer.ms / tool.ms, nolvar::bench::loadAverage());
        if (!(ours == theirs) || ours.paragraphs <= 0) {
            std::printf("%-20s FAILED: the peer's output counts %ld paragraphs, %ld words; ours %ld, %ld\n", "",
                        theirs.paragraphs, theirs.words, ours.paragraphs, ours.words);
            failed = true;
        }
    }
    std::printf("\ntargets: convert -> .html at least 20x faster than pandoc, and not slower than python3 html\n");
    return failed ? 1 : 0;
}
