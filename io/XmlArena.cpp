#include "io/XmlArena.h"

#include <algorithm>

namespace nolvar::io {

namespace {

// Lists made without their size known in advance come in small pieces: a block holds many.
constexpr std::size_t kSmallestBlock = std::size_t(64) << 10;
// A piece larger than this takes a block of its own, so the end of a shared block left unused
// when the next piece does not fit is never more than this.
constexpr std::size_t kLargestSharedPiece = kSmallestBlock / 16;

} // namespace

void XmlArena::reserve(std::size_t bytes) {
    if (bytes <= lists_.left) return;
    lists_.next = newBlock(std::max(bytes, kSmallestBlock));
    lists_.left = std::max(bytes, kSmallestBlock);
}

void* XmlArena::takeFromNewBlock(Cursor& cursor, std::size_t bytes) {
    if (bytes > kLargestSharedPiece) return newBlock(bytes);
    cursor.next = newBlock(kSmallestBlock) + bytes;
    cursor.left = kSmallestBlock - bytes;
    return cursor.next - bytes;
}

std::byte* XmlArena::newBlock(std::size_t bytes) {
    // Left uninitialised: every byte is written by the list or text that takes it.
    held_ += bytes;
    return blocks_.emplace_back(new std::byte[bytes]).get();
}

} // namespace nolvar::io
