// What render/ says to the user, in Spanish: the errors of exporting pages. Every text here
// reaches the user as written (the CLI prints it), and render/tests/MessagesTest.cpp pins
// each one. A page number or path goes in where a function takes it, unchanged.
#pragma once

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

} // namespace nolvar::render::messages
