// A resolver for layout tests: formats and list labels handed out by block id (and, for runs,
// by block id and run index), defaults for everything else.
#pragma once

#include <string>
#include <unordered_map>

#include "layout/Resolver.h"

namespace nolvar::test {

class FakeResolver final : public layout::Resolver {
public:
    // A run's format: runFormats[id + "#" + run index], else charFormats[id], else the default.
    model::CharFormat charFormat(const model::Block& block, const model::Inline* run) override;
    model::ParaFormat paraFormat(const model::Block& block) override;
    layout::ListLabel listLabel(const model::Block& block) override;
    void refresh() override { ++refreshes; }

    std::unordered_map<std::string, model::CharFormat> charFormats;
    std::unordered_map<std::string, model::CharFormat> runFormats;
    std::unordered_map<std::string, model::ParaFormat> paraFormats;
    std::unordered_map<std::string, layout::ListLabel> labels;
    int refreshes = 0;
};

} // namespace nolvar::test
