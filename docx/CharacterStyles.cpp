#include "docx/CharacterStyles.h"

#include "io/TextHelpers.h"

#include <set>

namespace nolvar::docx {

namespace {

// Real chains are a handful deep, and a styles part of thousands of chained styles must not
// cost thousands of merges per style.
constexpr int kMaxStyleChain = 100;

} // namespace

core::Json gatheredCharacterProps(const core::Json& first, const StylesById& byId) {
    core::Json gathered = core::Json::emptyObject();
    std::set<std::string, std::less<>> visited;
    const core::Json* style = &first;
    for (int depth = 0; style && depth < kMaxStyleChain; ++depth) {
        const std::string& id = (*style)["id"].stringRef();
        if (!visited.insert(id).second) break;
        gathered = io::mergeJsonObject(gathered, (*style)["char"]);
        const core::Json& parent = (*style)["basedOn"];
        const auto found = parent.isString() ? byId.find(parent.stringRef()) : byId.end();
        style = found != byId.end() ? found->second : nullptr;
    }
    return gathered;
}

} // namespace nolvar::docx
