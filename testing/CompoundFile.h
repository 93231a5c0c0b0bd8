// The start of a compound file, the container of the office formats before ZIP packages: its
// signature, a header, and a directory entry naming one stream in UTF-16LE. Enough for a reader
// that tells such files apart by the streams they name.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::test {

std::string compoundFileNaming(std::string_view streamName);

} // namespace nolvar::test
