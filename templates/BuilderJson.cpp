// The builder's JSON helpers: style snippets, merging, runs and cell specs, widths and the
// page setup. None of them appends a block.
#include <cmath>
#include <stdexcept>

#include "templates/TemplateBuilder.h"

namespace nolvar::templates {
namespace {

// Turns short JSON style texts into Json values and builds the pieces that paragraphs and tables
// are made of. Callers hand a snippet to parseStyleSnippet, which swaps colour variables for hex
// values before parsing; mergeJson then lays the result over defaults. Run specs pass through
// runsFromJson on their way into a block, so strings, run objects and arrays of both end up in one
// form. The helpers return new values and keep no state between calls.
struct ColourVariable {
    std::string_view name;
    std::string_view value;
};

// A name that is the prefix of another comes after it, so "$ACCENT_DARK" never turns into
// the value of "$ACCENT" followed by "_DARK".
constexpr ColourVariable snippetColorVariables[] = {
    {"$ACCENT_DARK", "#1F3763"}, {"$ACCENT", "#2F5496"},     {"$GRAY_LIGHT", "#808080"}, {"$GRAY", "#595959"},
    {"$LINE", "#BFBFBF"},        {"$SHADE_HEAD", "#D9E2F3"}, {"$SHADE", "#F2F2F2"},
};

// Appends at most one run. The defaults reach only runs whose t is "text"; a field or break is
// copied unchanged, so it must bring its own char. Within a text run its own char members win over
// the defaults.
void appendRunSpec(Json& runs, const Json& spec, const Json& defaultChar)
{
    if (spec.isString()) {
        // An empty string adds no run, which is how callers make an empty paragraph.
        if (!spec.stringRef().empty()) runs.push(textRun(spec.stringRef(), defaultChar));
        return;
    }
    if (!spec.isObject()) return; // null, numbers, bools and nested arrays add nothing
    Json run = spec;
    if (defaultChar.isObject() && run["t"].isString() && run["t"].stringRef() == "text")
        run.set("char", mergeJson(defaultChar, run["char"]));
    runs.push(std::move(run));
}

} // namespace

Json parseStyleSnippet(std::string_view snippet)
{
    std::string text(snippet);
    for (const ColourVariable& variable : snippetColorVariables) {
        // The search resumes where the value was put in. The loop ends because no value holds a
        // "$" that could match again.
        for (std::size_t at = text.find(variable.name); at != std::string::npos; at = text.find(variable.name, at))
            text.replace(at, variable.name.size(), variable.value);
    }
    auto parsed = Json::parse(text);
    if (!parsed.ok()) throw std::logic_error("Templates: invalid JSON: " + parsed.error());
    return parsed.take();
}

// A shallow merge: an overlay member replaces the whole base member, nested objects included, and
// an explicit null replaces it too. A base that is no object counts as empty, an overlay that is
// no object changes nothing.
Json mergeJson(const Json& base, const Json& overlay)
{
    Json merged = base.isObject() ? base : Json::emptyObject();
    if (!overlay.isObject()) return merged;
    for (const Json::Member& member : overlay.objectRef()) merged.set(member.key, member.value);
    return merged;
}

Json jsonArray(std::initializer_list<Json> items) { return Json(Json::Array(items)); }

bool isNonEmptyObject(const Json& value) { return value.isObject() && value.size() > 0; }

Json textRun(std::string text, const Json& props)
{
    Json run = Json::object({{"t", "text"}, {"text", std::move(text)}});
    if (isNonEmptyObject(props)) run.set("char", props);
    return run;
}

Json runsFromJson(const Json& runs, const Json& defaultChar)
{
    Json out = Json::array();
    if (runs.isArray()) {
        for (const Json& spec : runs.arrayRef()) appendRunSpec(out, spec, defaultChar);
    } else {
        appendRunSpec(out, runs, defaultChar);
    }
    return out;
}

Json textCell(std::string text, std::string_view snippet)
{
    Json cell = Json::object({{"text", std::move(text)}});
    if (snippet.empty()) return cell;
    return mergeJson(cell, parseStyleSnippet(snippet));
}

// Three paragraphs: a line of thirty underscores, the bold name and the caption. The name is
// wrapped in an array because each entry of paras is the run list of one paragraph.
Json signatureCell(std::string name, std::string caption, std::string_view snippet)
{
    Json paras = jsonArray({std::string(30, '_'), jsonArray({textRun(std::move(name), Json::object({{"bold", true}}))}),
                            std::move(caption)});
    Json cell = Json::object({{"paras", std::move(paras)}});
    if (snippet.empty()) return cell;
    return mergeJson(cell, parseStyleSnippet(snippet));
}

// Halves go up: 2256.5 gives 2257, and -2.5 gives -2.
int roundToInt(double x) { return static_cast<int>(std::floor(x + 0.5)); }

std::vector<int> equalWidths(int total, int n)
{
    const int k = n < 2 ? 1 : n;
    std::vector<int> widths(static_cast<std::size_t>(k), total / k);
    // The last column takes the remainder, so the sum is exactly total: 9026 over 4 gives 2256
    // three times, then 2258.
    widths.back() = total - (k - 1) * (total / k);
    return widths;
}

Json pageSetupJson(int margin, bool landscape)
{
    // Landscape swaps width and height as well as setting orient; the three must agree.
    const int w = landscape ? 16838 : 11906;
    const int h = landscape ? 11906 : 16838;
    Json margins = Json::object({{"top", margin}, {"right", margin}, {"bottom", margin}, {"left", margin}});
    Json page = Json::object({{"w", w},
                              {"h", h},
                              {"orient", landscape ? "landscape" : "portrait"},
                              {"margins", std::move(margins)},
                              {"headerDist", 720},
                              {"footerDist", 720},
                              {"columns", Json::object({{"count", 1}, {"spacing", 708}})}});
    auto slots = [] { return Json::object({{"default", Json()}, {"first", Json()}, {"even", Json()}}); };
    return Json::object({{"id", "sec1"},
                         {"page", std::move(page)},
                         {"headers", slots()},
                         {"footers", slots()},
                         {"differentFirst", false},
                         {"differentEven", false},
                         {"linkToPrevious", true}});
}

ParagraphSpec paragraphSpec(std::string style, std::string_view paraSnippet, std::string_view charSnippet)
{
    ParagraphSpec spec;
    spec.style = std::move(style);
    // An empty snippet is skipped, since empty text is not valid JSON and parsing it would throw.
    if (!paraSnippet.empty()) spec.para = parseStyleSnippet(paraSnippet);
    if (!charSnippet.empty()) spec.charProps = parseStyleSnippet(charSnippet);
    return spec;
}

} // namespace nolvar::templates
