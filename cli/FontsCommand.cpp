// fonts [--search Q] [--json]: the built-in font catalogue, each family with whether it is
// installed here.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Reports.h"
#include "fonts/FontCatalogue.h"
#include "fonts/InstalledFamilies.h"

namespace nolvar::cli {

int cmdFonts(const CliArgs& args)
{
    if (!args.positionals.empty()) return usageError();

    // Pointers into the catalogue, not copies, so the catalogue must stay in place until the
    // report is printed.
    std::vector<const fonts::FontInfo*> list;
    const auto& catalogue = fonts::FontCatalogue::instance();
    if (args.search) {
        list = fonts::searchFonts(*args.search, catalogue.fonts.size());
    } else {
        for (const auto& info : catalogue.fonts) list.push_back(&info);
    }

    if (args.json) {
        core::Json array = core::Json::array();
        for (const auto* info : list) {
            // A font without a twin gets a JSON null rather than an empty string, so the key is
            // present in each entry.
            array.push(core::Json::object({
                {"name", info->family},
                {"category", fonts::categoryName(info->category)},
                {"web", !info->desktop},
                {"twin", info->metricTwin.empty() ? core::Json() : core::Json(info->metricTwin)},
                {"installed", fonts::isFamilyInstalled(info->family)},
            }));
        }
        printJson(array);
        return 0;
    }

    // The name column is at least 4 wide and measured with utf8Length, not bytes. Because width
    // covers each listed name, the unsigned subtraction below cannot wrap: with a longest name of
    // 12, a name of 5 gets 12 - 5 + 2 = 9 spaces.
    std::size_t width = 4;
    for (const auto* info : list) width = std::max(width, utf8Length(info->family));
    std::string text;
    int installed = 0;
    for (const auto* info : list) {
        const bool isInstalled = fonts::isFamilyInstalled(info->family);
        installed += isInstalled ? 1 : 0;
        text += info->family;
        text.append(width - utf8Length(info->family) + 2, ' ');
        // Both words are padded to 11 characters so that the categories line up.
        text += isInstalled ? "installed  " : "missing    ";
        text += fonts::categoryName(info->category);
        if (!info->desktop) text += ", web";
        if (!info->metricTwin.empty()) text += ", twin " + info->metricTwin;
        text += "\n";
    }
    // Both totals cover the listed fonts, so with --search they count the hits and not the whole
    // catalogue.
    text += pluralCount(static_cast<std::int32_t>(list.size()), "font", "fonts") + ", " + std::to_string(installed)
        + " installed\n";
    printText(text);
    return 0;
}

} // namespace nolvar::cli
