#include "fonts/FontSystem.h"

#include "core/Ascii.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace nolvar::fonts {

namespace {

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const std::string la = core::asciiLower(a);
    const std::string lb = core::asciiLower(b);
    return la != lb ? la < lb : a < b;
}

// What one scan of fontconfig found; replaced whole by a rescan.
struct FaceList {
    std::vector<InstalledFace> faces;
    std::vector<std::string> names;
};

struct State {
    std::mutex mutex;
    std::shared_ptr<const FaceList> list;
    bool reinitialise = false;
};

State& state()
{
    static State s;
    return s;
}

std::string patternString(FcPattern* pattern, const char* object, int n)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int patternInt(FcPattern* pattern, const char* object, int fallback)
{
    int value = 0;
    if (FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch) return value;
    double d = 0;
    if (FcPatternGetDouble(pattern, object, 0, &d) == FcResultMatch) return static_cast<int>(d);
    return fallback;
}

// Only faces the shaper can open: TrueType and OpenType CFF outlines. Type 1 and bitmap files of
// the same families are left out.
bool usableFormat(const std::string& format) { return format == "TrueType" || format == "CFF"; }

std::shared_ptr<const FaceList> scan()
{
    auto list = std::make_shared<FaceList>();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT,
                                            FC_SLANT, FC_WIDTH, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            if (!usableFormat(patternString(font, FC_FONTFORMAT, 0))) continue;
            InstalledFace face;
            face.file = patternString(font, FC_FILE, 0);
            face.index = patternInt(font, FC_INDEX, 0);
            if (face.file.empty() || face.index < 0 || face.index >= 0x10000) continue;
            for (int n = 0;; ++n) {
                std::string family = patternString(font, FC_FAMILY, n);
                if (family.empty()) break;
                face.families.push_back(std::move(family));
            }
            if (face.families.empty()) continue;
            face.style = patternString(font, FC_STYLE, 0);
            face.weight = patternInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
            face.slant = patternInt(font, FC_SLANT, FC_SLANT_ROMAN);
            face.width = patternInt(font, FC_WIDTH, FC_WIDTH_NORMAL);
            list->faces.push_back(std::move(face));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    // A stable order whatever order fontconfig lists in.
    std::sort(list->faces.begin(), list->faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
        return a.file != b.file ? a.file < b.file : a.index < b.index;
    });

    std::vector<std::string> names;
    for (const auto& face : list->faces)
        for (const auto& family : face.families) names.push_back(family);
    std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
    std::unordered_set<std::string> seen;
    for (auto& name : names)
        if (seen.insert(core::asciiLower(name)).second) list->names.push_back(name);
    return list;
}

std::shared_ptr<const FaceList> current()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.reinitialise) {
        FcInitReinitialize();
        s.reinitialise = false;
    }
    if (!s.list) s.list = scan();
    return s.list;
}

int faceScore(const InstalledFace& face, std::string_view family, bool bold, bool italic)
{
    const bool slanted = face.slant != FC_SLANT_ROMAN;
    const int target = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    int score = (slanted != italic ? 10000 : 0) + std::abs(face.weight - target) * 4
        + std::abs(face.width - FC_WIDTH_NORMAL) * 2;
    // A face whose own first name is the family beats one that only also answers to it
    // (DejaVu Sans Condensed also answers to DejaVu Sans).
    if (core::asciiLower(face.families.front()) != core::asciiLower(family)) score += 1;
    return score;
}

} // namespace

std::vector<std::string> FontSystem::familyNames() { return current()->names; }

std::vector<InstalledFace> FontSystem::facesOf(std::string_view family)
{
    const std::string key = core::asciiLower(family);
    std::vector<InstalledFace> result;
    // Held for the loop: a rescan on another thread may drop the list meanwhile.
    const auto list = current();
    for (const auto& face : list->faces)
        for (const auto& name : face.families)
            if (core::asciiLower(name) == key) {
                result.push_back(face);
                break;
            }
    return result;
}

std::optional<InstalledFace> FontSystem::bestFace(std::string_view family, bool bold, bool italic)
{
    const auto faces = facesOf(family);
    const InstalledFace* best = nullptr;
    int bestScore = 0;
    for (const auto& face : faces) {
        const int score = faceScore(face, family, bold, italic);
        if (!best || score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<std::string> FontSystem::familyCovering(std::uint32_t codePoint)
{
    current(); // the configuration is loaded and up to date
    std::lock_guard lock(state().mutex);
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, codePoint);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_FONTFORMAT, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::optional<std::string> best;
    int bestScore = 0;
    std::string bestFile;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            if (!usableFormat(patternString(font, FC_FONTFORMAT, 0))) continue;
            std::string family = patternString(font, FC_FAMILY, 0);
            std::string file = patternString(font, FC_FILE, 0);
            if (family.empty()) continue;
            const int score = std::abs(patternInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR)
                + (patternInt(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ? 1000 : 0);
            // Lowest score, then file name, so the choice does not depend on listing order.
            if (!best || score < bestScore || (score == bestScore && file < bestFile)) {
                best = std::move(family);
                bestScore = score;
                bestFile = std::move(file);
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(chars);
    return best;
}

std::optional<std::string> FontSystem::defaultFamilyFor(std::string_view generic)
{
    current();
    std::lock_guard lock(state().mutex);
    const std::string name(generic);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::optional<std::string> result;
    FcResult fcResult = FcResultNoMatch;
    if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &fcResult)) {
        for (int i = 0; i < sorted->nfont && !result; ++i) {
            FcPattern* font = sorted->fonts[i];
            if (!usableFormat(patternString(font, FC_FONTFORMAT, 0))) continue;
            std::string family = patternString(font, FC_FAMILY, 0);
            if (!family.empty()) result = std::move(family);
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return result;
}

void FontSystem::rescan()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.list.reset();
    s.reinitialise = true;
}

} // namespace nolvar::fonts

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOLVAR_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NOLVAR_UNDER_ASAN)
// fontconfig loses some of what its configuration parser allocates, once per configuration it
// loads; that is not ours to fix. Any program that links the fonts library under
// AddressSanitizer gets this suppression from LeakSanitizer's own hook.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The summary of suppressions used would land on the tool's standard error after its own
// message, where callers and tests read only the tool's words.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
