// Reads generated documents of many paragraphs, with tables and lists (about 2 MB and 94 MB of
// "document.json"), into the document's records, beside a RapidJSON DOM reader over the same
// text counting the same paragraphs and words; the counts must agree. Each run is a fresh
// process (its own peak memory, from /proc), ours and the peer's alternating; medians are printed.
// Then `nolvar-cli convert doc.json doc.nolvar` on the same file: its CPU time and peak memory,
// beside the file's size.
//
//   bench_document [runs]        (default 3; BENCH_ONLY=4500 or 210000 runs one document)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Json.h"
#include "model/DocumentJson.h"
#include "bench/BenchRun.h"
#include "bench/LoadAverage.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

using nolvar::core::Json;
namespace fs = std::filesystem;

namespace {

Json numberingOf(const char* list, int level) {
    Json n = Json::emptyObject();
    n.set("listId", list);
    n.set("level", level);
    return n;
}

Json textRun(std::string text, bool bold) {
    Json run = Json::emptyObject();
    run.set("t", "text");
    run.set("text", std::move(text));
    if (bold) run.set("char", Json::object({{"bold", true}, {"size", 12}}));
    return run;
}

Json paragraph(const std::string& id, Json para, Json runs) {
    Json block = Json::emptyObject();
    block.set("t", "p");
    block.set("id", id);
    block.set("sec", "sec1");
    block.set("style", "Normal");
    if (para.isObject()) block.set("para", std::move(para));
    block.set("runs", std::move(runs));
    return block;
}

// Paragraphs of a few runs each; every 50th paragraph starts a 3 x 2 table (its six cell
// paragraphs count as paragraphs too), and about a quarter of the paragraphs are list items.
std::string makeDocumentText(int paragraphs, int& made) {
    static const char* words[] = {"el", "documento", "contiene", "párrafos", "con", "texto", "año",
                                  "niño", "canción", "informe", "tabla", "página", "sección", "€"};
    std::mt19937 rng(2026);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto newId = [](char prefix, int number) {
        std::string id(1, prefix);
        id += std::to_string(number);
        return id;
    };
    auto sentence = [&] {
        std::string text;
        for (int w = pick(10) + 3; w > 0; --w) {
            if (!text.empty()) text += ' ';
            text += words[pick(static_cast<int>(std::size(words)))];
        }
        return text;
    };

    Json body = Json::array();
    int next = 0;
    made = 0;
    while (made < paragraphs) {
        if (made % 50 == 49) {
            const std::string tableId = newId('t', ++next);
            Json rows = Json::array();
            Json cellBlocks = Json::array();
            for (int r = 0; r < 3; ++r) {
                Json cells = Json::array();
                for (int c = 0; c < 2; ++c) {
                    const std::string id = newId('b', ++next);
                    Json cell = Json::emptyObject();
                    cell.set("blocks", Json(Json::Array{Json(id)}));
                    cell.set("vAlign", "top");
                    cell.set("shading", Json());
                    cells.push(std::move(cell));
                    Json block = paragraph(id, Json(), Json(Json::Array{textRun(sentence(), false)}));
                    block.set("cell", Json::object({{"tableId", tableId}, {"row", r}, {"col", c}}));
                    cellBlocks.push(std::move(block));
                }
                Json row = Json::emptyObject();
                row.set("height", r == 0 ? Json(400) : Json());
                row.set("cells", std::move(cells));
                if (r == 0) row.set("header", true);
                rows.push(std::move(row));
            }
            Json table = Json::emptyObject();
            table.set("t", "table");
            table.set("id", tableId);
            table.set("sec", "sec1");
            table.set("props", Json::object({{"repeatHeader", true}, {"look", Json::object({{"firstRow", true}})}}));
            table.set("cols", Json(Json::Array{Json(4500), Json(4526)}));
            table.set("rows", std::move(rows));
            body.push(std::move(table));
            for (Json& block : cellBlocks.arrayMut()) body.push(std::move(block));
            made += 6;
            continue;
        }
        Json para;
        if (pick(4) == 0) para = Json::object({{"numbering", numberingOf(pick(2) ? "n1" : "n2", pick(3))}});
        else if (pick(3) == 0) para = Json::object({{"align", "justify"}, {"after", 120}});
        Json runs = Json::array();
        for (int r = pick(3) + 1; r > 0; --r) runs.push(textRun(sentence(), pick(3) == 0));
        if (pick(10) == 0) runs.push(Json::object({{"t", "tab"}}));
        body.push(paragraph(newId('b', ++next), std::move(para), std::move(runs)));
        ++made;
    }

    Json doc = Json::emptyObject();
    doc.set("version", 1);
    doc.set("name", "Informe generado.docx");
    doc.set("createdAt", "2026-01-01T00:00:00.000Z");
    doc.set("modifiedAt", "2026-01-01T00:00:00.000Z");
    doc.set("body", std::move(body));
    return doc.dump(2);
}

struct Counts {
    long paragraphs = 0;
    long words = 0;
    bool operator==(const Counts&) const = default;
};

long wordsIn(std::string_view text) {
    long n = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n';
        if (!space && !inWord) ++n;
        inWord = !space;
    }
    return n;
}

// Our reader: the text to the document's records, as every command that opens a .json does.
Counts readOurs(const std::string& text) {
    auto read = nolvar::model::parseDocumentJson(text);
    if (!read.ok()) return {-1, -1};
    Counts counts;
    for (const auto& block : read.value().blocks) {
        if (block.kind != nolvar::model::BlockKind::Paragraph) continue;
        ++counts.paragraphs;
        for (const auto& run : block.runs) {
            long n = 0;
            bool inWord = false;
            for (char16_t c : run.text) {
                const bool space = c == u' ' || c == u'\t' || c == u'\n';
                if (!space && !inWord) ++n;
                inWord = !space;
            }
            counts.words += n;
        }
    }
    return counts;
}

// The peer: RapidJSON's DOM reader over the same text, counting the same paragraphs and words.
Counts readPeer(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return {-1, -1};
    Counts counts;
    const auto body = doc.FindMember("body");
    if (body == doc.MemberEnd() || !body->value.IsArray()) return counts;
    for (const auto& block : body->value.GetArray()) {
        if (!block.IsObject()) continue;
        const auto t = block.FindMember("t");
        if (t == block.MemberEnd() || !t->value.IsString() || std::string_view(t->value.GetString()) != "p") continue;
        ++counts.paragraphs;
        const auto runs = block.FindMember("runs");
        if (runs == block.MemberEnd() || !runs->value.IsArray()) continue;
        for (const auto& run : runs->value.GetArray()) {
            if (!run.IsObject()) continue;
            const auto x = run.FindMember("text");
            if (x != run.MemberEnd() && x->value.IsString())
                counts.words += wordsIn(std::string_view(x->value.GetString(), x->value.GetStringLength()));
        }
    }
    return counts;
}

// The peak resident memory of this process since it was started. Not wait4's figure: a child
// forked from the benchmark starts its count at the parent's size (the generated documents
// included), which would hide the smaller reader's peak under the parent's.
long ownPeakKiB() { return nolvar::bench::highWaterKiB(::getpid()); }

// The child's side: reads the file, times the reading (the file's bytes already in memory) and
// prints the counts, milliseconds of CPU time and its own peak memory: both readers run on one
// thread, and on a busy machine the CPU time is what stays comparable.
int childRead(const std::string& who, const char* file) {
    const std::string text = nolvar::test::readFile(file);
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const double start = cpuMs();
    const Counts counts = who == "peer" ? readPeer(text) : readOurs(text);
    const double ms = cpuMs() - start;
    std::printf("%ld %ld %.3f %ld\n", counts.paragraphs, counts.words, ms, ownPeakKiB());
    return counts.paragraphs < 0 ? 1 : 0;
}

struct Run {
    Counts counts;
    double ms = 0;
    double peakMb = 0;
    bool ok = false;
};

// A fresh process per run, so that each starts from an empty heap and reports its own peak.
Run runChild(const char* self, const std::string& who, const std::string& file) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        execl(self, self, "--read", who.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Run run;
    long peakKiB = -1;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             std::sscanf(out.c_str(), "%ld %ld %lf %ld", &run.counts.paragraphs, &run.counts.words, &run.ms,
                         &peakKiB) == 4 &&
             peakKiB > 0;
    run.peakMb = peakKiB / 1024.0;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--read") return childRead(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    nolvar::test::ScratchFolder scratch;
    bool failed = false;
    // About 2 MB and about 94 MB of indented JSON.
    const char* only = std::getenv("BENCH_ONLY");
    for (const int wanted : {4500, 210000}) {
        if (only && std::atoi(only) != wanted) continue;
        int paragraphs = 0;
        const fs::path file = scratch.path() / ("doc" + std::to_string(wanted) + ".json");
        double mb = 0;
        {
            const std::string text = makeDocumentText(wanted, paragraphs);
            mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
            nolvar::test::writeFile(file, text);
        }
        std::printf("document.json of %.1f MB, %d paragraphs (tables and lists included), %d runs, load average %.2f\n",
                    mb, paragraphs, runs, nolvar::bench::loadAverage());
        std::vector<double> oursMs, peerMs, oursMb, peerMb;
        for (int r = 0; r < runs && !failed; ++r) {
            const Run ours = runChild(argv[0], "ours", file.string());
            const Run peer = runChild(argv[0], "peer", file.string());
            if (!ours.ok || !peer.ok || !(ours.counts == peer.counts)) {
                std::printf("FAIL: counts differ or a reader failed: ours %ld paragraphs %ld words, RapidJSON %ld "
                            "paragraphs %ld words\n",
                            ours.counts.paragraphs, ours.counts.words, peer.counts.paragraphs, peer.counts.words);
                failed = true;
                break;
            }
            oursMs.push_back(ours.ms);
            peerMs.push_back(peer.ms);
            oursMb.push_back(ours.peakMb);
            peerMb.push_back(peer.peakMb);
        }
        if (failed) break;
        const double tOurs = median(oursMs), tPeer = median(peerMs);
        const double mOurs = median(oursMb), mPeer = median(peerMb);
        std::printf("  read   ours %9.1f ms CPU   RapidJSON %9.1f ms CPU   ratio %.2f (target <= 2)\n", tOurs, tPeer,
                    tOurs / tPeer);
        std::printf("  peak   ours %9.1f MB   RapidJSON %9.1f MB   ours %.1f times the file (target <= 6), "
                    "load average %.2f\n",
                    mOurs, mPeer, mOurs / mb, nolvar::bench::loadAverage());

        // The whole command: reading, then writing the package straight from the records.
        std::vector<double> convertMs, convertMb;
        for (int r = 0; r < runs; ++r) {
            const nolvar::bench::Outcome run = nolvar::bench::runProgram(
                {nolvar::test::cliPath(), "convert", file.string(), (scratch.path() / "doc.nolvar").string()},
                scratch.path());
            if (run.code != 0) {
                std::printf("FAIL: convert to .nolvar exited with %d: %s\n", run.code, run.err.c_str());
                failed = true;
                break;
            }
            convertMs.push_back(run.cpuMs);
            convertMb.push_back(static_cast<double>(run.peakKiB) / 1024.0);
        }
        if (failed) break;
        const double convertPeak = median(convertMb);
        std::printf("  convert doc.json doc.nolvar   %9.1f ms CPU   peak %9.1f MB, %.1f times the file (target <= 6), "
                    "load average %.2f\n",
                    median(convertMs), convertPeak, convertPeak / mb, nolvar::bench::loadAverage());
    }
    return failed ? 1 : 0;
}
