#include "render/Messages.h"

namespace nolvar::render::messages {

std::string pageDoesNotExist(int number) { return "La página " + std::to_string(number) + " no existe."; }

} // namespace nolvar::render::messages
