// Running one program of a benchmark: wall time, the child's CPU time, its exit code, its
// standard output (when asked for) and the first line of its standard error.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nolvar::bench {

struct Outcome {
    double ms = 0;    // wall time
    double cpuMs = 0; // user + system time of the child, steadier on a busy machine
    long peakKiB = 0; // the child's peak resident memory
    int code = -1;
    std::string out;  // standard output, when captured
    std::string err;  // the first line of standard error
};

// Runs the program in `dir`; its standard output goes to /dev/null unless `captureOut`.
inline Outcome runProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                          bool captureOut = false)
{
    const std::filesystem::path outFile = dir / "stdout.txt";
    const std::filesystem::path errFile = dir / "stderr.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = captureOut ? open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : open("/dev/null", O_WRONLY);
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
    o.peakKiB = usage.ru_maxrss;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (captureOut) {
        std::ifstream in(outFile);
        std::stringstream buffer;
        buffer << in.rdbuf();
        o.out = buffer.str();
    }
    std::ifstream err(errFile);
    std::getline(err, o.err);
    return o;
}

// The run with the median wall time of `runs`; the first failing run is returned as it is.
// The run with the median wall time.
inline Outcome medianOf(std::vector<Outcome> all)
{
    std::sort(all.begin(), all.end(), [](const Outcome& a, const Outcome& b) { return a.ms < b.ms; });
    return all[all.size() / 2];
}

inline Outcome medianRun(const std::vector<std::string>& argv, const std::filesystem::path& dir, int runs)
{
    std::vector<Outcome> all;
    for (int i = 0; i < runs; ++i) {
        all.push_back(runProgram(argv, dir));
        if (all.back().code != 0) return all.back();
    }
    return medianOf(std::move(all));
}

} // namespace nolvar::bench
