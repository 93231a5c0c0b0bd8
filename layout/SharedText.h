// The text a line fragment shows: a stretch of one shared, immutable string. A paragraph's
// layout shares each run's text once, so fragments, their copies on pages and the pieces a
// line is cut into all point into it instead of holding characters of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nolvar::layout {

class SharedText {
public:
    SharedText() = default;
    // A string of its own (drop caps, texts built by joining, tests).
    SharedText(std::u16string text);
    SharedText(std::u16string_view text) : SharedText(std::u16string(text)) {}
    SharedText(const char16_t* text) : SharedText(std::u16string(text)) {}
    // `length` units of `whole` from `offset`, clamped to the string.
    SharedText(std::shared_ptr<const std::u16string> whole, std::size_t offset, std::size_t length);

    std::u16string_view view() const noexcept
    {
        return whole_ ? std::u16string_view(whole_->data() + offset_, size_) : std::u16string_view();
    }
    operator std::u16string_view() const noexcept { return view(); }
    std::u16string str() const { return std::u16string(view()); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    char16_t operator[](std::size_t i) const noexcept { return whole_->data()[offset_ + i]; }
    const char16_t* begin() const noexcept { return view().data(); }
    const char16_t* end() const noexcept { return view().data() + size_; }

    // The units [from, from + count) of this text, sharing its string.
    SharedText substr(std::size_t from, std::size_t count = std::u16string_view::npos) const;
    // This text followed by `next`: still a stretch of the same string when `next` continues it
    // there, else a string of its own.
    void append(const SharedText& next);
    // Grows this text by the `length` units of `whole` from `offset` when they continue it there;
    // whether it did.
    bool extendWith(const std::u16string* whole, std::size_t offset, std::size_t length) noexcept
    {
        if (!whole_ || whole_.get() != whole || offset_ + size_ != offset || offset + length > whole->size()) return false;
        size_ += static_cast<std::uint32_t>(length);
        return true;
    }
    // Whether the text is a stretch of `whole` (the bytes it holds are charged with `whole`).
    bool sharesWith(const std::u16string* whole) const noexcept { return whole_.get() == whole && whole; }
    // Units of the string this text keeps alive.
    std::size_t heldUnits() const noexcept { return whole_ ? whole_->size() : 0; }

    friend bool operator==(const SharedText& a, std::u16string_view b) noexcept { return a.view() == b; }

private:
    std::shared_ptr<const std::u16string> whole_;
    std::uint32_t offset_ = 0;
    std::uint32_t size_ = 0;
};

} // namespace nolvar::layout
