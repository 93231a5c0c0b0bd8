// The built-in catalogue of font families that documents commonly name: desktop families of
// office suites and a large set of web families, each with a category, the faces a web family
// offers and, for desktop families, a freely available metric-compatible twin. It gives every
// requested family its fallback candidates, tells the font report whether a substitute is a
// twin, and is what the fonts command lists and searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nolvar::fonts {

enum class FontCategory : std::int32_t {
    SansSerif = 0,
    Serif = 1,
    Monospace = 2,
    Decorative = 3,
    Handwriting = 4,
    Symbols = 5,
};

struct FontInfo {
    std::string family;
    FontCategory category = FontCategory::SansSerif;
    bool desktop = false;
    std::string metricTwin; // desktop families with a twin; empty otherwise
    std::string styles;     // web faces besides regular: "bi", "b", "i" or "r"; empty for desktop
};

struct ThemeFontPair {
    std::string name;
    std::string heading;
    std::string body;
    std::string id;
};

class FontCatalogue {
public:
    // The process-wide catalogue, built on first use from any thread.
    static const FontCatalogue& get();
    static const FontCatalogue& instance() { return get(); }

    // The row whose family equals the name after trimming and ASCII lower-casing, or null.
    const FontInfo* find(std::string_view family) const;

    std::vector<FontInfo> fonts;                   // in collation order
    std::unordered_map<std::string, std::size_t> index; // lower-cased family -> position
    std::vector<ThemeFontPair> pairs;              // in table order

private:
    FontCatalogue();
};

// Spanish label of a category; anything unknown is "Sans serif".
std::string categoryName(FontCategory category);

// The family without surrounding spaces, tabs, line feeds and carriage returns, ASCII
// lower-cased: how the catalogue and the font report compare family names.
std::string familyKey(std::string_view family);

// Case- and accent-insensitive form of a text for searching.
std::string searchKey(std::string_view text);

// Sort key of a family name: spaces before digits before letters, accents ignored, ñ between n
// and o.
std::vector<std::uint32_t> collationKey(std::string_view text);

// The candidate families for a requested family: the trimmed family itself (or the default when
// it is empty), its metric twin, then its category's list, which ends with a CSS generic name.
std::vector<std::string> fallbackFamilies(std::string_view family, std::string_view defaultFamily);

// Catalogue rows whose search key starts with the query's, then those that contain it
// elsewhere, each group in catalogue order; cut to `limit` rows when limit > 0.
std::vector<const FontInfo*> searchFonts(std::string_view query, std::size_t limit);

} // namespace nolvar::fonts
