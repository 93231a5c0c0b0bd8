// new --template: the catalogue lookup and the instantiation on the command's blank document.
#include "cli/TemplateBridge.h"

#include "cli/Reports.h"
#include "templates/Templates.h"

namespace nolvar::cli {

std::string checkTemplateId(const std::string& id)
{
    if (templates::findTemplate(id)) return {};
    return "unknown template '" + validUtf8(id) + "' (nolvar-cli templates lists them)";
}

core::Result<model::Document> documentFromTemplate(const std::string& id, model::Document base)
{
    // No date: the template is dated with the local time of the run.
    return templates::instantiateTemplate(id, &base, std::nullopt);
}

} // namespace nolvar::cli
