/*
 * Answers layout queries from maps the test fills, keyed by block id; a missing key yields a
 * default-constructed value and leaves the map unchanged.
 */
#include "testing/FakeResolver.h"

namespace nolvar::test {

namespace {

template <typename Map>
typename Map::mapped_type valueOr(const Map& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

} // namespace

model::CharFormat FakeResolver::charFormat(const model::Block& block, const model::Inline* run)
{
    // The index comes from the pointer's place in block.runs, so a run from elsewhere falls back
    // to the block's format. The second run of "p1" looks up "p1#1".
    if (run && !block.runs.empty() && run >= block.runs.data() && run < block.runs.data() + block.runs.size()) {
        const auto found = runFormats.find(block.id + "#" + std::to_string(run - block.runs.data()));
        if (found != runFormats.end()) return found->second;
    }
    return valueOr(charFormats, block.id);
}

model::ParaFormat FakeResolver::paraFormat(const model::Block& block) { return valueOr(paraFormats, block.id); }

layout::ListLabel FakeResolver::listLabel(const model::Block& block) { return valueOr(labels, block.id); }

} // namespace nolvar::test
