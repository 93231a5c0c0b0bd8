#include "model/Styles.h"

#include <memory>
#include <unordered_map>

namespace nolvar::model {

using core::Json;

namespace {

// The style a walk goes on to from `style`: none past a missing parent or a broken link.
const Style* parentOf(const StyleIndex& index, const Style& style) {
    if (!style.basedOn || index.parentless.contains(style.id)) return nullptr;
    const auto parent = index.byId.find(*style.basedOn);
    return parent == index.byId.end() ? nullptr : parent->second;
}

// Each cycle is cut once, at the link that closes it on the first walk (in the styles' order)
// that enters it. Every later walk is then a plain chain that ends at a root, so the styles in
// and above a cycle share resolutions like any others instead of each walking the cycle again,
// and the answer for a style does not depend on which style was asked first. The styles above
// a cycle and the style it is entered by keep the chain a walk that stops at the repeat gives.
void breakCycles(const std::vector<Style>& styles, StyleIndex& index) {
    enum : unsigned char { kOnPath = 1, kDone = 2 };
    std::unordered_map<std::string_view, unsigned char> state;
    state.reserve(index.byId.size());
    std::vector<const Style*> path;
    for (const Style& first : styles) {
        if (index.byId.at(first.id) != &first) continue; // a twin shadowed by a later style
        path.clear();
        for (const Style* current = &first; current; current = parentOf(index, *current)) {
            unsigned char& seen = state[current->id];
            if (seen == kDone) break;
            if (seen == kOnPath) {
                index.parentless.insert(path.back()->id);
                break;
            }
            seen = kOnPath;
            path.push_back(current);
        }
        for (const Style* s : path) state[s->id] = kDone;
    }
}


void indexStyles(const std::vector<Style>& styles, StyleIndex& index) {
    index.byId.reserve(styles.size());
    for (const Style& s : styles) index.byId[s.id] = &s; // the last style of an id wins
    breakCycles(styles, index);
}

// The style of `name` (or "Normal" when no style has that id) and those it is based on, leaf
// first, up to one for which `stop` holds (left out) or one whose chain ends.
template <typename Stop>
std::vector<const Style*> walkUp(const StyleIndex& index, std::string_view name, const Stop& stop) {
    auto found = index.byId.find(name);
    if (found == index.byId.end()) found = index.byId.find("Normal");
    std::vector<const Style*> walk;
    for (const Style* current = found == index.byId.end() ? nullptr : found->second; current && !stop(*current);
         current = parentOf(index, *current))
        walk.push_back(current);
    return walk;
}

} // namespace

std::vector<const Style*> styleChain(const std::vector<Style>& styles, std::string_view name) {
    StyleIndex index;
    indexStyles(styles, index);
    const std::vector<const Style*> walk = walkUp(index, name, [](const Style&) { return false; });
    return {walk.rbegin(), walk.rend()};
}

const StyleCache& Document::ensureStyleCache() const {
    const Style* data = styles.data();
    if (styleCache && styleCache->revision == stylesRevision && styleCache->styleData == data &&
        styleCache->styleCount == styles.size()) {
        return *styleCache;
    }
    auto fresh = std::make_shared<StyleCache>();
    fresh->revision = stylesRevision;
    fresh->styleData = data;
    fresh->styleCount = styles.size();
    styleCache = std::move(fresh);
    return *styleCache;
}

const ResolvedStyle& resolveStyle(const Document& doc, std::string_view name) {
    // The cache is the document's own; entries are added to it through the shared pointer.
    doc.ensureStyleCache();
    StyleCache& cache = *doc.styleCache;
    if (auto hit = cache.resolved.find(name); hit != cache.resolved.end()) return hit->second;

    if (cache.index.byId.empty()) indexStyles(doc.styles, cache.index);
    // The chain is walked up only to the first style already resolved: a chain that reaches
    // one goes on as that style's own chain (the index has no cycles left).
    const ResolvedStyle* base = nullptr;
    const std::vector<const Style*> walk = walkUp(cache.index, name, [&](const Style& style) {
        const auto known = cache.resolved.find(style.id);
        if (known != cache.resolved.end()) base = &known->second;
        return base != nullptr;
    });

    ResolvedStyle merged = base ? *base : ResolvedStyle{defaultCharProps(), defaultParaProps()};
    for (auto s = walk.rbegin(); s != walk.rend(); ++s) {
        mergeProps(merged.charProps, (*s)->charProps);
        mergeProps(merged.para, (*s)->para);
        cache.resolved.try_emplace((*s)->id, merged);
    }
    return cache.resolved.emplace(std::string(name), std::move(merged)).first->second;
}

CharFormat charFormatOver(const ResolvedStyle& style, const Json& own) {
    Json props = style.charProps;
    mergeProps(props, own);
    return runPropsFromJson(props);
}

ParaFormat paraFormatOver(const ResolvedStyle& style, const Json& own) {
    Json props = style.para;
    mergeProps(props, own);
    return paraPropsFromJson(props);
}

CharFormat resolveCharFormat(const Document& doc, const Block& block, const Inline* run) {
    return charFormatOver(resolveStyle(doc, block.styleIdOrNormal()), run ? run->charProps.get() : core::sharedNullJson());
}

ParaFormat resolveParaFormat(const Document& doc, const Block& block) {
    return paraFormatOver(resolveStyle(doc, block.styleIdOrNormal()), block.para.get());
}

int headingLevel(std::string_view id) {
    if (id == "Titulo") return 0;
    if (id == "Subtitulo") return 1;
    if (id.size() == 8 && id.starts_with("Heading") && id[7] >= '1' && id[7] <= '9') return id[7] - '0';
    return -1;
}

Style makeStyle(std::string id, std::string name, std::string type, std::optional<std::string> basedOn,
                std::optional<std::string> next, Json charProps, Json paraProps) {
    Style s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.type = std::move(type);
    s.basedOn = std::move(basedOn);
    s.next = std::move(next);
    s.charProps = std::move(charProps);
    s.para = std::move(paraProps);
    return s;
}

std::vector<Style> defaultStyles() {
    const auto obj = [](const std::vector<Json::Member>& members) { return Json::object(members); };
    const std::optional<std::string> none;
    std::vector<Style> list;
    list.reserve(9);
    list.push_back(makeStyle("Normal", "Normal", "paragraph", none, "Normal", defaultCharProps(), defaultParaProps()));
    list.push_back(makeStyle("SinEspacio", "Sin espacio", "paragraph", "Normal", "SinEspacio", Json::emptyObject(),
                             obj({{"line", 240}, {"before", 0}, {"after", 0}})));
    list.push_back(makeStyle("Titulo", "Título", "paragraph", "Normal", "Normal",
                             obj({{"font", "Aptos Display"}, {"size", 28}}),
                             obj({{"line", 240}, {"before", 0}, {"after", 80}})));
    list.push_back(makeStyle("Subtitulo", "Subtítulo", "paragraph", "Normal", "Normal",
                             obj({{"size", 14}, {"color", "595959"}}), obj({{"after", 160}})));
    list.push_back(makeStyle("Heading1", "Título 1", "paragraph", "Normal", "Normal",
                             obj({{"font", "Aptos Light"}, {"size", 16}, {"color", "2F5496"}}),
                             obj({{"before", 240}, {"after", 80}, {"keepNext", true}})));
    list.push_back(makeStyle("Heading2", "Título 2", "paragraph", "Normal", "Normal",
                             obj({{"font", "Aptos Light"}, {"size", 14}, {"color", "2F5496"}}),
                             obj({{"before", 160}, {"after", 80}, {"keepNext", true}})));
    list.push_back(makeStyle("Heading3", "Título 3", "paragraph", "Normal", "Normal",
                             obj({{"font", "Aptos Light"}, {"size", 12}, {"color", "1F3763"}}),
                             obj({{"before", 160}, {"after", 80}, {"keepNext", true}})));
    list.push_back(makeStyle("Cita", "Cita", "paragraph", "Normal", "Normal",
                             obj({{"italic", true}, {"color", "404040"}}),
                             obj({{"align", "center"}, {"before", 160}, {"after", 160}})));
    list.push_back(makeStyle("Enfasis", "Énfasis", "character", none, none, obj({{"italic", true}}),
                             Json::emptyObject()));
    return list;
}

Json makeDefaultTheme() {
    return Json::object({
        {"majorFont", "Aptos"},
        {"minorFont", "Aptos"},
        {"colors", Json::object({
                       {"accent1", "2F5496"},
                       {"accent2", "C55A11"},
                       {"accent3", "548235"},
                       {"accent4", "7030A0"},
                       {"accent5", "C00000"},
                       {"accent6", "1F4E79"},
                   })},
    });
}

} // namespace nolvar::model
