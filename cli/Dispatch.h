// The spine of a run: arguments in, one handler called, exit code out.
#pragma once

#include <string>
#include <vector>

namespace nolvar::cli {

// Parses and checks the line, applies NOLVAR_CLI_FAULT, then calls exactly one handler.
// `args` starts with the command word (the program path left out).
int dispatchCommand(const std::vector<std::string>& args);

// The process entry's work: the byte arguments (argv[0] skipped) handed to dispatchCommand.
int runWithArgs(int argc, char** argv);

// runWithArgs inside a catch-all: any escaping exception becomes an error line and exit 1.
int runGuarded(int argc, char** argv);

} // namespace nolvar::cli
