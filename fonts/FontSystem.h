// The platform's font list, as the measurer sees it: the installed scalable faces that
// fontconfig knows (family names, style, file, face index, weight, slant, width). fontconfig is
// only asked to list and to tell which face covers a character; which family draws a text is
// decided by the catalogue's chains, never by fontconfig's own matching.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::fonts {

struct InstalledFace {
    std::vector<std::string> families; // every family name the face answers to, primary first
    std::string style;
    std::string file;
    int index = 0;
    int weight = 80;  // fontconfig scale: 80 regular, 200 bold
    int slant = 0;    // 0 roman, 100 italic, 110 oblique
    int width = 100;  // 100 normal, below condensed
};

// Process-wide; every call is safe from any thread.
class FontSystem {
public:
    // Every family name of every listed face, each once (the first spelling met wins among
    // names equal but for ASCII case), sorted case-insensitively.
    static std::vector<std::string> familyNames();

    // The faces that answer to the family (ASCII case ignored).
    static std::vector<InstalledFace> facesOf(std::string_view family);

    // The face of the family closest to the asked weight and slant, or nothing when the family
    // has no face.
    static std::optional<InstalledFace> bestFace(std::string_view family, bool bold, bool italic);

    // The primary family of an installed face that has a glyph for the code point, preferring
    // one whose style is close to the asked one; nothing when no face covers it.
    static std::optional<std::string> familyCovering(std::uint32_t codePoint);

    // The family fontconfig's configuration names first for a generic name ("sans-serif",
    // "serif", "monospace"), used only when none of our own candidates is installed.
    static std::optional<std::string> defaultFamilyFor(std::string_view generic);

    // Reloads fontconfig's configuration and rescans the font folders (FONTCONFIG_FILE is read
    // again), so fonts installed meanwhile are seen.
    static void rescan();
};

} // namespace nolvar::fonts
