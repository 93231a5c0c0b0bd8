// Stub of find and replace: replaced by the search's own sources. It refuses through
// findReplaceBuilt(); its entries find nothing.
#include "edit/FindReplace.h"

namespace nolvar::edit {

std::u16string searchableText(const model::Block&) { return {}; }

FindResult findAll(const model::Document&, std::u16string_view, const FindOptions&) { return {}; }

int replaceAll(model::Document&, std::u16string_view, std::u16string_view, const FindOptions&) { return 0; }

bool findReplaceBuilt() { return false; }

} // namespace nolvar::edit
