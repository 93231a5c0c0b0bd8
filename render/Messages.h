// What render/ says to the user, in Spanish: the errors of exporting pages and the warnings
// about what the pages cannot show. Every text here reaches the user as written (the CLI prints
// it), and render/tests/MessagesTest.cpp pins each one. A page number or path goes in where a function takes it, unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nolvar::render::messages {

inline constexpr std::string_view kNoPagesToExport = "El documento no tiene páginas que exportar.";
std::string pageDoesNotExist(int number);
// Refusals of the command's work budget (core/WorkBudget.h): the laid-out pages, the PDF or the
// page image would take more than a command may hold.
inline constexpr const char* kLayoutTooLarge = "El documento es demasiado grande para componer sus páginas";
inline constexpr const char* kPdfTooLarge = "El PDF sería demasiado grande para crearlo";
inline constexpr const char* kPageImageTooLarge = "La imagen de la página sería demasiado grande para crearla";
// Pictures the pages show blank: metafiles whose playback leaves their box empty.
std::string blankMetafiles(std::size_t count);

} // namespace nolvar::render::messages
