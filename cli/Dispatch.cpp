#include "cli/Dispatch.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string_view>

#include <juce_core/juce_core.h>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/OptionRules.h"
#include "core/Product.h"
#include "core/Dates.h"
#include "core/WorkBudget.h"
#include "docx/DocxCodec.h"

namespace nolvar::cli {
namespace {

using Handler = int (*)(const CliArgs&);

struct CommandRow {
    std::string_view name;
    Handler handler;
};

// Exact, case-sensitive names, in lookup order.
constexpr CommandRow commandRows[] = {
    {"info", cmdInfo},   {"convert", cmdConvert}, {"new", cmdNew},
    {"templates", cmdTemplates},
    {"stats", cmdStats}, {"spell", cmdSpell},     {"find", cmdFind},
    {"pages", cmdPages}, {"fonts", cmdFonts},
};

// Lets tests reach the top-level handlers of a real run without breaking anything real.
void injectFaultIfAsked()
{
    const juce::String fault = juce::SystemStats::getEnvironmentVariable("NOLVAR_CLI_FAULT", {});
    if (fault == "bad_alloc") throw std::bad_alloc();
    if (fault == "exception") throw std::runtime_error("injected failure");
}

// A number of bytes from the environment when it is below `own`, else `own`: a test may only
// make a command smaller.
std::uint64_t loweredByEnvironment(const char* name, std::uint64_t own)
{
    const long long bytes = juce::SystemStats::getEnvironmentVariable(name, {}).getLargeIntValue();
    if (bytes <= 0 || static_cast<std::uint64_t>(bytes) >= own) return own;
    return static_cast<std::uint64_t>(bytes);
}

// Lets tests reach each step's refusal with a small document: a smaller work budget than the
// command's own.
std::uint64_t workBudgetForCommand()
{
    return loweredByEnvironment("NOLVAR_CLI_WORK_BUDGET", core::kWorkBudgetBytes);
}

// Lets tests hold a small document to the resident backstop at a small scale: a lower ceiling
// than the command's own.
std::uint64_t residentCeilingForCommand()
{
    return loweredByEnvironment("NOLVAR_CLI_RESIDENT_CEILING", core::kResidentCeilingBytes);
}

// Lets tests set the memory a run measured beside what its charges stood for: the highest
// tally of the work budget, in bytes, on a line of standard error.
void reportWorkIfAsked()
{
    if (juce::SystemStats::getEnvironmentVariable("NOLVAR_CLI_WORK_REPORT", {}).isEmpty()) return;
    std::fprintf(stderr, "work charged at most: %llu\n", static_cast<unsigned long long>(core::workPeak()));
}

int writeStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 1;
}

} // namespace

int dispatchCommand(const std::vector<std::string>& args)
{
    if (args.empty()) return usageError();

    const CliArgs parsed = parseArgs(args);
    if (!parsed.error.empty()) return printError(parsed.error);

    if (parsed.command == "--version" || parsed.command == "-v") {
        std::string line(core::productName);
        line += ' ';
        line += core::appVersion();
        line += '\n';
        printText(line);
        return 0;
    }
    if (parsed.command == "--help" || parsed.command == "-h" || parsed.command == "help") {
        printUsage(stdout);
        return 0;
    }

    const std::string misplaced = checkOptionsApply(parsed);
    if (!misplaced.empty()) return printError(misplaced);

    // After the option check and before any command, so even an unknown command can be used.
    injectFaultIfAsked();

    // Each command has the whole work budget to itself.
    const core::WorkScope budget(workBudgetForCommand(), residentCeilingForCommand());
    for (const CommandRow& row : commandRows) {
        if (parsed.command != row.name) continue;
        const int code = row.handler(parsed);
        reportWorkIfAsked();
        return code;
    }

    printError(messages::unknownCommand(parsed.command));
    return usageError();
}

int runWithArgs(int argc, char** argv)
{
    docx::installDocxCodec();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return dispatchCommand(args);
}

int runGuarded(int argc, char** argv)
{
    int code = 1;
    try {
        code = runWithArgs(argc, argv);
    } catch (const core::WorkBudgetExceeded& refused) {
        return printError(refused.what());
    } catch (const std::bad_alloc&) {
        return writeStderr(messages::kOutOfMemoryLine);
    } catch (const std::exception& e) {
        return printError(messages::internalError(e.what()));
    } catch (...) {
        return writeStderr(messages::kInternalErrorLine);
    }
    // A report that never reached its reader is not a success: standard output is flushed
    // here so that a full disk or a closed stream shows in the exit code.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (code == 0) {
            writeStderr(messages::kStdoutFailedLine);
            code = 1;
        }
    }
    return code;
}

} // namespace nolvar::cli
