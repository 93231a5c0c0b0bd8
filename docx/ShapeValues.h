// Values shared by the readers of DrawingML and VML graphics: the floating position members of
// a picture run, the CSS-like style of a VML shape and its lengths, and the subtree search that
// keeps each text box's content to the box itself.
#pragma once

#include "core/Json.h"
#include "io/Xml.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::docx {

// "page" or "margin" unchanged; anything else "".
std::string relativeFromValue(std::string_view text);

// Adds "relH", "relV" (when not empty), "alignV" (when "center" or "bottom"), "dx" and "dy" (when
// not 0, clamped to ±2147483647 twips) to a floating picture run, in that order.
void setFloatingPosition(core::Json& run, const std::string& relH, const std::string& relV, const std::string& alignV,
                         std::int64_t dx, std::int64_t dy);

using VmlStyle = std::map<std::string, std::string, std::less<>>;

// "name: value; …": names trimmed and ASCII-lowered, values trimmed; a later name wins.
VmlStyle parseVmlStyle(std::string_view style);
// The value, or "" when the property is absent.
std::string vmlStyleValue(const VmlStyle& style, std::string_view name);
// Optional spaces, an optional '-', digits and dots, optional spaces, an optional unit (pt, in,
// cm, mm, pc, px in any case; none counts as px), optional spaces: the length in points. None
// for anything else and for a number that is not finite.
std::optional<double> parseVmlLength(std::string_view text);

// Every element below `node` with that namespace and local name, depth first in document order,
// never entering a w:txbxContent: the content of a nested text box belongs to that box, which
// is read once, from its own anchor. A w:txbxContent that matches is listed without entering it.
std::vector<const io::XmlNode*> findOutsideTextBoxes(const io::XmlNode& node, std::string_view namespaceUri,
                                                     std::string_view localName);

// Rounds to the nearest integer, ties to even, saturating to 64 bits (NaN gives 0).
std::int64_t roundToEven(double value);

} // namespace nolvar::docx
