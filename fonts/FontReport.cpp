#include "fonts/FontReport.h"

#include "fonts/FontCatalogue.h"
#include "fonts/JuceMeasurer.h"
#include "model/FormatResolver.h"
#include "model/Lists.h"
#include "model/Styles.h"

namespace nolvar::fonts {

namespace {

const std::string& defaultFamily()
{
    static const std::string family = fallbackFamilies("", "Aptos").front();
    return family;
}

} // namespace

void addUsedFamily(FontUsage& usage, std::string_view family)
{
    std::string key = familyKey(family);
    if (key.empty()) key = familyKey(defaultFamily());
    if (!usage.seen.insert(key).second) return;
    if (usage.families.size() < kMaxReportedFamilies)
        usage.families.push_back(fallbackFamilies(family, "Aptos").front());
    else
        ++usage.omitted;
}

FontReport buildFontReport(const model::Document& document, layout::Measurer& measurer)
{
    FontUsage usage;
    const auto labels = model::formatListLabel(document);
    // A book's runs repeat a handful of formats: each distinct one is resolved once.
    model::FormatResolver formats(document);
    for (const auto& block : document.blocks) {
        if (block.kind != model::BlockKind::Paragraph) continue;
        addUsedFamily(usage, formats.charFormat(block, nullptr)->font);
        if (auto it = labels.find(block.id); it != labels.end() && !it->second.font.empty())
            addUsedFamily(usage, it->second.font);
        for (const auto& run : block.runs)
            if (run.charProps.isObject()) addUsedFamily(usage, formats.charFormat(block, &run)->font);
    }

    FontReport report;
    report.omitted = usage.omitted;
    for (const auto& family : usage.families) {
        std::string used = measurer.resolveFamily(family);
        const std::int32_t status = fontStatus(family, used);
        report.rows.push_back({family, std::move(used), status});
    }
    return report;
}

FontReport fontReportFor(const model::Document& document)
{
    fonts::JuceMeasurer measurer;
    FontReport report = buildFontReport(document, measurer);
    report.missingLetters = countMissingLetters(document, noInstalledFaceHas);
    return report;
}

std::int32_t fontStatus(std::string_view requested, std::string_view used)
{
    if (familyKey(used) == familyKey(requested)) return 0;
    const FontInfo* info = FontCatalogue::get().find(requested);
    if (info && !info->metricTwin.empty() && familyKey(info->metricTwin) == familyKey(used)) return 1;
    return 2;
}

std::vector<std::string> fontWarnings(const FontReport& report, std::size_t maxListed)
{
    std::vector<std::string> lines;
    std::size_t count = 0;
    for (const auto& row : report.rows) {
        if (row.status == 0) continue;
        ++count;
        if (lines.size() >= maxListed) continue;
        if (row.status == 1)
            lines.push_back("La fuente «" + row.requested + "» no está instalada: se dibuja con «" + row.used
                            + "», de métrica compatible.");
        else
            lines.push_back("La fuente «" + row.requested
                            + "» no está instalada y no hay sustituta de métrica compatible: se dibuja con «"
                            + row.used + "» y el reparto de líneas puede diferir del de Word.");
    }
    if (count > lines.size())
        lines.push_back("… y " + std::to_string(count - lines.size()) + " fuentes más no están instaladas.");
    if (report.omitted != 0)
        lines.push_back("El documento usa " + std::to_string(report.omitted) + " familias más que no se comprobaron.");
    for (std::string& line : missingLetterWarnings(report.missingLetters)) lines.push_back(std::move(line));
    return lines;
}

} // namespace nolvar::fonts
