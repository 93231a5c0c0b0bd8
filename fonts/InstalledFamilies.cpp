/*
 * Finds the installed family behind a requested name in a process-wide table keyed by lower-cased
 * name. The first lookup after start or reset fills the table from FontSystem under its mutex;
 * later ones only read it. Generic names go through rows of candidates by that same lookup and end
 * at a JUCE default name, so they get an answer even where no candidate is installed.
 */
#include "fonts/InstalledFamilies.h"

#include "core/Ascii.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

#include "fonts/FontSystem.h"
#include "fonts/TypefaceCache.h"

namespace nolvar::fonts {

namespace {

std::string_view trimSpacesAndTabs(std::string_view text) { return core::trimBytes(text, " \t"); }

std::string juceName(const juce::String& name) { return name.toStdString(); }

std::optional<std::string> firstInstalled(std::initializer_list<const char*> candidates)
{
    // Each candidate locks and releases the table's mutex by itself, so the caller must not hold
    // it: a std::mutex cannot be locked twice by one thread.
    for (const char* candidate : candidates)
        if (auto installed = lookupInstalledFamily(candidate)) return installed;
    return std::nullopt;
}

std::string sansSerifRow()
{
    if (auto f = firstInstalled({"Arial", "Liberation Sans", "DejaVu Sans", "Noto Sans", "Arimo", "Helvetica",
                                 "FreeSans", "Segoe UI"}))
        return *f;
    return juceName(juce::Font::getDefaultSansSerifFontName());
}

} // namespace

InstalledFamilyTable& InstalledFamilyTable::get()
{
    static InstalledFamilyTable table;
    return table;
}

void InstalledFamilyTable::reset()
{
    // Held through the rescan, so a lookup on another thread waits and then fills the table from
    // the new font list, not the old one.
    std::lock_guard lock(mutex);
    scanned = false;
    byKey.clear();
    FontSystem::rescan();
    TypefaceCache::forgetAll();
}

void scanInstalledFamilies(InstalledFamilyTable& table)
{
    if (table.scanned) return;
    table.byKey.clear();
    // emplace leaves an existing entry alone, so of two names with the same lower-cased key the
    // first one listed stays.
    for (const auto& name : FontSystem::familyNames()) table.byKey.emplace(core::asciiLower(name), name);
    table.scanned = true;
}

std::optional<std::string> lookupInstalledFamily(std::string_view family)
{
    InstalledFamilyTable& table = InstalledFamilyTable::get();
    std::lock_guard lock(table.mutex);
    scanInstalledFamilies(table);
    const auto it = table.byKey.find(core::asciiLower(trimSpacesAndTabs(family)));
    if (it == table.byKey.end()) return std::nullopt;
    return it->second;
}

bool isFamilyInstalled(std::string_view family) { return lookupInstalledFamily(family).has_value(); }

bool isGenericFamily(std::string_view name)
{
    const std::string key = core::asciiLower(name);
    return key == "sans-serif" || key == "serif" || key == "monospace" || key == "cursive" || key == "fantasy"
        || key == "system-ui";
}

std::string genericToInstalled(std::string_view name)
{
    const std::string key = core::asciiLower(name);
    if (key == "serif") {
        if (auto f = firstInstalled({"Times New Roman", "Liberation Serif", "DejaVu Serif", "Noto Serif", "Tinos",
                                     "Times", "FreeSerif"}))
            return *f;
        return juceName(juce::Font::getDefaultSerifFontName());
    }
    if (key == "monospace") {
        if (auto f = firstInstalled({"Consolas", "Courier New", "Liberation Mono", "DejaVu Sans Mono",
                                     "Noto Sans Mono", "Cousine", "FreeMono"}))
            return *f;
        return juceName(juce::Font::getDefaultMonospacedFontName());
    }
    // With none of this row installed, cursive goes on to the sans-serif row, which also serves
    // fantasy, system-ui and names that are not generic.
    if (key == "cursive") {
        if (auto f = firstInstalled({"Segoe Script", "Comic Sans MS", "URW Chancery L", "Z003", "TeX Gyre Chorus"}))
            return *f;
    }
    return sansSerifRow();
}

void appendUnique(std::vector<std::string>& chain, std::string_view name)
{
    if (std::find(chain.begin(), chain.end(), name) == chain.end()) chain.emplace_back(name);
}

} // namespace nolvar::fonts
