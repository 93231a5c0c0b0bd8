/*
 * Both forms walk the loaded document's stored warnings in order; the JSON one passes each text
 * through validUtf8 itself and returns an empty array without warnings.
 */
#include "cli/ImportWarnings.h"

#include "cli/Console.h"
#include "cli/Reports.h"

namespace nolvar::cli {

void printImportWarnings(const io::LoadedDocument& document)
{
    for (const std::string& warning : document.warnings) printWarning(warning);
}

core::Json importWarningsJson(const io::LoadedDocument& document)
{
    core::Json warnings = core::Json::array();
    for (const std::string& warning : document.warnings) warnings.push(core::Json(validUtf8(warning)));
    return warnings;
}

} // namespace nolvar::cli
