/*
 * Cuts and joins text as an offset and a length into a shared string: substr copies no characters,
 * and append does so only when two non-empty stretches do not meet in one string.
 */
#include "layout/SharedText.h"

#include <algorithm>

namespace nolvar::layout {

SharedText::SharedText(std::u16string text)
{
    if (text.empty()) return;
    size_ = static_cast<std::uint32_t>(text.size());
    whole_ = std::make_shared<const std::u16string>(std::move(text));
}

SharedText::SharedText(std::shared_ptr<const std::u16string> whole, std::size_t offset, std::size_t length)
{
    if (!whole) return;
    offset = std::min(offset, whole->size());
    // The offset is clamped first so that this subtraction cannot wrap: of 10 units, offset 8 and
    // length 5 leave 2.
    length = std::min(length, whole->size() - offset);
    offset_ = static_cast<std::uint32_t>(offset);
    size_ = static_cast<std::uint32_t>(length);
    whole_ = std::move(whole);
}

SharedText SharedText::substr(std::size_t from, std::size_t count) const
{
    from = std::min<std::size_t>(from, size_);
    count = std::min<std::size_t>(count, size_ - from);
    return SharedText(whole_, offset_ + from, count);
}

void SharedText::append(const SharedText& next)
{
    if (next.empty()) return;
    if (empty()) {
        *this = next;
        return;
    }
    // Units 0 to 5 and 5 to 8 of one string become 0 to 8.
    if (whole_ == next.whole_ && offset_ + size_ == next.offset_) {
        size_ += next.size_;
        return;
    }
    std::u16string joined;
    joined.reserve(size_ + next.size_);
    joined.append(view());
    joined.append(next.view());
    *this = SharedText(std::move(joined));
}

} // namespace nolvar::layout
