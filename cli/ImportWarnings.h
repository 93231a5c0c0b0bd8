// What opening a document dropped or changed, as every command that opens one reports it: a text
// report starts with one "warning: " line per import warning on standard output (before anything
// else the command prints there, as convert does), and a --json report carries them in its
// "warnings" array, so that a script reading either learns what the file lost.
#pragma once

#include "core/Json.h"
#include "io/OpenDocument.h"

namespace nolvar::cli {

// "warning: %s\n" on standard output for each import warning, in first-seen order.
void printImportWarnings(const io::LoadedDocument& document);

// The import warnings as a JSON array of strings, in the same order (empty when there are none).
core::Json importWarningsJson(const io::LoadedDocument& document);

} // namespace nolvar::cli
