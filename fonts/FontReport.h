// The font report: every family a document asks for, the installed family that really draws
// it, and whether that is the family itself, its metric twin or something else; and the Spanish
// warning lines made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fonts/MissingLetters.h"
#include "layout/Measurer.h"
#include "model/Document.h"

namespace nolvar::fonts {

struct FontReportRow {
    std::string requested; // trimmed, case kept; "Aptos" for an empty name
    std::string used;      // the family that draws it
    std::int32_t status = 0; // 0 itself, 1 its metric twin, 2 another family
};

struct FontReport {
    std::vector<FontReportRow> rows; // first-use order
    std::uint64_t omitted = 0;       // distinct families beyond the first kMaxFamilies
    std::vector<MissingScript> missingLetters; // letters no installed face has, by script
};

// Families beyond this many get no row and are only counted.
inline constexpr std::size_t kMaxReportedFamilies = 200;

struct FontUsage {
    std::vector<std::string> families;
    std::uint64_t omitted = 0;
    std::unordered_set<std::string> seen; // familyKey of every family counted
};

void addUsedFamily(FontUsage& usage, std::string_view family);

// The families of every paragraph (body, table cells, headers, footers and notes alike): the
// paragraph's own format, its list label's font and every run with character props of its own.
// The measurer is only asked resolveFamily.
FontReport buildFontReport(const model::Document& document, layout::Measurer& measurer);

std::int32_t fontStatus(std::string_view requested, std::string_view used);

// The report made with a measurer of its own on the installed fonts, destroyed before it returns,
// with the letters that no installed face has counted.
FontReport fontReportFor(const model::Document& document);

// One line per substituted family up to maxListed, then a line counting the rest, then one for
// the families that were not checked, then one for the letters no installed face has.
std::vector<std::string> fontWarnings(const FontReport& report, std::size_t maxListed);

} // namespace nolvar::fonts
