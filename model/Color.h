// Colours are stored as text and parsed on use into 0xAARRGGBB. No colour (an empty
// optional) is distinct from transparent (0x00000000).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Json.h"

namespace nolvar::model {

using ColorValue = std::uint32_t;

struct NamedColor {
    std::string_view name;
    ColorValue value;
};

// The 19 names that parseColor knows, in lookup order.
extern const NamedColor namedColors[19];

// "auto", "#rrggbb", "#rgb", bare "rrggbb", a name, rgb(...)/rgba(...); case and surrounding
// white space do not matter. Anything else gives no colour.
std::optional<ColorValue> parseColor(std::string_view text) noexcept;
std::optional<ColorValue> parseColorString(const std::string& text) noexcept;
std::optional<ColorValue> parseColorJson(const core::Json& value) noexcept;
// Exactly 6 or 3 hexadecimal digits, always opaque.
std::optional<ColorValue> parseHexColor(std::string_view digits) noexcept;
// The whole trimmed, lower-cased "rgb(...)" or "rgba(...)" text.
std::optional<ColorValue> parseRgbColor(std::string_view text) noexcept;
std::string trimLower(std::string_view text);
// "RRGGBB" in upper case (alpha dropped), with a leading "#" when asked.
std::string formatColor(ColorValue color, bool withHash);

} // namespace nolvar::model
