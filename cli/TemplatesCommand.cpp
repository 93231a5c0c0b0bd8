// templates: the catalogue of built-in templates.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "core/NotAvailable.h"
#include "templates/Templates.h"

namespace nolvar::cli {

int cmdTemplates(const CliArgs& args)
{
    if (!args.positionals.empty()) return usageError();
    if (!templates::templatesBuilt()) return printError(core::notAvailableYet("templates"));
    return 0;
}

} // namespace nolvar::cli
