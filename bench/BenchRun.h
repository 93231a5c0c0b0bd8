// What the end-to-end benchmarks share: running a program as a child with its wall time, CPU
// time and peak memory, the median of several runs, and the deterministic Spanish text they
// all time on.
#pragma once

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

struct Outcome {
    double ms = 0;    // wall time
    double cpuMs = 0; // user + system time of the child, steadier on a busy machine
    long peakKb = 0;  // peak resident memory of the child
    int code = -1;
    std::string err;
};

// Runs a program with its output streams sent to files; returns the wall time.
inline Outcome runProgram(const std::vector<std::string>& argv, const fs::path& dir)
{
    const fs::path errFile = dir / "stderr.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome o;
    o.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    o.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    o.peakKb = usage.ru_maxrss;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::ifstream in(errFile);
    std::getline(in, o.err);
    return o;
}

inline Outcome medianRun(const std::vector<std::string>& argv, const fs::path& dir, int runs)
{
    std::vector<Outcome> all;
    for (int i = 0; i < runs; ++i) {
        all.push_back(runProgram(argv, dir));
        if (all.back().code != 0) return all.back();
    }
    std::sort(all.begin(), all.end(), [](const Outcome& a, const Outcome& b) { return a.ms < b.ms; });
    return all[all.size() / 2];
}

// A deterministic Spanish text: 6,000 paragraphs of 35 to 65 words, about 2 MB.
inline std::string spanishText(int paragraphs)
{
    static const char* words[] = {
        "el", "la", "de", "que", "y", "en", "un", "una", "los", "las", "por", "con", "para", "como",
        "más", "pero", "sus", "también", "fue", "había", "era", "muy", "años", "hasta", "desde",
        "está", "mientras", "todo", "según", "dónde", "corazón", "canción", "niño", "año", "mañana",
        "pequeño", "árbol", "lápiz", "jardín", "camión", "ciudad", "montaña", "río", "océano",
        "música", "película", "teléfono", "ordenador", "biblioteca", "universidad", "información",
        "educación", "pingüino", "cigüeña", "acción", "búsqueda", "útil", "fácil", "difícil",
        "rápido", "después", "además", "aquí", "allí", "quizás", "aún", "sólo", "él", "tú", "mí",
        "historia", "gobierno", "economía", "política", "sociedad", "desarrollo", "proyecto"};
    const std::size_t count = sizeof words / sizeof words[0];
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::string text;
    text.reserve(2200000);
    for (int p = 0; p < paragraphs; ++p) {
        const int n = 35 + static_cast<int>(next() % 31);
        for (int w = 0; w < n; ++w) {
            std::string word = words[next() % count];
            if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            text += word;
            text += w + 1 == n ? "." : (next() % 9 == 0 ? ", " : " ");
        }
        text += '\n';
    }
    return text;
}

} // namespace bench
