// The memory of a parsed XML tree. Every list of children and of attributes in a tree, and
// every text node's characters, live in one arena that the tree's owner keeps: a list or a
// text costs a bump of a pointer to make and nothing to free, and the whole tree goes in a few
// frees instead of one per list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace nolvar::io {

// Blocks of memory handed out in order and all freed together when the arena goes. Moving an
// arena keeps every address it handed out. Lists and texts are cut from blocks of their own, so
// that the texts copied while a tree is read never take the room reserved for its lists; a
// piece too large to leave little unused at the end of a block gets a block of its own size.
class XmlArena {
public:
    XmlArena() = default;
    XmlArena(XmlArena&& other) noexcept
        : blocks_(std::move(other.blocks_)), lists_(std::exchange(other.lists_, {})),
          texts_(std::exchange(other.texts_, {})), held_(std::exchange(other.held_, 0)) {}
    XmlArena& operator=(XmlArena&& other) noexcept {
        blocks_ = std::move(other.blocks_);
        lists_ = std::exchange(other.lists_, {});
        texts_ = std::exchange(other.texts_, {});
        held_ = std::exchange(other.held_, 0);
        return *this;
    }
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    // Makes room for `bytes` more of lists in one block, so that a tree whose lists are sized in
    // advance takes one allocation for them.
    void reserve(std::size_t bytes);

    // What every piece handed out is aligned to: enough for the nodes and attributes, whose
    // members are pointers and sizes, and no more, so that their lists pack tight.
    static constexpr std::size_t kAlign = alignof(void*);

    // `bytes` of memory aligned to kAlign for a list, or null for none.
    void* allocate(std::size_t bytes) { return take(lists_, bytes); }

    // The bytes of every block taken so far, used or not: what the arena holds on the heap.
    std::size_t bytesHeld() const { return held_; }

    // A copy of `text` in the arena; empty text takes no room.
    std::string_view copy(std::string_view text) {
        if (text.empty()) return {};
        char* room = static_cast<char*>(take(texts_, text.size()));
        std::memcpy(room, text.data(), text.size());
        return {room, text.size()};
    }

private:
    // Where the next piece of one kind is cut from.
    struct Cursor {
        std::byte* next = nullptr;
        std::size_t left = 0;
    };

    void* take(Cursor& cursor, std::size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (bytes == 0) return nullptr;
        if (bytes > cursor.left) return takeFromNewBlock(cursor, bytes);
        void* out = cursor.next;
        cursor.next += bytes;
        cursor.left -= bytes;
        return out;
    }
    void* takeFromNewBlock(Cursor& cursor, std::size_t bytes);
    std::byte* newBlock(std::size_t bytes);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    Cursor lists_;
    Cursor texts_;
    std::size_t held_ = 0;
};

// A list of nodes or attributes in an arena. It reads like a vector; only the reader fills it.
// Its elements are never destroyed, since nothing in them owns memory of its own: their memory
// goes with the arena, which must outlive the list. A list that has to grow moves its elements
// to new room and leaves the old room unused.
template <class T>
class XmlList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    XmlList() = default;
    XmlList(XmlList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    XmlList& operator=(XmlList&& other) noexcept {
        if (this != &other) {
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    XmlList(const XmlList&) = delete;
    XmlList& operator=(const XmlList&) = delete;

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    // Room for `n` elements in all; the elements move when the room does.
    void reserve(XmlArena& arena, std::size_t n) {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= XmlArena::kAlign);
        if (n <= capacity_) return;
        T* room = static_cast<T*>(arena.allocate(n * sizeof(T)));
        std::uninitialized_move_n(data_, size_, room);
        data_ = room;
        capacity_ = static_cast<std::uint32_t>(n);
    }

    // A new element at the end, made in place.
    T& emplaceBack(XmlArena& arena) {
        if (size_ == capacity_) reserve(arena, capacity_ == 0 ? 4 : std::size_t{capacity_} * 2);
        // Default- rather than value-initialised: the members' own initialisers say it all, and
        // zeroing the whole element first would write it twice.
        T* made = ::new (static_cast<void*>(data_ + size_)) T;
        ++size_;
        return *made;
    }

    // Forgets the room past the last element.
    void fitToSize() { capacity_ = size_; }

private:
    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

} // namespace nolvar::io
