// Stub of the template catalogue: replaced by the catalogue's own sources.
#include "templates/Templates.h"

#include "core/NotAvailable.h"

namespace nolvar::templates {

// Answers every catalogue query with a valid but empty result: both lists are empty, a lookup
// gives null, and instantiation returns a failure instead of a document.
const std::vector<TemplateInfo>& listTemplates()
{
    static const std::vector<TemplateInfo> none;
    return none;
}

const std::vector<TemplateCategory>& templateCategories()
{
    static const std::vector<TemplateCategory> none;
    return none;
}

const TemplateInfo* findTemplate(std::string_view) { return nullptr; }

core::Result<model::Document> instantiateTemplate(std::string_view, const model::Document*, std::optional<core::DateTime>)
{
    // None of the arguments is read, so every id gets the same failure.
    return core::fail(core::notAvailableYet("--template"));
}

bool templatesBuilt() { return false; }

} // namespace nolvar::templates
