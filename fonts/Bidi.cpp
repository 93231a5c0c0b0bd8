#include "fonts/Bidi.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

namespace nolvar::fonts {

namespace {

bool hasOwnScript(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// The script of each code point: characters of no script of their own take the script of the
// character before them, or at the start the first one after them that has a script.
std::vector<hb_script_t> characterScripts(std::u32string_view points)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(points.size(), HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    std::size_t firstOwn = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, points[i]);
        if (hasOwnScript(script)) {
            current = script;
            if (firstOwn == points.size()) firstOwn = i;
        }
        scripts[i] = current;
    }
    for (std::size_t i = 0; i < firstOwn && firstOwn < points.size(); ++i) scripts[i] = scripts[firstOwn];
    return scripts;
}

} // namespace

ResolvedLevels resolveLevels(std::u32string_view points, bool rightToLeft)
{
    ResolvedLevels out;
    const auto n = static_cast<FriBidiStrIndex>(points.size());
    out.levels.assign(points.size(), 0);
    if (n == 0) return out;
    const auto* text = reinterpret_cast<const FriBidiChar*>(points.data());
    std::vector<FriBidiCharType> types(points.size());
    std::vector<FriBidiBracketType> brackets(points.size());
    std::vector<FriBidiLevel> levels(points.size());
    fribidi_get_bidi_types(text, n, types.data());
    fribidi_get_bracket_types(text, n, types.data(), brackets.data());
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        return out; // out of memory: drawn left to right
    out.paragraph = FRIBIDI_IS_RTL(direction) ? 1 : 0;
    for (std::size_t i = 0; i < points.size(); ++i) out.levels[i] = static_cast<std::uint8_t>(levels[i]);
    return out;
}

std::vector<DirectionalRun> directionalRuns(std::u32string_view points, bool rightToLeft)
{
    std::vector<DirectionalRun> runs;
    if (points.empty()) return runs;
    const ResolvedLevels resolved = resolveLevels(points, rightToLeft);
    const std::vector<hb_script_t> scripts = characterScripts(points);

    std::size_t start = 0;
    for (std::size_t i = 1; i <= points.size(); ++i) {
        if (i < points.size() && resolved.levels[i] == resolved.levels[start] && scripts[i] == scripts[start]) continue;
        runs.push_back({start, i, resolved.levels[start], static_cast<std::uint32_t>(scripts[start])});
        start = i;
    }
    return runs;
}

std::vector<DirectionalRun> scriptRuns(std::u32string_view points)
{
    std::vector<DirectionalRun> runs;
    if (points.empty()) return runs;
    // Below U+0370 every character is Latin or of no script of its own: most texts end here.
    if (std::all_of(points.begin(), points.end(), [](char32_t c) { return c < 0x0370; }))
        return {{0, points.size(), 0, static_cast<std::uint32_t>(HB_SCRIPT_INVALID)}};
    const std::vector<hb_script_t> scripts = characterScripts(points);
    std::size_t start = 0;
    for (std::size_t i = 1; i <= points.size(); ++i) {
        if (i < points.size() && scripts[i] == scripts[start]) continue;
        runs.push_back({start, i, 0, static_cast<std::uint32_t>(scripts[start])});
        start = i;
    }
    return runs;
}

} // namespace nolvar::fonts
