// The process-wide cache of typefaces, keyed by (installed family, bold, italic), so that a
// typeface's identity is stable for the life of the process (the PDF export groups glyphs by
// it), and the platform's own substitution of a face for a character that the asked font lacks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fonts/ShapingTypeface.h"

namespace nolvar::fonts {

class TypefaceCache {
public:
    // The typeface that draws the family in the asked style. JUCE's placeholder names
    // ("<Sans-Serif>", "<Serif>", "<Monospaced>") and families that are not installed draw with
    // fontconfig's default family for the matching generic name. Null only when no usable font
    // is installed at all.
    static ShapingTypeface::Ptr get(std::string_view family, bool bold, bool italic);

    // An installed typeface, in the asked style, that has a glyph for the code point; null when
    // none has. Answers are remembered per code point until forgetAll.
    static ShapingTypeface::Ptr substituteFor(std::uint32_t codePoint, bool bold, bool italic);

    // Drops every cached typeface and substitution answer (typefaces still referenced elsewhere
    // stay alive). Used when the installed fonts are rescanned.
    static void forgetAll();
};

} // namespace nolvar::fonts
