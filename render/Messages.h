// What render/ says to the user, in Spanish: the errors of exporting pages. Every text here
// reaches the user as written (the CLI prints it), and render/tests/MessagesTest.cpp pins
// each one. A page number or path goes in where a function takes it, unchanged.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::render::messages {

inline constexpr std::string_view kNoPagesToExport = "El documento no tiene páginas que exportar.";
std::string pageDoesNotExist(int number);

} // namespace nolvar::render::messages
