// Small markup pieces that several generators of the Word export share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Json.h"
#include "core/LenientJson.h"

namespace nolvar::docx {

// The namespace URIs the export writes.
inline constexpr std::string_view nsWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view nsOfficeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view nsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view wordContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml";

// "<name/>" when on, "<name w:val=\"0\"/>" when off.
std::string writeToggle(std::string_view name, bool on);
// The namespace declarations of the document, header, footer, notes and comments roots,
// each preceded by a blank.
std::string rootNamespaces();
// The side elements (top, left, bottom, right) of a border object; the caller wraps them.
// Tables and cells pass nilForNull, which writes a null side as "nil".
std::string writeBorders(const core::Json& borders, bool nilForNull);
// A border word as one of the schema's border styles: single, double and the other
// schema words stay; solid gives single, hidden none, groove threeDEngrave, ridge
// threeDEmboss, anything else single.
std::string_view borderStyleWord(std::string_view style);

// An integer member with a default for null or missing (core/LenientJson.h).
using core::lenient::jsonIntOr;

} // namespace nolvar::docx
