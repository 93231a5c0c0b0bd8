/*
 * Turns character formats into fonts, line metrics, text widths and bidi levels, remembering the
 * costly results. A format's font name becomes a chain of installed families, whose first entry
 * goes into the FontSpec; the spec then leads to a font, and the font to metrics. Fonts and
 * metrics have two layers: a memo by exact family, size and style in front of a map by formatted
 * key, which is asked only when the memo misses. All of it rests on the installed-family table, so
 * clearCaches drops both together.
 */
#include "fonts/JuceMeasurer.h"
#include "fonts/Shaping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Bidi.h"
#include "core/Unicode.h"
#include "fonts/Bidi.h"
#include "fonts/FontCatalogue.h"
#include "fonts/InstalledFamilies.h"
#include "fonts/ShapingTypeface.h"
#include "fonts/TypefaceCache.h"
#include "fonts/WhollyRightToLeft.h"
#include "layout/DisplayText.h"

namespace nolvar::fonts {

namespace {

template <typename Map, typename Key, typename Value>
void insertCapped(Map& map, std::size_t cap, Key&& key, Value&& value)
{
    // Emptying the whole map at the cap keeps it from ever growing past cap entries, with no
    // record of which were used last. Entries still wanted are simply made again.
    if (map.size() >= cap) map.clear();
    map.insert_or_assign(std::forward<Key>(key), std::forward<Value>(value));
}

// Clears what changes neither the typeface nor its size, so that specs differing only in small
// capitals, letter spacing or requested name share one font and one set of metrics.
FontSpec normalised(const FontSpec& spec)
{
    FontSpec n = spec;
    n.smallCaps = false;
    n.letterSpacing = 0;
    n.requestedFamily.clear();
    return n;
}

} // namespace

// Bold Arial at 16 px, with no spacing and no requested name, gives "Arial|16.0000|100|0.0000|".
// Sizes that agree to four decimals share a key.
std::string fontKey(const FontSpec& spec)
{
    char middle[96];
    std::snprintf(middle, sizeof middle, "|%.4f|%d%d%d|%.4f", spec.sizePx, spec.bold ? 1 : 0, spec.italic ? 1 : 0,
                  spec.smallCaps ? 1 : 0, spec.letterSpacing);
    return spec.family + middle + "|" + spec.requestedFamily;
}

JuceMeasurer::JuceMeasurer() : caches(std::make_unique<MeasureCaches>()) {}

JuceMeasurer::~JuceMeasurer() = default;

double JuceMeasurer::textWidth(std::u16string_view text, const model::CharFormat& format)
{
    if (text.empty()) return 0.0;
    // Keyed on what the FontSpec is made from: the requested family decides the installed one, and
    // all capitals decide the display text, so the warm path builds neither.
    const unsigned flags = (format.bold ? 1u : 0u) | (format.italic ? 2u : 0u) | (format.smallCaps ? 4u : 0u)
        | (format.allCaps ? 8u : 0u);
    // The key only views the text, so a hit copies nothing. Bold all capitals, for example, has
    // flags 1 + 8 = 9.
    const TextKeyView key{{}, format.font, layout::fontPixelSize(format), layout::letterSpacing(format), flags, text};
    if (const double* hit = caches->widths.find(key)) return *hit;
    const FontSpec spec = fontSpecFor(format);
    // Only the width is kept here; the glyphs are dropped, so measuring does not fill the cache of
    // shaped texts.
    const double width = shapeUncached(layout::displayText(text, format), spec)->width;
    return caches->widths.insert(key, width);
}

layout::FontMetrics JuceMeasurer::fontMetrics(const model::CharFormat& format)
{
    return specMetrics(fontSpecFor(format));
}

void JuceMeasurer::clearCaches()
{
    // Chains hold installed names and fonts hold typefaces chosen by them, so everything goes
    // before the table is reset; a chain left behind would keep naming the old families.
    caches->forgetChains();
    caches->fonts.clear();
    caches->metrics.clear();
    caches->fontsByFace.clear();
    caches->metricsByFace.clear();
    caches->widths.clear();
    caches->shapes.clear();
    caches->joined.clear();
    fonts::InstalledFamilyTable::get().reset();
}

std::string JuceMeasurer::resolveFamily(std::string_view family) { return chainOf(family).front(); }

layout::TextLevels JuceMeasurer::textLevels(std::u16string_view text)
{
    layout::TextLevels out{0, std::vector<std::uint8_t>(text.size(), 0)};
    if (!core::mayTakeRightToLeft(text)) return out;
    const std::u32string points = core::utf16ToUtf32(text);
    if (resolvesWhollyRightToLeft(points)) {
        // An Arabic or Hebrew paragraph without digits or Latin words: one level throughout.
        out.paragraph = 1;
        std::fill(out.units.begin(), out.units.end(), 1);
        return out;
    }
    const ResolvedLevels resolved = resolveLevels(points);
    out.paragraph = resolved.paragraph;
    std::size_t unit = 0;
    // Levels come one per code point but are handed out one per UTF-16 unit. A letter at U+0628
    // fills one slot and a character at U+1F600 two, so the later units keep in step with the
    // text.
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.units[unit++] = resolved.levels[i];
        if (points[i] >= 0x10000) out.units[unit++] = resolved.levels[i]; // the pair's second unit
    }
    return out;
}

FontSpec JuceMeasurer::fontSpecFor(const model::CharFormat& format)
{
    FontSpec spec;
    spec.family = chainOf(format.font).front();
    spec.requestedFamily = format.font;
    spec.sizePx = layout::fontPixelSize(format);
    spec.bold = format.bold;
    spec.italic = format.italic;
    spec.smallCaps = format.smallCaps;
    spec.letterSpacing = layout::letterSpacing(format);
    return spec;
}

juce::Font JuceMeasurer::fontFor(const FontSpec& spec)
{
    const FaceKeyView face{spec.family, spec.sizePx, spec.bold, spec.italic};
    if (auto it = caches->fontsByFace.find(face); it != caches->fontsByFace.end()) return it->second;
    juce::Font font = fontByKey(spec);
    if (caches->fontsByFace.size() >= MeasureCaches::kCap) caches->fontsByFace.clear();
    caches->fontsByFace.emplace(FaceKey(face), font);
    return font;
}

juce::Font JuceMeasurer::fontByKey(const FontSpec& spec)
{
    std::string key = fontKey(normalised(spec));
    if (auto it = caches->fonts.find(key); it != caches->fonts.end()) return it->second;

    // Written so that a NaN size, which would spread into every position, draws tiny too.
    const float em = static_cast<float>(spec.sizePx >= 0.01 ? spec.sizePx : 0.01);
    juce::Font font;
    if (auto typeface = fonts::TypefaceCache::get(spec.family, spec.bold, spec.italic)) {
        font = typeface->fontForSize(em);
    } else {
        // Nothing usable is installed: JUCE's own default typeface is all there is.
        int flags = juce::Font::plain;
        if (spec.bold) flags |= juce::Font::bold;
        if (spec.italic) flags |= juce::Font::italic;
        font = juce::Font(juce::Font::getDefaultSansSerifFontName(), em, flags);
    }
    // The memo must go whenever the map behind it is about to be emptied, or it would go on
    // holding fonts the map has dropped.
    if (caches->fonts.size() >= MeasureCaches::kCap) caches->fontsByFace.clear(); // it remembers these
    insertCapped(caches->fonts, MeasureCaches::kCap, std::move(key), font);
    return font;
}

layout::FontMetrics JuceMeasurer::specMetrics(const FontSpec& spec)
{
    const FaceKeyView face{spec.family, spec.sizePx, spec.bold, spec.italic};
    if (auto it = caches->metricsByFace.find(face); it != caches->metricsByFace.end()) return it->second;
    const layout::FontMetrics metrics = metricsByKey(spec);
    if (caches->metricsByFace.size() >= MeasureCaches::kCap) caches->metricsByFace.clear();
    caches->metricsByFace.emplace(FaceKey(face), metrics);
    return metrics;
}

layout::FontMetrics JuceMeasurer::metricsByKey(const FontSpec& spec)
{
    std::string key = fontKey(normalised(spec));
    if (auto it = caches->metrics.find(key); it != caches->metrics.end()) return it->second;

    const juce::Font font = fontFor(spec);
    double a = 0;
    double d = 0;
    if (auto* typeface = dynamic_cast<fonts::ShapingTypeface*>(font.getTypefacePtr().get())) {
        a = font.getHeight() * typeface->ascentPerEm();
        d = font.getHeight() * typeface->descentPerEm();
    } else {
        a = font.getAscent();
        d = font.getDescent();
    }
    // Asked again after rounding, because a tiny font can pass first and then fail: an ascent of
    // 0.4 rounds to 0 and takes the fallback. An ascent of 14.5 and a descent of 3.4 become 15 and
    // 3, a height of 18.
    const auto usable = [&] { return a > 0 && std::isfinite(a) && std::isfinite(d) && d >= 0; };
    if (usable()) {
        a = std::round(a);
        d = std::round(d);
    }
    layout::FontMetrics metrics;
    if (usable()) {
        metrics.ascent = a;
        metrics.descent = d;
    } else {
        // Proportional to the size and left unrounded: 10 px gives 9 and 3, a height of 12.
        metrics.ascent = 0.9 * spec.sizePx;
        metrics.descent = 0.3 * spec.sizePx;
    }
    metrics.height = metrics.ascent + metrics.descent;
    if (caches->metrics.size() >= MeasureCaches::kCap) caches->metricsByFace.clear();
    insertCapped(caches->metrics, MeasureCaches::kCap, std::move(key), metrics);
    return metrics;
}

std::vector<std::string> JuceMeasurer::installedFamilies(std::string_view family) { return chainOf(family); }

const std::vector<std::string>& JuceMeasurer::chainOf(std::string_view family)
{
    std::string requested(family);
    if (auto it = caches->chains.find(requested); it != caches->chains.end()) return it->second;

    std::vector<std::string> chain;
    bool metGeneric = false;
    // Candidates that are not installed drop out. A generic name ends the walk since it always
    // yields a family; without one, the sans-serif family closes the chain, so front() is valid on
    // every chain.
    for (const auto& candidate : fonts::fallbackFamilies(family, "Aptos")) {
        if (fonts::isGenericFamily(candidate)) {
            fonts::appendUnique(chain, fonts::genericToInstalled(candidate));
            metGeneric = true;
            break;
        }
        if (auto installed = fonts::lookupInstalledFamily(candidate)) fonts::appendUnique(chain, *installed);
    }
    if (!metGeneric) fonts::appendUnique(chain, fonts::genericToInstalled("sans-serif"));

    // Emptying comes before the insertion, so the returned reference points at an entry that is
    // still there. References handed out earlier may die here.
    if (caches->chains.size() >= MeasureCaches::kCap) caches->forgetChains();
    return caches->chains.emplace(std::move(requested), std::move(chain)).first->second;
}

// The answer does not matter: asking for any family makes the table scan the platform's fonts.
void warmUpFonts() { (void)fonts::isFamilyInstalled("sans-serif"); }

} // namespace nolvar::fonts
