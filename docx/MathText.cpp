/*
 * Cleans control bytes through the shared helper and trims by a byte set of its own.
 */
#include "docx/MathText.h"

#include "docx/ControlBytes.h"

namespace nolvar::docx {

namespace {

bool isMathTrimByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0' || c == '\v'; }

} // namespace

std::string cleanMathText(std::string_view text) {
    return detail::cleanControlBytes(text, [](std::string_view, std::size_t) -> std::size_t { return 0; });
}

// Only the ends are cut; inner spaces stay, and text made up of trimmed bytes alone gives an empty
// string.
std::string trimMathText(std::string_view text) {
    while (!text.empty() && isMathTrimByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && isMathTrimByte(text.back())) text.remove_suffix(1);
    return std::string(text);
}

} // namespace nolvar::docx
