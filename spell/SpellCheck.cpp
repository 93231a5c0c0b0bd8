// Stub of the spelling checker: replaced by the checker's own sources. It refuses through
// spellCheckerBuilt(); its entries find nothing.
#include "spell/SpellCheck.h"

namespace nolvar::spell {

SpellChecker::SpellChecker(int variant) : variant_(variant) {}

std::vector<std::u16string> SpellChecker::suggest(std::u16string_view, std::size_t) const { return {}; }

std::vector<SpellIssue> checkDocument(const model::Document&, const SpellChecker&, const SpellOptions&) { return {}; }

bool spellCheckerBuilt() { return false; }

} // namespace nolvar::spell
