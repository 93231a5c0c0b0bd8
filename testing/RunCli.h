// Runs the built nolvar-cli binary as a child process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace nolvar::test {

struct RunResult {
    std::string out;
    std::string err;
    int code = -1; // the exit code; 128 + the signal number when the child was killed
};

// The path of the built binary.
const char* cliPath();

// The argument and environment vectors execve takes for running the binary with `args`: this
// process's environment without NOLVAR_CLI_FAULT, then `env`. The pointers point into the
// strings the object holds.
struct CliCommandLine {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};
CliCommandLine cliCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// `env` entries ("NAME=value") are added to a copy of this process's environment, from
// which NOLVAR_CLI_FAULT is removed first; `cwd` empty keeps the current folder.
RunResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 const std::string& cwd = {});

// One run and what it must print on each stream and exit with, compared byte for byte.
struct ExpectedRun {
    std::vector<std::string> args;
    std::string out;
    std::string err = {};
    int code = 0;
};

// A run refused with `err` on standard error, nothing on standard output, and exit code 1.
ExpectedRun refusedRun(std::vector<std::string> args, std::string err);

// Runs each case in `cwd` with `env` (as runCli) and checks all three; failures name the arguments.
void expectRuns(const std::vector<ExpectedRun>& cases, const std::string& cwd = {},
                const std::vector<std::string>& env = {});

} // namespace nolvar::test
