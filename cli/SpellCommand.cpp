// spell <file>: the spelling issues of a document.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "core/NotAvailable.h"
#include "spell/SpellCheck.h"

namespace nolvar::cli {

int cmdSpell(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();
    if (!spell::spellCheckerBuilt()) return printError(core::notAvailableYet("spell"));
    return 0;
}

} // namespace nolvar::cli
