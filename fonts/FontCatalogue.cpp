#include "fonts/FontCatalogue.h"

#include "core/Ascii.h"

#include <algorithm>

#include "core/Unicode.h"
#include "fonts/FontCatalogueData.h"

namespace nolvar::fonts {

namespace {

std::string_view trimFamily(std::string_view text) { return core::trimBytes(text, " \t\n\r"); }

bool keyLess(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

void appendUnique(std::vector<std::string>& list, std::string_view name)
{
    if (std::find(list.begin(), list.end(), name) == list.end()) list.emplace_back(name);
}

} // namespace

FontCatalogue::FontCatalogue()
{
    std::unordered_map<std::string, std::string> twins;
    for (const auto& row : detail::twinRows()) twins.emplace(row.family, row.twin);

    std::unordered_map<std::string, bool> taken;
    for (const auto& row : detail::familyRows()) {
        if (!taken.emplace(core::asciiLower(row.family), true).second) continue;
        FontInfo info;
        info.family = row.family;
        info.category = row.category;
        info.desktop = row.desktop;
        if (row.desktop) {
            if (auto it = twins.find(row.family); it != twins.end()) info.metricTwin = it->second;
        } else {
            info.styles = row.styles;
        }
        fonts.push_back(std::move(info));
    }

    std::vector<std::pair<std::vector<std::uint32_t>, FontInfo>> keyed;
    keyed.reserve(fonts.size());
    for (auto& info : fonts) keyed.emplace_back(collationKey(info.family), std::move(info));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    fonts.clear();
    for (auto& entry : keyed) fonts.push_back(std::move(entry.second));

    for (std::size_t i = 0; i < fonts.size(); ++i) index.emplace(core::asciiLower(fonts[i].family), i);

    for (const auto& row : detail::pairRows()) pairs.push_back({row.name, row.heading, row.body, row.id});
}

const FontCatalogue& FontCatalogue::get()
{
    static const FontCatalogue catalogue;
    return catalogue;
}

const FontInfo* FontCatalogue::find(std::string_view family) const
{
    const auto it = index.find(familyKey(family));
    return it == index.end() ? nullptr : &fonts[it->second];
}

std::string categoryName(FontCategory category)
{
    switch (category) {
    case FontCategory::Serif: return "Serif";
    case FontCategory::Monospace: return "Monoespaciada";
    case FontCategory::Decorative: return "Decorativa";
    case FontCategory::Handwriting: return "Manuscrita";
    case FontCategory::Symbols: return "Símbolos";
    default: return "Sans serif";
    }
}

std::string familyKey(std::string_view family) { return core::asciiLower(trimFamily(family)); }

std::string searchKey(std::string_view text)
{
    std::u32string points = core::utf8ToUtf32(trimFamily(text));
    for (char32_t& c : points) c = core::toLowerUnit(core::foldAccent(c));
    return core::utf32ToUtf8(points);
}

std::vector<std::uint32_t> collationKey(std::string_view text)
{
    const std::u32string points = core::utf8ToUtf32(text);
    std::vector<std::uint32_t> key;
    key.reserve(points.size());
    for (const char32_t c : points) {
        if (c == 0x00F1 || c == 0x00D1) {
            key.push_back(2027); // ñ sorts between n and o
            continue;
        }
        const std::uint32_t d = core::toLowerUnit(core::foldAccent(c));
        if (d == '\t' || d == ' ')
            key.push_back(1);
        else if (d >= '0' && d <= '9')
            key.push_back(d + 952);
        else if (d >= 'a' && d <= 'z')
            key.push_back(2 * d + 1806);
        else if (core::isUnicodeLetter(d))
            key.push_back(d + 3000);
        else
            key.push_back(d % 800 + 100);
    }
    return key;
}

std::vector<std::string> fallbackFamilies(std::string_view family, std::string_view defaultFamily)
{
    std::string_view name = trimFamily(family);
    if (name.empty()) name = defaultFamily;
    const FontInfo* info = FontCatalogue::get().find(name);

    std::vector<std::string> list{std::string(name)};
    if (info && !info->metricTwin.empty()) appendUnique(list, info->metricTwin);

    const FontCategory category = info ? info->category : FontCategory::SansSerif;
    switch (category) {
    case FontCategory::Serif:
        for (const char* f : {"Cambria", "Georgia", "Times New Roman", "serif"}) appendUnique(list, f);
        break;
    case FontCategory::Monospace:
        for (const char* f : {"Consolas", "Courier New", "monospace"}) appendUnique(list, f);
        break;
    case FontCategory::Handwriting:
        for (const char* f : {"Segoe Script", "Brush Script MT", "cursive"}) appendUnique(list, f);
        break;
    default:
        for (const char* f : {"Calibri", "Segoe UI", "sans-serif"}) appendUnique(list, f);
        break;
    }
    return list;
}

std::vector<const FontInfo*> searchFonts(std::string_view query, std::size_t limit)
{
    const std::string q = searchKey(query);
    std::vector<const FontInfo*> starts;
    std::vector<const FontInfo*> contains;
    for (const auto& info : FontCatalogue::get().fonts) {
        const std::string k = searchKey(info.family);
        if (q.empty() || k.starts_with(q))
            starts.push_back(&info);
        else if (k.find(q) != std::string::npos)
            contains.push_back(&info);
    }
    starts.insert(starts.end(), contains.begin(), contains.end());
    if (limit > 0 && starts.size() > limit) starts.resize(limit);
    return starts;
}

} // namespace nolvar::fonts
