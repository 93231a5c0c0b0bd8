// pages <file>: the pages of a document as the layout places them.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "core/NotAvailable.h"
#include "layout/LayoutEngine.h"

namespace nolvar::cli {

int cmdPages(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    if (!layout::layoutEngineBuilt()) return printError(core::notAvailableYet("pages"));
    return 0;
}

} // namespace nolvar::cli
