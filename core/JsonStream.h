// A JSON parse that hands over one big array as it reads it and keeps what it makes within a
// byte budget. A reader that turns the elements of that array into records of its own never
// holds the whole tree and its records at once, and a small text that would expand into
// gigabytes of values fails early instead of taking the machine down.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "core/Json.h"
#include "core/Result.h"

namespace nolvar::core {

class JsonCursor;

class JsonStream {
public:
    virtual ~JsonStream() = default;

    // The member of the top-level object whose array elements go to element() one by one;
    // in the parsed tree that member is left an empty array (a value of another type stays).
    std::string_view arrayKey;
    // What the values made may take, in bytes: their own size, their texts and the parser's
    // working stacks, with whatever the sink charges for the records it builds.
    std::uint64_t budgetBytes = std::numeric_limits<std::uint64_t>::max();

    // Counts bytes against the budget; false once it is spent (and from then on).
    bool charge(std::uint64_t bytes) noexcept {
        usedBytes_ += bytes;
        if (usedBytes_ > peakBytes_) peakBytes_ = usedBytes_;
        if (usedBytes_ > budgetBytes) overBudget_ = true;
        return !overBudget_;
    }
    // The parser's working stacks: kept for the whole parse, so a sink never takes them back.
    bool chargeWorkspace(std::uint64_t bytes) noexcept {
        workspaceBytes_ += bytes;
        return charge(bytes);
    }
    // Gives back bytes charged for values that are gone.
    void refund(std::uint64_t bytes) noexcept { usedBytes_ -= bytes < usedBytes_ ? bytes : usedBytes_; }
    // Back to what was used when usedBytes() and workspaceBytes() read these, keeping the
    // working stacks grown since; the budget counts as spent again only if that is over it.
    void rollBack(std::uint64_t used, std::uint64_t workspace) noexcept {
        usedBytes_ = used + (workspaceBytes_ - workspace);
        overBudget_ = usedBytes_ > budgetBytes;
    }
    std::uint64_t usedBytes() const noexcept { return usedBytes_; }
    // The most usedBytes() has been: what the budget had to allow.
    std::uint64_t peakBytes() const noexcept { return peakBytes_; }
    std::uint64_t workspaceBytes() const noexcept { return workspaceBytes_; }
    bool overBudget() const noexcept { return overBudget_; }

    // The key was met (again: a repeated key's later value wins, so what the sink gathered
    // from an earlier one is dropped).
    virtual void restart() {}
    // One element, read whole; false stops the parse (the sink's charge went past the budget).
    virtual bool element(Json&& value) = 0;
    // One element, still as text at the cursor. The sink may read it into records of its own;
    // this one reads it as a Json and hands that to element(). False stops the parse: with the
    // cursor's error when it failed, else as past the budget.
    virtual bool elementAt(JsonCursor& cursor);

private:
    std::uint64_t usedBytes_ = 0;
    std::uint64_t peakBytes_ = 0;
    std::uint64_t workspaceBytes_ = 0;
    bool overBudget_ = false;
};

// Json::parse, with the array member of `stream` handed over element by element and the
// budget kept. Past the budget the parse fails and stream.overBudget() is true.
Result<Json> parseJsonStream(std::string_view text, JsonStream& stream);

// What parseJsonStream makes of the text the JSON writer gives `value` (outside the streamed
// array): the bytes it charges for the value's strings and containers, and the most slots of
// its working stacks (array elements, object members) the value keeps in use at once.
struct ParsedValueCost {
    std::uint64_t bytes = 0;
    std::uint64_t elements = 0;
    std::uint64_t members = 0;
};
ParsedValueCost parsedValueCost(const Json& value);
// What the working stacks charge once `elements` and `members` of their slots have been in
// use at once.
std::uint64_t parseWorkspaceBytes(std::uint64_t elements, std::uint64_t members);

} // namespace nolvar::core
