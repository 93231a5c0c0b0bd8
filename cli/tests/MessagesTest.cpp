#include "cli/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::cli {
namespace {

// Every text the command line gives about its own use, byte for byte.
TEST(CliMessages, ExactTexts) {
    struct Row { std::string text; const char* expected; };
    const std::vector<Row> rows = {
        {messages::unknownOption("--pages"), "unknown option '--pages'"},
        {messages::missingValue("--out"), "missing value for --out"},
        {messages::unknownCommand("conver"), "unknown command 'conver'"},
        {messages::optionDoesNotApply("--json", "convert"), "--json does not apply to convert"},
        {messages::unknownTemplate("cv"), "unknown template 'cv' (nolvar-cli templates lists them)"},
        {messages::unknownFormat("odt"), "--format must be one of nolvar, json, docx, txt, html, pdf, png (got 'odt')"},
        {messages::extensionDoesNotMatchFormat("a.txt", "html"), "the extension of 'a.txt' does not match --format html"},
        {messages::formatNotTellable("a.xyz"), "cannot tell the format of 'a.xyz' from its extension; use --format"},
        {messages::outputIsTheInput("x.docx"),
         "the output 'x.docx' is the input file itself; choose another name for the output, so that the original is "
         "kept"},
        {messages::cannotReadFormat("pdf", "a.pdf"), "cannot read pdf files: 'a.pdf'"},
        {messages::badPageNumber("0"), "--page must be a positive whole number (got '0')"},
        {std::string(messages::kPageOnlyForPages), "--page applies only to pdf and png output"},
        {messages::badScale("11"), "--scale must be a number from 0.1 to 10 (got '11')"},
        {std::string(messages::kScaleOnlyForPng), "--scale applies only to png output"},
        {messages::pageImageTooLarge(1, 64880, 16220, 65535, 134217728.0),
         "could not render page 1: a 64880 x 16220 px image is past the limit of 65535 px a side and 134217728 px "
         "in all (512 MiB)"},
        {std::string(messages::kEmptySearch), "the search text is empty"},
        {std::string(messages::kReplaceNeedsOut), "--replace needs --out <file>"},
        {std::string(messages::kOutOnlyWithReplace), "--out applies only with --replace"},
        {std::string(messages::kFormatOnlyWithReplace), "--format applies only with --replace --out"},
        {messages::outMustBeDocument("png"), "--out must be a document (nolvar, json, docx, txt or html), not png"},
        {std::string(messages::kSearchIncomplete),
         "the pattern is too complex; some paragraphs were not searched to the end"},
        {messages::documentProtected("readOnly"), "the document is protected (readOnly); nothing was replaced"},
        {messages::internalError("boom"), "internal error: boom"},
        {std::string(messages::kOutOfMemoryLine), "error: out of memory\n"},
        {std::string(messages::kInternalErrorLine), "error: internal error\n"},
        {std::string(messages::kStdoutFailedLine), "error: could not write to standard output\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, row.expected);
}

} // namespace
} // namespace nolvar::cli
