/*
 * Gathers the change sets of many commands into one, listing later ids only once. Two records work
 * together: a set of the ids already seen, and a map of disjoint stretches of block places whose
 * ids need not be read again. Adding blocks reads only the gaps between those stretches, while
 * replacing blocks forgets the places that may now hold something else. Forgetting a place never
 * removes an id from the result.
 */
#include "edit/ChangeMerge.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace nolvar::edit {

void ChangeMerge::add(const ChangeSet& next) {
    if (!opened_) {
        // The first set is taken as it is, repeated ids and all.
        opened_ = true;
        total_ = next;
        seen_.insert(next.blockIds.begin(), next.blockIds.end());
        return;
    }
    open(next.structural, next.flag);
    for (const std::string& id : next.blockIds) addId(id);
}

void ChangeMerge::open(bool structural, bool flag) {
    if (!opened_) {
        opened_ = true;
        total_.structural = structural;
        total_.flag = flag;
        return;
    }
    // One structural child makes the whole batch structural, while one false `flag` clears it for
    // good.
    total_.structural = total_.structural || structural;
    total_.flag = total_.flag && flag;
}

void ChangeMerge::addId(const std::string& id) {
    if (!id.empty() && seen_.insert(id).second) total_.blockIds.push_back(id);
}

void ChangeMerge::addBlocks(const model::Document& document, std::size_t first, std::size_t count) {
    const std::size_t size = document.blocks.size();
    if (first >= size || count == 0) return;
    // Clamping the count before adding keeps a huge `count` from overflowing.
    const std::size_t end = first + std::min(count, size - first);
    // Walk the gaps between the stretches already listed.
    auto next = places_.upper_bound(first);
    std::size_t at = first;
    // With [2, 5) listed, a request for places 3 to 7 starts reading at 5.
    if (next != places_.begin()) at = std::max(at, std::prev(next)->second);
    while (at < end) {
        const std::size_t gapEnd = next == places_.end() ? end : std::min(end, next->first);
        for (; at < gapEnd; ++at) addId(document.blocks[at].id);
        if (next == places_.end()) break;
        at = std::max(at, next->second);
        ++next;
    }
    listed(first, end - first);
}

void ChangeMerge::listed(std::size_t first, std::size_t count) {
    if (count == 0) return;
    std::size_t from = first;
    std::size_t end = first + count;
    // Take in every stretch that overlaps or touches [from, end).
    auto it = places_.upper_bound(from);
    // Ends are exclusive, so >= also joins a stretch that merely touches: [2, 5) and [5, 8) become
    // [2, 8).
    if (it != places_.begin() && std::prev(it)->second >= from) --it;
    while (it != places_.end() && it->first <= end) {
        from = std::min(from, it->first);
        end = std::max(end, it->second);
        it = places_.erase(it);
    }
    places_.emplace(from, end);
}

void ChangeMerge::unlist(std::size_t first, std::size_t end) {
    if (first >= end) return;
    auto it = places_.upper_bound(first);
    if (it != places_.begin() && std::prev(it)->second > first) --it;
    while (it != places_.end() && it->first < end) {
        const std::size_t from = it->first;
        const std::size_t to = it->second;
        it = places_.erase(it);
        // What lies outside the cut is kept: removing [4, 6) from [2, 10) leaves [2, 4) and [6,
        // 10).
        if (from < first) places_.emplace(from, first);
        if (to > end) places_.emplace(end, to);
    }
}

void ChangeMerge::replaced(std::size_t first, std::size_t removed, std::size_t inserted) {
    // A changed count shifts every later block to another place, so everything from `first` on is
    // dropped.
    unlist(first, removed == inserted ? first + removed : std::numeric_limits<std::size_t>::max());
}

} // namespace nolvar::edit
