#include "fonts/ShapedText.h"

#include <hb.h>

namespace nolvar::fonts {

std::uint16_t ShapedText::fontIndex(const juce::Font& font, juce::Typeface::Ptr typeface)
{
    if (typeface == nullptr) typeface = font.getTypefacePtr();
    // Searched from the last: a text alternates between few fonts, one per face and size, and
    // there are far fewer installed faces than an index holds.
    for (std::size_t i = fonts.size(); i-- > 0;)
        if (fonts[i].typeface == typeface && fonts[i].font == font) return static_cast<std::uint16_t>(i);
    fonts.push_back({font, std::move(typeface)});
    return static_cast<std::uint16_t>(fonts.size() - 1);
}

bool isCombiningMark(juce::juce_wchar c)
{
    if (c < 0x0300) return false; // no mark stands lower
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(c))) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
    }
}

juce::PositionedGlyph ShapedText::positioned(const ShapedGlyph& glyph) const
{
    return juce::PositionedGlyph(drawingFont(glyph), glyph.character, glyph.glyphNumber, glyph.x, glyph.y, glyph.w,
                                 glyph.whitespace);
}

} // namespace nolvar::fonts
