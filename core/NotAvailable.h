// The one refusal of a feature whose module is not built into the program yet. Every seam
// stub and every command waiting on one says it with these words.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::core {

// `what` + " is not available yet".
std::string notAvailableYet(std::string_view what);

} // namespace nolvar::core
