/*
 * Builds message texts from fixed wording and the caller's values. Each function returns a string
 * and prints nothing, so the caller decides whether it becomes an error or a warning. Arguments go
 * in as given, apart from a template id, which passes through echoedTemplateId first.
 */
#include "cli/Messages.h"

#include <cstdio>
#include <initializer_list>

#include "templates/Templates.h"

namespace nolvar::cli::messages {

namespace {

// Takes views, so temporary strings made in the braces are fine: they live until the call has
// returned its own copy.
std::string concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

} // namespace

std::string unknownOption(std::string_view option) { return concat({"unknown option '", option, "'"}); }
std::string missingValue(std::string_view option) { return concat({"missing value for ", option}); }
std::string unknownCommand(std::string_view command) { return concat({"unknown command '", command, "'"}); }
std::string optionDoesNotApply(std::string_view option, std::string_view command) {
    return concat({option, " does not apply to ", command});
}
std::string unknownTemplate(std::string_view id) {
    return concat({"unknown template '", templates::echoedTemplateId(id), "' (nolvar-cli templates lists them)"});
}

// The list is fixed text, as is the shorter one in outMustBeDocument, so a new format has to be
// added by hand.
std::string unknownFormat(std::string_view format) {
    return concat({"--format must be one of nolvar, json, docx, txt, html, pdf, png (got '", format, "')"});
}
std::string extensionDoesNotMatchFormat(std::string_view path, std::string_view format) {
    return concat({"the extension of '", path, "' does not match --format ", format});
}
std::string formatNotTellable(std::string_view path) {
    return concat({"cannot tell the format of '", path, "' from its extension; use --format"});
}
std::string outputIsTheInput(std::string_view path) {
    return concat({"the output '", path, "' is the input file itself; choose another name for the output, so that the original is kept"});
}
std::string cannotReadFormat(std::string_view formatName, std::string_view path) {
    return concat({"cannot read ", formatName, " files: '", path, "'"});
}
std::string badPageNumber(std::string_view typed) {
    return concat({"--page must be a positive whole number (got '", typed, "')"});
}
std::string badScale(std::string_view typed) {
    return concat({"--scale must be a number from 0.1 to 10 (got '", typed, "')"});
}

namespace {

// Rounds to a whole number, so 1234.6 gives "1235". The largest finite double has 309 digits
// before the point, which fits the buffer with a sign and the terminator.
std::string wholeNumber(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

} // namespace

// The last figure turns the pixel limit into memory at four bytes a pixel: 50000000 pixels are
// 200000000 bytes, which prints as 191 MiB.
std::string pageImageTooLarge(int pageNumber, double width, double height, int maxSide, double maxPixels) {
    return concat({"could not render page ", std::to_string(pageNumber), ": a ", wholeNumber(width), " x ",
                   wholeNumber(height), " px image is past the limit of ", std::to_string(maxSide),
                   " px a side and ", wholeNumber(maxPixels), " px in all (", wholeNumber(maxPixels * 4 / 1048576),
                   " MiB)"});
}

// The find command uses this to refuse pdf and png, the two formats missing from the list.
std::string outMustBeDocument(std::string_view formatName) {
    return concat({"--out must be a document (nolvar, json, docx, txt or html), not ", formatName});
}
std::string documentProtected(std::string_view mode) {
    return concat({"the document is protected (", mode, "); nothing was replaced"});
}

std::string internalError(std::string_view what) { return concat({"internal error: ", what}); }

} // namespace nolvar::cli::messages
