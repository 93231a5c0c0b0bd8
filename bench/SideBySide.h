// What the page benchmarks share when they set the tool beside a peer: the series of runs of one
// program, their medians, and what poppler's tools tell of a PDF (pages, page size, text).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchRun.h"

namespace nolvar::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The runs of one program; failed runs are counted, not measured.
struct Series {
    std::vector<double> wall, cpu, peakMb;
    int failures = 0;
    std::string firstError;
    void add(const Outcome& o) {
        if (o.code != 0) {
            if (failures++ == 0) firstError = "exit code " + std::to_string(o.code) + ": " + o.err;
            return;
        }
        wall.push_back(o.ms);
        cpu.push_back(o.cpuMs);
        peakMb.push_back(static_cast<double>(o.peakKiB) / 1024.0);
    }
    bool measured() const { return !cpu.empty(); }
    double wallMs() const { return median(wall); }
    double cpuMs() const { return median(cpu); }
    double peak() const { return median(peakMb); }
};

// The standard output of a shell command ("" when it cannot start).
inline std::string commandText(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The value of one line of pdfinfo's report ("Pages", "Page size"), or "".
inline std::string pdfInfo(const std::filesystem::path& pdf, const std::string& field) {
    const std::string report = commandText("pdfinfo " + quoted(pdf) + " 2>/dev/null");
    const std::size_t at = report.find("\n" + field + ":");
    const std::size_t from = at == std::string::npos ? (report.starts_with(field + ":") ? 0 : std::string::npos) : at + 1;
    if (from == std::string::npos) return "";
    const std::size_t value = report.find_first_not_of(' ', from + field.size() + 1);
    if (value == std::string::npos) return "";
    return report.substr(value, report.find('\n', value) - value);
}

// -1 when pdfinfo cannot read the file.
inline int pdfPages(const std::filesystem::path& pdf) {
    const std::string pages = pdfInfo(pdf, "Pages");
    return pages.empty() ? -1 : std::atoi(pages.c_str());
}

// How often `word` stands in pdftotext's text of the file.
inline long pdfWordCount(const std::filesystem::path& pdf, const std::string& word) {
    const std::string text = commandText("pdftotext -enc UTF-8 " + quoted(pdf) + " - 2>/dev/null");
    long n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

} // namespace nolvar::bench
