// The binary's entry and dispatch, checked byte for byte on both streams and the exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "testing/RunCli.h"
#include "testing/Shell.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

// Holds the expected help text for the whole test program. The function-local static reads
// usage.txt from NOLVAR_TEST_DATA on the first call only, and the returned reference stays valid
// for later calls, so cases can copy from it freely.
const std::string& usage()
{
    static const std::string text = readFile(std::string(NOLVAR_TEST_DATA) + "/usage.txt");
    return text;
}

// One invocation and everything it must produce. The cases fill it by position, and neighbouring
// fields share a type (args and env, out and err), so swapping two of them still compiles and only
// shows up as a failing comparison.
struct RunCase {
    const char* label;
    std::vector<std::string> args;
    // Entries are whole NAME=value strings, as in "NOLVAR_CLI_FAULT=exception"; an empty list adds
    // nothing to the run.
    std::vector<std::string> env;
    std::string out;
    std::string err;
    int code;
};

// Uses EXPECT rather than ASSERT so that one run reports a wrong stream and a wrong exit code
// together, and a failing case does not stop the ones after it. The label is the only thing that
// tells the cases of a table apart in the log.
void expectRun(const RunCase& c, const std::string& cwd = {})
{
    const RunResult r = runCli(c.args, c.env, cwd);
    EXPECT_EQ(r.out, c.out) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
    EXPECT_EQ(r.code, c.code) << c.label;
}

// The other tests compare the binary with usage.txt, so this one pins the start of that file
// itself without running the binary. The version stands here, in the file and in the --version
// cases, and all of them must change together.
TEST(CliRun, UsageTextIsTheDocumentedOne)
{
    const std::string header = "Nolvar 2.1.18 - open-source word processor (command-line tool)\n\n";
    // substr shortens its length to what is there, so a file shorter than the header fails the
    // comparison instead of throwing.
    EXPECT_EQ(usage().substr(0, header.size()), header);
}

// The cases fix an order of precedence: errors in parsing the options come first, then --version
// and help, then the command lookup. Unknown options are reported in command-line order (--b
// before --a), but options that do not apply are reported in sorted order: --text, --format,
// --page yields --format. Usage on standard output goes with exit code 2 unless help was asked
// for, and a lone error message with 1. A stray byte such as \xff comes back as EF BF BD, the
// UTF-8 form of U+FFFD.
TEST(CliRun, EntryAndDispatch)
{
    // Options alone and a bare -- both leave an empty command name, which is reported as unknown;
    // a run with no arguments at all prints the same usage with no error line.
    const std::string unknownEmpty = "error: unknown command ''\n";
    const std::vector<RunCase> cases = {
        {"no arguments", {}, {}, usage(), "", 2},
        {"--version", {"--version"}, {}, "Nolvar 2.1.18\n", "", 0},
        {"-v", {"-v"}, {}, "Nolvar 2.1.18\n", "", 0},
        {"--version after options", {"--json", "--version"}, {}, "Nolvar 2.1.18\n", "", 0},
        {"--version after --", {"--", "--version"}, {}, "Nolvar 2.1.18\n", "", 0},
        {"-v with extra words", {"-v", "x", "y"}, {}, "Nolvar 2.1.18\n", "", 0},
        {"--help", {"--help"}, {}, usage(), "", 0},
        {"-h", {"-h"}, {}, usage(), "", 0},
        {"help", {"help"}, {}, usage(), "", 0},
        {"parse error beats --version", {"--version", "--bogus"}, {}, "", "error: unknown option '--bogus'\n", 1},
        {"--version after a command", {"info", "--version"}, {}, "", "error: unknown option '--version'\n", 1},
        {"only the first unknown option", {"--b", "--a"}, {}, "", "error: unknown option '--b'\n", 1},
        {"unknown option with stray bytes", {"stats", "--x\xff"}, {}, "", "error: unknown option '--x\xEF\xBF\xBD'\n", 1},
        {"missing value", {"convert", "a.txt", "--format"}, {}, "", "error: missing value for --format\n", 1},
        {"empty command", {"--json"}, {}, usage(), unknownEmpty, 2},
        {"nothing after --", {"--"}, {}, usage(), unknownEmpty, 2},
        {"command in another case", {"Info", "a"}, {}, usage(), "error: unknown command 'Info'\n", 2},
        {"unknown command with stray bytes", {"b\xe9"}, {}, usage(), "error: unknown command 'b\xEF\xBF\xBD'\n", 2},
        {"option that does not apply", {"info", "f", "--search", "q"}, {}, "", "error: --search does not apply to info\n", 1},
        {"smallest option reported", {"stats", "f", "--text", "t", "--format", "x", "--page", "1"}, {}, "",
         "error: --format does not apply to stats\n", 1},
        {"--json on convert", {"convert", "a", "b", "--json"}, {}, "", "error: --json does not apply to convert\n", 1},
        {"a value that looks like an option", {"convert", "a", "b.txt", "--format", "--json"}, {}, "",
         "error: --format must be one of nolvar, json, docx, txt, html, pdf, png (got '--json')\n", 1},
    };
    for (const RunCase& c : cases) expectRun(c);
}

// Together the cases locate the point where the variable is read: after --version, help and the
// check of which options apply, but before the command lookup, the positional count and the
// opening of the input. So "bogus" ends in out of memory rather than unknown command. Values must
// match exactly: another case, a trailing space or an empty value leaves convert to its ordinary
// count error, usage and 2.
TEST(CliRun, FaultInjection)
{
    const std::string injected = "error: internal error: injected failure\n";
    const std::vector<RunCase> cases = {
        {"exception before the file is opened", {"stats", "does-not-exist.txt"}, {"NOLVAR_CLI_FAULT=exception"}, "",
         injected, 1},
        {"bad_alloc before the command lookup", {"bogus"}, {"NOLVAR_CLI_FAULT=bad_alloc"}, "",
         "error: out of memory\n", 1},
        {"after a positional-count error would be", {"convert"}, {"NOLVAR_CLI_FAULT=exception"}, "", injected, 1},
        {"not read when the option check fails", {"info", "f", "--search", "q"}, {"NOLVAR_CLI_FAULT=exception"}, "",
         "error: --search does not apply to info\n", 1},
        {"not read for --version", {"--version"}, {"NOLVAR_CLI_FAULT=bad_alloc"}, "Nolvar 2.1.18\n", "", 0},
        {"not read for help", {"help"}, {"NOLVAR_CLI_FAULT=exception"}, usage(), "", 0},
        {"case-sensitive value", {"convert"}, {"NOLVAR_CLI_FAULT=Exception"}, usage(), "", 2},
        {"other values do nothing", {"convert"}, {"NOLVAR_CLI_FAULT=bad_alloc "}, usage(), "", 2},
        {"empty value does nothing", {"convert"}, {"NOLVAR_CLI_FAULT="}, usage(), "", 2},
    };
    for (const RunCase& c : cases) expectRun(c);
}

// A wrong count prints usage on standard output and exits with 2, but unlike an unknown command
// leaves standard error empty.
TEST(CliRun, PositionalCounts)
{
    const std::vector<std::vector<std::string>> wrong = {
        {"info"},           {"info", "a", "b"},     {"convert", "a"},      {"convert", "a", "b", "c"},
        {"new"},            {"new", "a", "b"},      {"templates", "x"},    {"stats"},
        {"stats", "a", "b"}, {"spell"},             {"find", "f"},         {"find", "f", "t", "x"},
        {"pages"},          {"pages", "a", "b"},    {"fonts", "x"},
    };
    for (const auto& args : wrong) {
        const RunResult r = runCli(args);
        // args.size() includes the command name, so "info 3" means two positionals. Name and size
        // together identify each row, which has no label of its own.
        EXPECT_EQ(r.out, usage()) << args[0] << " " << args.size();
        EXPECT_EQ(r.err, "") << args[0] << " " << args.size();
        EXPECT_EQ(r.code, 2) << args[0] << " " << args.size();
    }
}

// A value is judged before its use: page "x" for a text output gives the malformed-number message,
// while a valid page 1 for a Word output gives the one about pdf and png. The scale must be a
// number to its last character, so "2 " is refused, and 0.09 lies just under the lower limit of
// 0.1.
TEST(CliRun, PageAndScaleAreCheckedBeforeTheInput)
{
    // The input does not exist: every message here comes before it would be opened.
    const std::vector<RunCase> cases = {
        {"page on a Word output", {"convert", "missing.txt", "out.docx", "--page", "1"}, {}, "",
         "error: --page applies only to pdf and png output\n", 1},
        {"page zero", {"convert", "missing.txt", "out.pdf", "--page", "0"}, {}, "",
         "error: --page must be a positive whole number (got '0')\n", 1},
        {"ten-digit page", {"convert", "missing.txt", "out.png", "--page", "1234567890"}, {}, "",
         "error: --page must be a positive whole number (got '1234567890')\n", 1},
        {"scale too small", {"convert", "missing.txt", "out.png", "--scale", "0.09"}, {}, "",
         "error: --scale must be a number from 0.1 to 10 (got '0.09')\n", 1},
        {"scale with a trailing space", {"convert", "missing.txt", "out.png", "--scale", "2 "}, {}, "",
         "error: --scale must be a number from 0.1 to 10 (got '2 ')\n", 1},
        {"scale on a PDF", {"convert", "missing.txt", "out.pdf", "--scale", "2"}, {}, "",
         "error: --scale applies only to png output\n", 1},
        {"malformed page wins over the format", {"convert", "missing.txt", "out.txt", "--page", "x"}, {}, "",
         "error: --page must be a positive whole number (got 'x')\n", 1},
        {"new checks them too", {"new", "out.json", "--scale", "3"}, {}, "",
         "error: --scale applies only to png output\n", 1},
    };
    for (const RunCase& c : cases) expectRun(c);
}

// These are errors in how options combine, so they exit with 1 and print no usage. The last two
// cases differ in kind: o.pdf has a known format that find cannot write, while o has no extension
// to tell a format from.
TEST(CliRun, FindChecksItsOptionsBeforeTheInput)
{
    const std::vector<RunCase> cases = {
        {"empty search text", {"find", "missing.txt", ""}, {}, "", "error: the search text is empty\n", 1},
        {"replace without out", {"find", "missing.txt", "a", "--replace", "b"}, {}, "",
         "error: --replace needs --out <file>\n", 1},
        {"out without replace", {"find", "missing.txt", "a", "--out", "o.txt"}, {}, "",
         "error: --out applies only with --replace\n", 1},
        {"format without replace", {"find", "missing.txt", "a", "--format", "txt"}, {}, "",
         "error: --format applies only with --replace --out\n", 1},
        {"page output refused", {"find", "missing.txt", "a", "--replace", "b", "--out", "o.pdf"}, {}, "",
         "error: --out must be a document (nolvar, json, docx, txt or html), not PDF\n", 1},
        {"bad out target", {"find", "missing.txt", "a", "--replace", "b", "--out", "o"}, {}, "",
         "error: cannot tell the format of 'o' from its extension; use --format\n", 1},
    };
    for (const RunCase& c : cases) expectRun(c);
}

// Every write to /dev/full fails for lack of space. Since --help otherwise exits with 0, the 1
// expected here can only come from noticing the failed write.
TEST(CliRun, StandardOutputFailureIsAnError)
{
    // A report that could not be written must not end in success.
    const std::string command = std::string(NOLVAR_CLI_PATH) + " --help > /dev/full 2>/dev/null";
    // std::system returns a wait status, not the exit code, and WEXITSTATUS means something only
    // after a normal exit, hence the ASSERT between them.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// The system gives a newly opened file the lowest free descriptor, so with standard output closed
// the next one opened would become number 1.
TEST(CliRun, ClosedStandardStreamsNeitherHangNorPassForSuccess)
{
    // A caller may start the tool with a standard stream closed. Whatever the program opens
    // next (the toolkit's internal socket, an output file) must not take the stream's number:
    // a report written into that socket fills it and blocks for ever, and one that vanishes
    // there ends in success.
    ScratchFolder folder;
    std::string text;
    // Gives the search for "e" 6,000 matches, which makes the report long.
    for (int i = 0; i < 6000; ++i) text += "e ";
    writeFile(folder / "many.txt", text + "\n");
    // Paths are quoted once here for the command itself; the whole command is quoted again when it
    // is passed to sh -c.
    const std::string cli = shellQuote(NOLVAR_CLI_PATH);
    const std::string in = shellQuote(folder / "many.txt");
    struct Case {
        const char* label;
        std::string command;
        int code;
    };
    // >&- closes the descriptor, whereas >/dev/null leaves a valid one that discards. Only a lost
    // report turns success into 1: closed standard input does no harm, and a failing info keeps
    // its 1 even when its message has nowhere to go.
    const std::vector<Case> cases = {
        {"a long report with standard output closed", cli + " find " + in + " e >&- 2>/dev/null", 1},
        {"a short report with standard output closed", cli + " --version >&- 2>/dev/null", 1},
        {"every stream closed", cli + " --version <&- >&- 2>&-", 1},
        {"standard input closed", cli + " --version <&- >/dev/null", 0},
        {"an error with standard error closed", cli + " info " + shellQuote(folder / "none.txt") + " 2>&-", 1},
    };
    for (const Case& c : cases) {
        // timeout(1) ends a run that hangs, with 124.
        EXPECT_EQ(shellStatus("timeout 30 sh -c " + shellQuote(c.command)), c.code) << c.label;
    }

    // With every stream closed, a conversion still writes exactly the document it writes
    // otherwise.
    const std::string closed = shellQuote(folder / "closed.txt");
    const std::string open = shellQuote(folder / "open.txt");
    // The exit code is 1 because standard output is closed, even though the document must be
    // complete; the run below differs in having a standard output and ends with 0.
    EXPECT_EQ(shellStatus("timeout 30 sh -c " + shellQuote(cli + " convert " + in + " " + closed + " <&- >&- 2>&-")), 1);
    EXPECT_EQ(shellStatus(cli + " convert " + in + " " + open + " >/dev/null"), 0);
    EXPECT_EQ(readFile(folder / "closed.txt"), readFile(folder / "open.txt"));
    // Two empty results would also compare equal, so this keeps the comparison above meaningful.
    EXPECT_FALSE(readFile(folder / "open.txt").empty());
}

} // namespace
