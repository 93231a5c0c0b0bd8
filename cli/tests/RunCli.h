// Runs the built nolvar-cli binary as a child process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace nolvar::cli::test {

struct RunResult {
    std::string out;
    std::string err;
    int code = -1; // the exit code; 128 + the signal number when the child was killed
};

// `env` entries ("NAME=value") are added to a copy of this process's environment, from
// which NOLVAR_CLI_FAULT is removed first; `cwd` empty keeps the current folder.
RunResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 const std::string& cwd = {});

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace nolvar::cli::test
