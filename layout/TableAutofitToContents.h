// Whether a table's width follows its contents. The layout and the Word export ask the same
// question of a table's properties, so they must answer it the same way.
#pragma once

#include "core/Json.h"

namespace nolvar::layout {

// True when the props' "autofit" is the string "contents"; false otherwise, also for props that
// are not an object.
bool tableAutofitToContents(const core::Json& props);

} // namespace nolvar::layout
