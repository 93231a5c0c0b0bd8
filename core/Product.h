// The product's identity: its name (the version line, the usage header, files it stamps), its
// version (written once, in CMake's project()), the application id documents carry, and the
// name of a document that has none.
#pragma once

#include <string_view>

namespace nolvar::core {

inline constexpr std::string_view productName = "Nolvar";
inline constexpr std::string_view appId = "Nolvar-word";
inline constexpr std::string_view defaultDocumentName = "Documento1.docx";

// The version of the build ("2.1.18").
std::string_view appVersion() noexcept;

} // namespace nolvar::core
