#include "render/Messages.h"

namespace nolvar::render::messages {

std::string pageDoesNotExist(int number) { return "La página " + std::to_string(number) + " no existe."; }

std::string blankMetafiles(std::size_t count) {
    if (count == 1) return "Un metarchivo (WMF o EMF) no dibuja nada dentro de su recuadro: queda en blanco.";
    return std::to_string(count) + " metarchivos (WMF o EMF) no dibujan nada dentro de su recuadro: quedan en blanco.";
}

} // namespace nolvar::render::messages
