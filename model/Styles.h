// Style resolution: a paragraph's style, the styles it is based on and the paragraph's or
// run's own props become the CharFormat and ParaFormat that layout and export use. Merged
// props are cached per style name in the document's StyleCache. Also the style set and the
// theme of a new document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Json.h"
#include "model/Document.h"
#include "model/Props.h"

namespace nolvar::model {

struct ResolvedStyle {
    core::Json charProps; // merged character props (always an object)
    core::Json para;      // merged paragraph props (always an object)
};

struct StyleNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The styles by id (the last of an id wins), and the links cut so that no chain is a cycle.
struct StyleIndex {
    std::unordered_map<std::string_view, const Style*> byId;
    std::unordered_set<std::string_view> parentless;
};

// Entries are only added, so a reference to one stays valid while this is the document's cache.
struct StyleCache {
    std::uint64_t revision = 0;
    const Style* styleData = nullptr; // identity of the style storage when the cache was made
    std::size_t styleCount = 0;
    std::unordered_map<std::string, ResolvedStyle, StyleNameHash, std::equal_to<>> resolved;
    // Made at the first miss and kept with the cache, so that a document of thousands of styles
    // is not indexed again at every miss; a style based on one already resolved starts from
    // that resolution instead of walking to the root.
    StyleIndex index;
};

// The chain of `name` (or of "Normal" when no style has that id), root first. The last style
// of an id wins; a missing parent ends the chain, and so does the link that closes a cycle on
// the first walk, in the styles' order, that enters it.
std::vector<const Style*> styleChain(const std::vector<Style>& styles, std::string_view name);
// Built-in defaults, then the chain from its root; an unknown name resolves as "Normal".
const ResolvedStyle& resolveStyle(const Document& doc, std::string_view name);
// The paragraph style's char props with the run's own over them (none: the paragraph's format).
CharFormat resolveCharFormat(const Document& doc, const Block& block, const Inline* run = nullptr);
ParaFormat resolveParaFormat(const Document& doc, const Block& block);
// The resolved style's char or paragraph props with `own` over them, as a format.
CharFormat charFormatOver(const ResolvedStyle& style, const core::Json& own);
ParaFormat paraFormatOver(const ResolvedStyle& style, const core::Json& own);
// "Titulo" 0, "Subtitulo" 1, "Heading1".."Heading9" 1..9, else -1.
int headingLevel(std::string_view styleId);
std::vector<Style> defaultStyles();
Style makeStyle(std::string id, std::string name, std::string type, std::optional<std::string> basedOn,
                std::optional<std::string> next, core::Json charProps, core::Json paraProps);
core::Json makeDefaultTheme();

} // namespace nolvar::model
