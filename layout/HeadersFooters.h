// Headers and footers: which paragraphs a page shows at its top and bottom, and the page-number
// fields they hold. The engine keeps the paragraphs by key "section|kind|variant" (kind
// "header" or "footer", variant "default", "first" or "even").
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Block.h"
#include "model/Section.h"

namespace nolvar::layout {

using HeaderFooterBlocks = std::unordered_map<std::string, std::vector<const model::Block*>>;

// The key of a header or footer paragraph: its section (or the first section, or "sec1"), the
// kind ("footer" exactly, else "header") and the variant ("first" or "even" exactly, else
// "default").
std::string headerFooterBlockKey(const model::Block& block, std::string_view firstSectionId);

// The key of the blocks a page shows, or "" for none. Page numbers count over the whole
// document from 1. The section's first page with differentFirst shows only "first"; an even
// page with differentEven shows "even", else "default"; any other page "default".
std::string headerFooterKey(const HeaderFooterBlocks& blocks, const model::Section& section, std::string_view kind,
                            int pageNumber, int sectionFirstPage);

// The first word of a field code, ASCII letters upper-cased: "page \* MERGEFORMAT" is "PAGE".
std::string fieldCodeName(std::string_view code);
// Decimal digits, with a minus sign when negative.
std::u16string pageNumberText(int number);
// A copy whose PAGE fields show the page number and NUMPAGES fields the page count.
model::Block substitutePageFields(const model::Block& block, int pageNumber, int pageCount);

// Whether any of the paragraphs holds a PAGE or NUMPAGES field.
bool hasPageFields(const std::vector<const model::Block*>& blocks);

// Spacing before or after a paragraph in px; a negative value counts as 0, so no paragraph
// lifts what follows it above the page.
double spacingPx(int twips);

} // namespace nolvar::layout
