// Installed and generic font families: the process-wide table of installed families, the CSS
// generic names with their installed candidates, and how a requested family name becomes an
// installed one.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nolvar::fonts {

// One per process. The mutex is held for each whole lookup, scan included, and while the table
// is reset.
struct InstalledFamilyTable {
    std::mutex mutex;
    bool scanned = false;
    std::unordered_map<std::string, std::string> byKey; // ASCII-lower-cased name -> installed name

    static InstalledFamilyTable& get();

    // Empties the table so the next lookup rescans the installed fonts (fonts installed
    // meanwhile included).
    void reset();
};

// Fills the table once from the platform's font list; the caller holds the mutex.
void scanInstalledFamilies(InstalledFamilyTable& table);

// The installed spelling of the family (spaces and tabs around it and ASCII case ignored).
std::optional<std::string> lookupInstalledFamily(std::string_view family);
bool isFamilyInstalled(std::string_view family);

// "sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui" (ASCII case ignored).
bool isGenericFamily(std::string_view name);

// The installed family for a generic name: the first installed candidate of its row, else the
// platform's default name for it.
std::string genericToInstalled(std::string_view name);

void appendUnique(std::vector<std::string>& chain, std::string_view name);

} // namespace nolvar::fonts
