#include "cli/Console.h"

#include <string>

#include "core/Product.h"
#include "cli/Reports.h"
#include "cli/StandardStreams.h"
#include "cli/Usage.h"
#include "core/Dates.h"

namespace nolvar::cli {
namespace {

void writeAll(std::FILE* out, std::string_view text)
{
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

// Valid UTF-8 in which the control characters a document or a file name brought along (an
// escape sequence in a style name, a NUL, a carriage return that would overwrite the line) are
// shown as U+FFFD: printed as they are, they would steer the terminal. The tool's own line
// ends and tabs stay. A JSON report escapes its strings and needs none of this.
std::string consoleText(std::string_view text)
{
    std::string repaired = validUtf8(text);
    std::string out;
    out.reserve(repaired.size());
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        const auto c = static_cast<unsigned char>(repaired[i]);
        const bool c0 = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < repaired.size() && static_cast<unsigned char>(repaired[i + 1]) <= 0x9F;
        if (!c0 && !c1) {
            out += repaired[i];
            continue;
        }
        out += "\uFFFD";
        if (c1) ++i;
    }
    return out;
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

std::string oneLine(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\n') out += "\uFFFD";
        else out += c;
    }
    return out;
}

int printError(std::string_view message)
{
    std::string line = "error: ";
    line += consoleText(oneLine(message));
    line += '\n';
    writeAll(stderr, line);
    return 1;
}

void printWarning(std::string_view message, std::FILE* out)
{
    std::string line = "warning: ";
    line += consoleText(oneLine(message));
    line += '\n';
    writeAll(out, line);
    // A warning is news while the work goes on (the fonts a long PDF is drawn with): it reaches
    // a pipe now, and what was printed before it goes with it, in order.
    flushNow(out);
}

void printText(std::string_view text)
{
    writeAll(stdout, consoleText(text));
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
