// The tool's streams: reports, warnings and the usage text go to standard output, error lines
// to standard error. Every text printed here is made valid UTF-8 first, so file names with
// stray bytes cannot break a console or a --json reader; text reports and messages also show
// the control characters a document brings along (an escape sequence in a style name) as
// U+FFFD, so that no file can steer the terminal.
#pragma once

#include <cstdio>
#include <string_view>

#include "core/Json.h"

namespace nolvar::cli {

// The header line, an empty line and the usage text.
void printUsage(std::FILE* out);

// Prints the usage on standard output; returns the usage exit code 2.
int usageError();

// "error: <message>\n" on standard error; returns the error exit code 1.
int printError(std::string_view message);

// "warning: <message>\n" on standard output, or on the stream given (standard error keeps a
// --json report alone on standard output), handed to the reader at once, also through a pipe.
void printWarning(std::string_view message, std::FILE* out = stdout);

// Text as it is on standard output (the caller supplies the line ends).
void printText(std::string_view text);

// A value from a document, or a path as typed, put inside one line of a text report: its line
// feeds are shown as U+FFFD, like the other control characters, so that the value cannot end
// its line and make up the next one for a reader that takes the report line by line. Error and
// warning lines do this to their whole message.
std::string oneLine(std::string_view value);

// The value with an indent of 2 and a newline on standard output.
void printJson(const core::Json& value);

} // namespace nolvar::cli
