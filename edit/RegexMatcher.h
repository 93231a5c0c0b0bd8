// Runs a compiled RegexProgram over a UTF-32 subject: a backtracking matcher that finds the
// leftmost match, preferring earlier alternatives and the greedy or lazy choice of each
// quantifier.
//
// The matcher never uses a native frame per code point: continuation frames and choice points
// live on heap stacks of its own, so a paragraph of any length cannot exhaust the native stack.
// Two limits bound one regexSearch call: a step budget (nodes entered, plus each code point a
// back-reference compares or a quantified single character examines) and a memory cap on
// those stacks. Reaching either ends the search with nothing found and `aborted` set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "edit/Regex.h"

namespace nolvar::edit {

inline constexpr std::uint64_t kRegexStepBudget = 20'000'000;
inline constexpr std::size_t kRegexStackBytes = std::size_t(192) << 20;

struct RegexLimits {
    std::uint64_t steps = kRegexStepBudget;
    std::size_t stackBytes = kRegexStackBytes;
};

struct RegexMatch {
    std::size_t start = 0; // code-point indices, end exclusive
    std::size_t end = 0;
    bool found = false;
    bool aborted = false;  // the step budget or the stack cap stopped the search
    std::uint64_t steps = 0; // steps spent, the found match's included
};

// The leftmost match that begins at or after `start` (nothing when `start` is past the end).
RegexMatch regexSearch(const RegexProgram& program, std::u32string_view text, std::size_t start,
                       RegexLimits limits = {});

} // namespace nolvar::edit
