// The Word exporter's one entry: a document as the bytes of a .docx package. Failures are
// Spanish sentences for the user; no partial package is ever returned.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::docx {

core::Result<std::vector<std::uint8_t>> exportDocx(const model::Document& document);

} // namespace nolvar::docx
