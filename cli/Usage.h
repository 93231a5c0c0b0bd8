// The usage text printed by --help, after usage errors and with no arguments.
#pragma once

#include <string_view>

namespace nolvar::cli {

// All ASCII, every line ending in "\n".
std::string_view usageText();

} // namespace nolvar::cli
