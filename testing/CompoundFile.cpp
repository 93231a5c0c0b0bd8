/*
 * Fills 4096 bytes: signature, zeros up to 1024, the name with a zero after each char, then 0xFF.
 */
#include "testing/CompoundFile.h"

namespace nolvar::test {

std::string compoundFileNaming(std::string_view streamName) {
    std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    bytes.resize(1024, '\0');
    for (char c : streamName) bytes += {c, '\0'};
    bytes.resize(4096, '\xFF');
    return bytes;
}

} // namespace nolvar::test
