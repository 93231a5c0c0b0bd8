#include "io/XmlArena.h"

#include <algorithm>

namespace nolvar::io {

namespace {

// Lists made without their size known in advance come in small pieces: a block holds many.
constexpr std::size_t kSmallestBlock = std::size_t(64) << 10;

} // namespace

void XmlArena::reserve(std::size_t bytes) {
    if (bytes > left_) newBlock(bytes);
}

void XmlArena::newBlock(std::size_t atLeast) {
    const std::size_t bytes = std::max(atLeast, kSmallestBlock);
    // Left uninitialised: every byte is written by the list that takes it.
    std::unique_ptr<std::byte[]>& block = blocks_.emplace_back(new std::byte[bytes]);
    next_ = block.get();
    left_ = bytes;
}

} // namespace nolvar::io
