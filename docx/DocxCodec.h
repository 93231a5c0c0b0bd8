// The Word codec that opening and saving reach through io's WordCodec door.
#pragma once

#include "io/WordBridge.h"

namespace nolvar::docx {

// The one codec object (it lives until the process ends).
const io::WordCodec& docxCodec();

// Installs docxCodec() as the program's Word codec; called once at start.
void installDocxCodec();

} // namespace nolvar::docx
