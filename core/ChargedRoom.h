// The room of a text a writer fills and empties as it goes (a piece of a page, a compressed
// part), charged against the command's work budget before it grows. While the bytes move to a
// larger room, the old room and the new are both held, so both are charged until the old one
// is freed. What is charged is given back when the room ends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/WorkBudget.h"

namespace nolvar::core {

class ChargedRoom {
public:
    ChargedRoom() = default;
    ~ChargedRoom() { releaseWork(charged_); }
    ChargedRoom(const ChargedRoom&) = delete;
    ChargedRoom& operator=(const ChargedRoom&) = delete;

    // Makes room in `text` for `more` bytes beyond its size, at least doubling its room when it
    // must grow; the new room is charged before it is taken (WorkBudgetExceeded past the budget).
    void ensure(std::string& text, std::size_t more)
    {
        const std::size_t needed = text.size() + more;
        if (needed <= text.capacity()) return;
        const std::size_t room = std::max(needed, text.capacity() * 2);
        chargeWork(room);
        text.reserve(room);
        releaseWork(charged_);
        charged_ = room;
        settle(text);
    }

    // Charges what `text` took past its charged room, when a writer outgrew the room it asked for.
    void settle(const std::string& text)
    {
        if (text.capacity() <= charged_) return;
        chargeWork(text.capacity() - charged_);
        charged_ = text.capacity();
    }

    std::uint64_t charged() const noexcept { return charged_; }

private:
    std::uint64_t charged_ = 0;
};

} // namespace nolvar::core
