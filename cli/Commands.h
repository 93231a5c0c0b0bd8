// The command handlers. Each takes the parsed line (whose options already passed
// checkOptionsApply) and returns the exit code: 0 success, 1 error, 2 usage. Handlers check
// their positional count first and print the usage for a wrong one.
#pragma once

#include "cli/Args.h"

namespace nolvar::cli {

int cmdInfo(const CliArgs& args);
int cmdConvert(const CliArgs& args);
int cmdNew(const CliArgs& args);
int cmdTemplates(const CliArgs& args);
int cmdStats(const CliArgs& args);
int cmdSpell(const CliArgs& args);
int cmdFind(const CliArgs& args);
int cmdPages(const CliArgs& args);
int cmdFonts(const CliArgs& args);

} // namespace nolvar::cli
