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

// `env` entries ("NAME=value") are added to a copy of this process's environment, from
// which NOLVAR_CLI_FAULT is removed first; `cwd` empty keeps the current folder.
RunResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 const std::string& cwd = {});

} // namespace nolvar::test
