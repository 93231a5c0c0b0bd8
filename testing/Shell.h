// Running the independent readers and encoders (python3, ImageMagick, unzip, …) from tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nolvar::test {

// The command's standard output (its standard error is not captured).
std::string commandOutput(const std::string& command);
// Runs the command through the shell; fails the current test (and returns false) when it
// exits non-zero.
bool runShell(const std::string& command);
// Runs the command through the shell: its exit code (-1 when it did not exit), with standard
// output and standard error together in `output` when asked.
int shellStatus(const std::string& command, std::string* output = nullptr);
// Whether the program is on the PATH.
bool haveTool(const std::string& name);
// The path in single quotes for a shell command line.
std::string shellQuote(const std::filesystem::path& p);
// The lines of a program's output without their line feeds (a last line may lack one).
std::vector<std::string> outputLines(const std::string& text);

} // namespace nolvar::test
