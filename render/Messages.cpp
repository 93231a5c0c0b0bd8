#include "render/Messages.h"

namespace nolvar::render::messages {

std::string pageDoesNotExist(int number) { return "La página " + std::to_string(number) + " no existe."; }

std::string cannotWriteFile(std::string_view path) {
    std::string out = "No se pudo escribir el archivo ";
    out += path;
    out += '.';
    return out;
}

} // namespace nolvar::render::messages
