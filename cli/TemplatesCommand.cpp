// templates: the built-in templates as a table or as JSON.
#include <algorithm>
#include <map>

#include "cli/Commands.h"
#include "cli/Console.h"
#include "templates/Templates.h"

namespace nolvar::cli {

int cmdTemplates(const CliArgs& args)
{
    if (!args.positionals.empty()) return usageError();

    std::map<std::string, std::string, std::less<>> categoryNames;
    for (const templates::TemplateCategory& category : templates::templateCategories())
        categoryNames.emplace(category.id, category.name);
    auto categoryName = [&categoryNames](const std::string& id) {
        const auto found = categoryNames.find(id);
        return found == categoryNames.end() ? std::string() : found->second;
    };
    const std::vector<templates::TemplateInfo>& list = templates::listTemplates();

    if (args.json) {
        core::Json out = core::Json::array();
        for (const templates::TemplateInfo& info : list) {
            out.push(core::Json::object({{"id", info.id},
                                         {"name", info.title},
                                         {"category", info.category},
                                         {"categoryName", categoryName(info.category)},
                                         {"description", info.description},
                                         {"featured", info.featured}}));
        }
        printJson(out);
        return 0;
    }

    std::size_t width = 0;
    for (const templates::TemplateInfo& info : list) width = std::max(width, info.id.size());
    std::string text;
    for (const templates::TemplateInfo& info : list) {
        text += info.id;
        text.append(width - info.id.size(), ' ');
        text += "  " + info.title + "  [" + categoryName(info.category) + "]\n";
    }
    text += std::to_string(list.size()) + " templates\n";
    printText(text);
    return 0;
}

} // namespace nolvar::cli
