#include "core/NotAvailable.h"

namespace nolvar::core {

std::string notAvailableYet(std::string_view what) { return std::string(what) + " is not available yet"; }

} // namespace nolvar::core
