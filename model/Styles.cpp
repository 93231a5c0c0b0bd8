#include "model/Styles.h"

#include <memory>
#include <unordered_set>

namespace nolvar::model {

using core::Json;

namespace {

using StyleIndex = std::unordered_map<std::string_view, const Style*>;

void indexStyles(const std::vector<Style>& styles, StyleIndex& byId) {
    byId.reserve(styles.size());
    for (const Style& s : styles) byId[s.id] = &s; // the last style of an id wins
}

// The style of `name` (or "Normal" when no style has that id) and those it is based on, leaf
// first, up to one for which `stop` holds (left out), one without a parent in the index, or
// one met before: then `cycle` is set.
template <typename Stop>
std::vector<const Style*> walkUp(const StyleIndex& byId, std::string_view name, bool& cycle, const Stop& stop) {
    cycle = false;
    auto found = byId.find(name);
    if (found == byId.end()) found = byId.find("Normal");
    std::vector<const Style*> walk;
    std::unordered_set<std::string_view> visited;
    const Style* current = found == byId.end() ? nullptr : found->second;
    while (current && !stop(*current)) {
        if (!visited.insert(current->id).second) {
            cycle = true;
            break;
        }
        walk.push_back(current);
        if (!current->basedOn) break;
        const auto parent = byId.find(*current->basedOn);
        current = parent == byId.end() ? nullptr : parent->second;
    }
    return walk;
}

} // namespace

std::vector<const Style*> styleChain(const std::vector<Style>& styles, std::string_view name) {
    StyleIndex byId;
    indexStyles(styles, byId);
    bool cycle = false;
    const std::vector<const Style*> walk = walkUp(byId, name, cycle, [](const Style&) { return false; });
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

    if (cache.byId.empty()) indexStyles(doc.styles, cache.byId);
    // The chain is walked up only to the first style already resolved down from a root: a
    // chain that reaches one goes on as that style's own chain, which meets no style below it
    // (that would be a cycle, and its chain has none). A cycle ends the walk as it ends the
    // chain, and what is resolved on such a walk stands for the name asked only.
    const ResolvedStyle* base = nullptr;
    bool cycle = false;
    const std::vector<const Style*> walk = walkUp(cache.byId, name, cycle, [&](const Style& style) {
        const auto known = cache.rooted.find(style.id);
        if (known != cache.rooted.end()) base = known->second;
        return base != nullptr;
    });

    ResolvedStyle merged = base ? *base : ResolvedStyle{defaultCharProps(), defaultParaProps()};
    for (auto s = walk.rbegin(); s != walk.rend(); ++s) {
        mergeProps(merged.charProps, (*s)->charProps);
        mergeProps(merged.para, (*s)->para);
        if (cycle) continue;
        const ResolvedStyle& kept = cache.resolved.try_emplace((*s)->id, merged).first->second;
        cache.rooted.try_emplace((*s)->id, &kept);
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
