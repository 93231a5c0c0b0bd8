// The parsed command line and the parser that builds it. Parsing never fails outright: the
// first problem is kept in CliArgs::error and the rest of the line is still read.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nolvar::cli {

struct CliArgs {
    // The command word; "--version" or "--help" when one of them came before any command word.
    std::string command;
    // Non-option words after the command, in order.
    std::vector<std::string> positionals;
    // Every known option named on the line, once each, in byte order.
    std::set<std::string> givenOptions;
    bool json = false;
    bool noLayout = false;
    std::optional<std::string> format;
    std::optional<std::string> page;  // validated later by checkPageAndScale
    std::optional<std::string> scale; // validated later by checkPageAndScale
    std::optional<std::string> templateId;
    std::optional<std::string> text;
    std::optional<std::string> replace;
    std::optional<std::string> out;
    std::optional<std::string> search;
    bool matchCase = false;
    bool wholeWord = false;
    bool ignoreAccents = false;
    bool regex = false;
    bool wildcards = false;
    // The first parse error; empty when parsing succeeded.
    std::string error;
};

// Arguments are the bytes as typed, command word first (the program path left out). Values are
// kept verbatim; messages built here quote the words as valid UTF-8.
CliArgs parseArgs(const std::vector<std::string>& args);

} // namespace nolvar::cli
