#include "core/Product.h"

namespace nolvar::core {

std::string_view appVersion() noexcept { return NOLVAR_VERSION; }

} // namespace nolvar::core
