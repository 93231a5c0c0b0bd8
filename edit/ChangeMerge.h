// ChangeMerge: the change set of a batch, put together from its children's as they are applied
// or reverted: the first child's set is taken as it is, each later one ORs `structural`, ANDs
// `flag` and appends the ids not yet listed.
//
// A command inside a table names the table block and every cell before the one it changed,
// since its region starts at the table block, so the children of one replace-all over a table
// name the same blocks again and again: listed id by id, that costs cells times matches. The
// merge therefore also remembers which stretches of the document's block list it has listed
// already; a region command names its unchanged blocks by their places, and only the places
// not yet listed are read. A child tells the merge where it replaced blocks, or that it cannot
// say (then every place is forgotten, and the ids are checked one by one again).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_set>

#include "edit/Commands.h"

namespace nolvar::edit {

class ChangeMerge {
public:
    // Merges a child's whole change set.
    void add(const ChangeSet& next);

    // A child's change set given piece by piece: `open` with its `structural` and `flag`, then
    // its ids in order. The same as `add` of a set listing those ids once each.
    void open(bool structural, bool flag);
    void addId(const std::string& id);
    // The ids of the document's blocks first..first+count-1 (clamped to the document), in order.
    void addBlocks(const model::Document& document, std::size_t first, std::size_t count);
    // The ids of the blocks first..first+count-1 are listed (the caller has added them).
    void listed(std::size_t first, std::size_t count);

    // The blocks first..first+removed-1 were replaced by `inserted` others: those places no
    // longer hold what was listed, nor, when the count changed, any place after them.
    void replaced(std::size_t first, std::size_t removed, std::size_t inserted);
    // For a child that changed blocks without saying where.
    void forgetPlaces() { places_.clear(); }

    ChangeSet take() && { return std::move(total_); }

private:
    void unlist(std::size_t first, std::size_t end);

    ChangeSet total_;
    bool opened_ = false;
    std::unordered_set<std::string> seen_;
    // Stretches [first, end) of block places whose ids are all listed: apart, not touching.
    std::map<std::size_t, std::size_t> places_;
};

} // namespace nolvar::edit
