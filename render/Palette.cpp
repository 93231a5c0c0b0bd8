#include "render/Palette.h"

#include <algorithm>
#include <cmath>

#include "model/Color.h"

namespace nolvar::render::detail {

namespace {

bool isColourSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

juce::Colour parseColorText(std::string_view text, juce::Colour fallback)
{
    while (!text.empty() && isColourSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isColourSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return fallback;
    std::string candidate(text);
    if (candidate.size() == 6 && std::all_of(candidate.begin(), candidate.end(), isHexDigit))
        candidate.insert(candidate.begin(), '#');
    const auto parsed = model::parseColorString(candidate);
    return parsed ? juce::Colour(static_cast<juce::uint32>(*parsed)) : fallback;
}

juce::Colour colorFromString(const std::string& text, juce::Colour fallback) { return parseColorText(text, fallback); }

juce::Colour colorFromJsonOr(const core::Json& value, juce::Colour fallback)
{
    if (!value.isString()) return fallback;
    return parseColorText(value.stringRef(), fallback);
}

juce::uint8 alphaByte(double fraction)
{
    if (!(fraction == fraction)) return 0;
    return static_cast<juce::uint8>(std::clamp(std::round(fraction * 255.0), 0.0, 255.0));
}

} // namespace nolvar::render::detail
