#include "cli/Console.h"

#include <string>

#include "core/Product.h"
#include "cli/Reports.h"
#include "cli/Usage.h"
#include "core/Dates.h"

namespace nolvar::cli {
namespace {

void writeAll(std::FILE* out, std::string_view text)
{
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

} // namespace

void printUsage(std::FILE* out)
{
    std::string header(core::productName);
    header += ' ';
    header += core::appVersion();
    header += " - open-source word processor (command-line tool)\n\n";
    writeAll(out, header);
    writeAll(out, usageText());
}

int usageError()
{
    printUsage(stdout);
    return 2;
}

int printError(std::string_view message)
{
    std::string line = "error: ";
    line += validUtf8(message);
    line += '\n';
    writeAll(stderr, line);
    return 1;
}

void printWarning(std::string_view message)
{
    std::string line = "warning: ";
    line += validUtf8(message);
    line += '\n';
    writeAll(stdout, line);
}

void printText(std::string_view text)
{
    writeAll(stdout, validUtf8(text));
}

void printJson(const core::Json& value)
{
    std::string text = value.dump(2);
    text += '\n';
    // Strings that reach a report are valid UTF-8 already; this keeps the output valid JSON
    // even when one slipped through.
    writeAll(stdout, validUtf8(text));
}

} // namespace nolvar::cli
