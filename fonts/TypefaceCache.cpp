#include "fonts/TypefaceCache.h"

#include "core/Ascii.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "fonts/FontSystem.h"

namespace nolvar::fonts {

namespace {

struct Cache {
    std::recursive_mutex mutex;
    std::map<std::tuple<std::string, bool, bool>, ShapingTypeface::Ptr> typefaces;
    std::unordered_map<std::uint32_t, std::optional<std::string>> covering;
    // substituteFor's answers by code point and style: a Latin face's Arabic or Hebrew letters
    // are asked for on every line drawn, and the face lookup by family name costs a string.
    std::unordered_map<std::uint32_t, ShapingTypeface::Ptr> substitutes;
};

// JUCE counts its objects and reports the ones still alive when its own statics go; the cached
// typefaces are therefore released with JUCE's other shutdown-time objects (DeletedAtShutdown),
// and the cache is made again should fonts be asked for after that.
struct CacheStore : private juce::DeletedAtShutdown {
    Cache cache;
    ~CacheStore() override;
};

std::mutex& storeMutex()
{
    static std::mutex m;
    return m;
}

CacheStore*& storePointer()
{
    static CacheStore* store = nullptr;
    return store;
}

CacheStore::~CacheStore()
{
    std::lock_guard lock(storeMutex());
    if (storePointer() == this) storePointer() = nullptr;
}

Cache& cache()
{
    std::lock_guard lock(storeMutex());
    CacheStore*& store = storePointer();
    if (!store) store = new CacheStore();
    return store->cache;
}

std::string genericForPlaceholder(std::string_view family)
{
    if (family == "<Serif>") return "serif";
    if (family == "<Monospaced>") return "monospace";
    return "sans-serif";
}

bool isPlaceholder(std::string_view family)
{
    return family.size() > 2 && family.front() == '<' && family.back() == '>';
}

ShapingTypeface::Ptr openFamily(const std::string& family, bool bold, bool italic)
{
    const auto face = FontSystem::bestFace(family, bold, italic);
    if (!face) return nullptr;
    return ShapingTypeface::open(*face, family, bold, italic);
}

} // namespace

ShapingTypeface::Ptr TypefaceCache::get(std::string_view family, bool bold, bool italic)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto key = std::make_tuple(core::asciiLower(family), bold, italic);
    if (auto it = c.typefaces.find(key); it != c.typefaces.end()) return it->second;

    ShapingTypeface::Ptr typeface;
    if (!isPlaceholder(family)) typeface = openFamily(std::string(family), bold, italic);
    if (!typeface) {
        const std::string generic = isPlaceholder(family) ? genericForPlaceholder(family) : "sans-serif";
        if (auto fallback = FontSystem::defaultFamilyFor(generic))
            typeface = openFamily(*fallback, bold, italic);
    }
    if (!typeface) {
        // The configuration names nothing usable: any installed face is better than none.
        for (const auto& name : FontSystem::familyNames())
            if ((typeface = openFamily(name, bold, italic))) break;
    }
    c.typefaces.emplace(std::move(key), typeface);
    return typeface;
}

ShapingTypeface::Ptr TypefaceCache::substituteFor(std::uint32_t codePoint, bool bold, bool italic)
{
    Cache& c = cache();
    // Code points go up to 0x10FFFF: two bits above them hold the style.
    const std::uint32_t key = codePoint << 2 | (bold ? 2u : 0u) | (italic ? 1u : 0u);
    std::optional<std::string> family;
    {
        std::lock_guard lock(c.mutex);
        if (codePoint <= 0x10FFFF)
            if (auto known = c.substitutes.find(key); known != c.substitutes.end()) return known->second;
        auto it = c.covering.find(codePoint);
        if (it == c.covering.end()) it = c.covering.emplace(codePoint, FontSystem::familyCovering(codePoint)).first;
        family = it->second;
    }
    ShapingTypeface::Ptr typeface;
    if (family) {
        typeface = get(*family, bold, italic);
        if (typeface && !typeface->hasGlyph(codePoint)) {
            // The face chosen for the style may lack what another face of the family has.
            typeface = get(*family, false, false);
            if (typeface && !typeface->hasGlyph(codePoint)) typeface = nullptr;
        }
    }
    if (codePoint <= 0x10FFFF) {
        std::lock_guard lock(c.mutex);
        c.substitutes.emplace(key, typeface);
    }
    return typeface;
}

void TypefaceCache::forgetAll()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.typefaces.clear();
    c.covering.clear();
    c.substitutes.clear();
}

} // namespace nolvar::fonts
