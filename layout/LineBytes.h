// What the layout's records hold on the heap, charged against the command's work budget
// (core/WorkBudget.h) where the layout builds them: a line when a paragraph finishes it, again
// when pagination or the notes place a copy of it, the run texts its fragments share (their
// formats are the resolver's, charged once per distinct format where it makes them), each
// measure cache entry, each block's entry on a page, each page as it is started,
// and a paragraph's working items while it is laid out. Estimates from sizes and capacities, like
// the reader's record bytes.
#pragma once

#include <cstdint>

#include "core/WorkBudget.h"
#include "layout/Page.h"
#include "model/Block.h"

namespace nolvar::layout {

// The line record and its fragments with the allocator's overhead; the texts and formats the
// fragments share are charged once per run by the paragraph's layout.
std::uint64_t lineBytes(const LayoutLine& line);

// Charges a line about to be kept; throws core::WorkBudgetExceeded past the budget.
inline void chargeLine(const LayoutLine& line) { core::chargeWork(lineBytes(line)); }

// A line's place in a page's list, its fragments apart: what a line moved from the measured
// lines to a page adds (as lineBytes counts the line record).
inline constexpr std::uint64_t kLineSlotBytes = sizeof(LayoutLine) * 5 / 4;

// A block's entry on a page (in a list grown by doubling, a quarter more on average), its
// id's bytes apart.
inline constexpr std::uint64_t kPageBlockBytes = sizeof(PageBlock) * 5 / 4 + 16;

// A page record in the engine's list (grown by doubling), its column lists and its headers' and
// footers' keys.
inline constexpr std::uint64_t kPageRecordBytes = sizeof(Page) * 3 / 2 + 256;

// The working items a paragraph's layout makes from its runs (their items and resolved
// formats), held until the paragraph is done.
std::uint64_t paragraphWorkBytes(const model::Block& block);

} // namespace nolvar::layout
