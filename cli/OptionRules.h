// Which options exist, which command accepts which, and the checks of --page and --scale.
// Every check returns an English message, empty when the line passes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "cli/Args.h"
#include "cli/OutputFormat.h"

namespace nolvar::cli {

// Option name -> whether it takes a value. Built once.
const std::map<std::string, bool, std::less<>>& optionTable();

// Command word -> the options it accepts. Built once.
const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& commandOptionTable();

// The smallest given option (byte order) that the command does not accept, as a message.
// Commands outside the table (unknown, empty, --version, --help) pass.
std::string checkOptionsApply(const CliArgs& args);

// 1 to 9 ASCII digits with a value above 0.
std::optional<int> parsePageNumber(std::string_view text);

// A whole-text decimal or hexadecimal floating number from 0.1 to 10.
std::optional<double> parseScale(std::string_view text);

// Validates --page and --scale for an output of the given format; on success the out-values
// hold the options that were given and stay empty for the others.
std::string checkPageAndScale(const CliArgs& args, OutputFormat format, std::optional<int>& page,
                              std::optional<double>& scale);

} // namespace nolvar::cli
