// The product's own name, printed in the version line and the usage header. Header-only so
// that writers which stamp files with it need no link dependency on the command line.
#pragma once

#include <string_view>

namespace nolvar::cli {

inline constexpr std::string_view productName = "Nolvar";

} // namespace nolvar::cli
