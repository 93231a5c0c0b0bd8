// The painter's fixed colours and the reading of colour text found in documents. "auto", an
// empty text and anything the model's colour parser refuses give the caller's fallback.
#pragma once

#include <string>
#include <string_view>

#include <juce_graphics/juce_graphics.h>

#include "core/Json.h"

namespace nolvar::render::detail {

inline const juce::Colour inkColour{0xff201f1eu};         // text, borders and equations without a colour
inline const juce::Colour linkColour{0xff0563c1u};        // hyperlinks without their own colour
inline const juce::Colour tableGridColour{0xffa6a6a6u};   // table grid lines without a colour
inline const juce::Colour gridlineColour{0xffd9d9d9u};    // non-printing gridlines of borderless tables
inline const juce::Colour ruleColour{0xff8a8886u};        // note separator, column rules, diagram arrows and bars
inline const juce::Colour placeholderColour{0xffb3b0adu}; // dashed frame of a missing image
inline const juce::Colour watermarkColour{0xffc8c6c4u};
inline const juce::Colour misspellingColour{0xffe51400u};
inline const juce::Colour markColour{0x8c185abdu};        // formatting marks, alpha 0.55

// Six bare hexadecimal digits count as a "#" colour; surrounding white space is ignored.
juce::Colour parseColorText(std::string_view text, juce::Colour fallback);
juce::Colour colorFromString(const std::string& text, juce::Colour fallback);
// A JSON string through parseColorText; any other value gives the fallback.
juce::Colour colorFromJsonOr(const core::Json& value, juce::Colour fallback);

// A fraction 0..1 as an alpha byte: rounded, clamped.
juce::uint8 alphaByte(double fraction);

} // namespace nolvar::render::detail
