// What a run in a character style takes from the style: its character properties along its
// chain of parents, the nearest first, each key once. The import lays them under the run's own
// properties; the export, reading a saved file back, lays them under each run it writes in a
// style, so that both count the run the import makes.
#pragma once

#include "core/Json.h"

#include <map>
#include <string>

namespace nolvar::docx {

using StylesById = std::map<std::string, const core::Json*, std::less<>>;

// The gathered character properties of `style`, its parents looked up in `byId` (a chain that
// loops, or runs past a hundred styles, stops there).
core::Json gatheredCharacterProps(const core::Json& style, const StylesById& byId);

} // namespace nolvar::docx
