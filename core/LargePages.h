// Large pages for the few arrays of hundreds of MiB that a document can make (a body's blocks, a
// flat run of XML children): each is written once from start to end, and in small pages its
// first touches cost more than the work done on it.
#pragma once

#include <cstddef>

namespace nolvar::core {

// Asks for transparent huge pages over the whole large pages inside [data, data + bytes). Only
// a hint: where the system offers none, nothing changes, and room never written stays untouched.
void adviseLargePages(const void* data, std::size_t bytes) noexcept;

} // namespace nolvar::core
