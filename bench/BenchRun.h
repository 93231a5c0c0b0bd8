// Running one program of a benchmark: wall time, the child's CPU time, its peak memory, its exit
// code, its standard output (when asked for) and the first line of its standard error.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nolvar::bench {

// The high-water mark of a live process's own memory (VmHWM), or -1.
inline long highWaterKiB(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    std::FILE* status = std::fopen(path, "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

struct Outcome {
    double ms = 0;    // wall time
    double cpuMs = 0; // user + system time of the child, steadier on a busy machine
    long peakKiB = 0; // the largest peak resident memory of the child and the processes it started
    int code = -1;
    std::string out;  // standard output, when captured
    std::string err;  // the first line of standard error
};

// Runs the program in `dir`; its standard output goes to /dev/null unless `captureOut`.
//
// The peak memory is not wait4's: a forked child's count starts at the benchmark's own size (a
// 300 MiB benchmark makes /bin/true report 300 MiB), and exec keeps that figure. Instead the
// child runs traced, and each process of it (the program and whatever it starts, such as
// LibreOffice's soffice.bin) stops once at its exit, while its memory is still there, for its
// own high-water mark to be read; the largest is the figure.
inline Outcome runProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                          bool captureOut = false)
{
    const std::filesystem::path outFile = dir / "stdout.txt";
    const std::filesystem::path errFile = dir / "stderr.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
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
    Outcome o;
    bool optionsSet = false;
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t who = wait4(-1, &status, __WALL, &usage);
        if (who < 0) break; // no traced process is left
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (who != pid) continue;
            o.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            o.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        const int signal = WSTOPSIG(status);
        const int event = status >> 16;
        int forward = 0;
        if (who == pid && !optionsSet) {
            // The stop after exec: from here on, follow the processes it starts and stop each at its exit.
            optionsSet = true;
            ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                   PTRACE_O_TRACEEXIT | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE |
                       PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
        } else if (event == PTRACE_EVENT_EXIT) {
            o.peakKiB = std::max(o.peakKiB, highWaterKiB(who));
        } else if (event == 0 && signal != SIGTRAP && signal != SIGSTOP) {
            forward = signal; // a signal of the program's own, delivered as it would be untraced
        }
        ptrace(PTRACE_CONT, who, nullptr, reinterpret_cast<void*>(static_cast<long>(forward)));
    }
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

// The run with the median wall time.
inline Outcome medianOf(std::vector<Outcome> all)
{
    std::sort(all.begin(), all.end(), [](const Outcome& a, const Outcome& b) { return a.ms < b.ms; });
    return all[all.size() / 2];
}

// The run with the median wall time of `runs`; the first failing run is returned as it is.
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
