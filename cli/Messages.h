// What the command line says about its own use, in English: errors in the words typed (options,
// commands, output paths), the find command's warnings and the last-resort errors of a run.
// Texts about the document itself come from io/Messages.h (in Spanish) and are passed through
// unchanged. A word the user typed goes in where a function takes it, already made valid UTF-8
// by the caller. cli/tests/MessagesTest.cpp pins every text.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::cli::messages {

// --- Words on the command line -------------------------------------------------------------

std::string unknownOption(std::string_view option);
std::string missingValue(std::string_view option);
std::string unknownCommand(std::string_view command);
std::string optionDoesNotApply(std::string_view option, std::string_view command);
std::string unknownTemplate(std::string_view id);

// --- Output paths and formats --------------------------------------------------------------

std::string unknownFormat(std::string_view format);
std::string extensionDoesNotMatchFormat(std::string_view path, std::string_view format);
std::string formatNotTellable(std::string_view path);
// The output leads to the input file, and writing it would replace the original with less.
std::string outputIsTheInput(std::string_view path);
// `formatName` as the format table names it ("pdf", "png", "html").
std::string cannotReadFormat(std::string_view formatName, std::string_view path);
std::string badPageNumber(std::string_view typed);
inline constexpr std::string_view kPageOnlyForPages = "--page applies only to pdf and png output";
std::string badScale(std::string_view typed);
inline constexpr std::string_view kScaleOnlyForPng = "--scale applies only to png output";

// --- Page images ---------------------------------------------------------------------------

// The page image asked for (width x height pixels) is past the ceiling of `maxSide` pixels a
// side and `maxPixels` pixels in all.
std::string pageImageTooLarge(int pageNumber, double width, double height, int maxSide, double maxPixels);

// --- find ----------------------------------------------------------------------------------

inline constexpr std::string_view kEmptySearch = "the search text is empty";
inline constexpr std::string_view kReplaceNeedsOut = "--replace needs --out <file>";
inline constexpr std::string_view kOutOnlyWithReplace = "--out applies only with --replace";
inline constexpr std::string_view kFormatOnlyWithReplace = "--format applies only with --replace --out";
std::string outMustBeDocument(std::string_view formatName);
inline constexpr std::string_view kSearchIncomplete =
    "the pattern is too complex; some paragraphs were not searched to the end";
std::string documentProtected(std::string_view mode);

// --- The run itself ------------------------------------------------------------------------

std::string internalError(std::string_view what);
// Whole lines for standard error, written where even building a text may fail.
inline constexpr std::string_view kOutOfMemoryLine = "error: out of memory\n";
inline constexpr std::string_view kInternalErrorLine = "error: internal error\n";
inline constexpr std::string_view kStdoutFailedLine = "error: could not write to standard output\n";

} // namespace nolvar::cli::messages
