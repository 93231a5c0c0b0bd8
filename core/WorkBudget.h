// One budget for the whole work of a command: the records the open made, the lines and
// fragments the layout builds, the page streams of the PDF, the text of the HTML and Word
// writers. Each charges what it is about to hold, at the point where it builds it; past the
// budget the charge throws `WorkBudgetExceeded` before the memory is taken, so a file that
// would need more than the machine gives a command is refused with a sentence, and nothing is
// written (a writer either finishes its bytes in memory before the atomic write, or hands them
// to the write's temporary file, which a refusal removes).
//
// `WorkBudgetExceeded` is an out-of-memory exception whose text names what would be too large:
// the step the command is in when the charge is refused. Each step that builds work (the
// layout, the PDF, the page image, a saved file, a replacement) names itself with a `WorkStep`
// for as long as it runs; outside any step the refusal is the open's. The writers' catches put
// that text in place of their own out-of-memory sentences, which stay for a real failure of
// the allocator.
//
// Charges are estimates from sizes and capacities, like the reader's record budget, never a
// walk of the heap. The tally is process-wide and counts only inside a `WorkScope`, which gives
// one command a fresh tally: code run outside any command (tests, fuzzers, benchmarks) charges
// nothing and is never refused.
//
// What the estimates leave out (an import's working trees, memory freed but kept by the
// allocator) is caught by a backstop: each time the charges have grown by another few MiB, the
// process's resident size plus the charge is set against the scope's resident ceiling
// (`kResidentCeilingBytes` for a command), after the allocator's free pages are given back, and
// past it the charge is refused as the budget refuses. Under AddressSanitizer, whose shadow memory swells the resident size, it is off.
#pragma once

#include <cstdint>
#include <new>

namespace nolvar::core {

// With the program's own memory (fonts, caches, the allocator's slack) a command that stays
// within this stays within 1 GiB.
inline constexpr std::uint64_t kWorkBudgetBytes = 896ull * 1024 * 1024;

// The resident size a command is refused before, whatever its charges say: with the refusal's
// own unwinding it stays near 920 MiB. A scope may set a lower one (a test's small command).
inline constexpr std::uint64_t kResidentCeilingBytes = 900ull * 1024 * 1024;

// The refusal of the open, in force outside any `WorkStep`.
inline constexpr const char* kOpenTooLarge = "El documento es demasiado grande para abrirlo";

class WorkBudgetExceeded : public std::bad_alloc {
public:
    // The sentence of the step in force.
    WorkBudgetExceeded() noexcept;
    const char* what() const noexcept override { return sentence_; }

private:
    const char* sentence_;
};

// Names the step a refusal happens in, for as long as it lives, and on leaving puts back the
// one in force before. `refusal` is a sentence with static storage ("El PDF sería demasiado
// grande para crearlo").
class WorkStep {
public:
    explicit WorkStep(const char* refusal) noexcept;
    ~WorkStep();
    WorkStep(const WorkStep&) = delete;
    WorkStep& operator=(const WorkStep&) = delete;

private:
    const char* saved_;
};

// Adds `bytes` to the tally; throws WorkBudgetExceeded (and adds nothing) when the tally would
// pass the budget, or the resident size would pass its ceiling. Outside any scope it does
// nothing.
void chargeWork(std::uint64_t bytes);
// As chargeWork, for memory already built (the opened document's records, charged once the
// open has made them): the resident size holds it already, and the ceiling is not asked for it
// twice.
void chargeHeldWork(std::uint64_t bytes);
// Sets the process's resident size against the ceiling now, as a charge's look does, and
// refuses as the budget refuses: for records made faster than their charges grow, each
// replacing one that is freed but stays resident. Nothing is charged; outside any scope it
// does nothing.
void lookAtResident();
// Whether charging `bytes` now would stay within the budget (always, outside any scope): for
// work that is left out with a word instead of refusing the whole command.
bool workFits(std::uint64_t bytes) noexcept;
// Takes back what was charged for memory that has been freed (never below zero).
void releaseWork(std::uint64_t bytes) noexcept;
std::uint64_t workCharged() noexcept;
// The highest tally of the innermost scope so far: what the command's charges stood for at
// their peak, to set beside the memory it measured.
std::uint64_t workPeak() noexcept;
// The budget in force: that of the innermost scope, 0 outside any.
std::uint64_t workBudget() noexcept;

// One command's tally: starts at zero with the given budget and resident ceiling, and on
// leaving puts back the tally, budget and ceiling that were in force before.
class WorkScope {
public:
    explicit WorkScope(std::uint64_t budget = kWorkBudgetBytes,
                       std::uint64_t residentCeiling = kResidentCeilingBytes) noexcept;
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    std::uint64_t savedCharged_;
    std::uint64_t savedBudget_;
    std::uint64_t savedPeak_;
    std::uint64_t savedSinceLook_;
    std::uint64_t savedCeiling_;
};

// What one held charge took, given back when it ends: for a buffer that is freed before the
// command ends (a page's content stream once it is compressed).
class WorkCharge {
public:
    WorkCharge() = default;
    explicit WorkCharge(std::uint64_t bytes) { add(bytes); }
    ~WorkCharge() { releaseWork(bytes_); }
    WorkCharge(const WorkCharge&) = delete;
    WorkCharge& operator=(const WorkCharge&) = delete;

    void add(std::uint64_t bytes)
    {
        chargeWork(bytes);
        bytes_ += bytes;
    }
    // Gives back part of it, for memory freed before the rest.
    void release(std::uint64_t bytes) noexcept
    {
        if (bytes > bytes_) bytes = bytes_;
        releaseWork(bytes);
        bytes_ -= bytes;
    }
    std::uint64_t bytes() const noexcept { return bytes_; }

private:
    std::uint64_t bytes_ = 0;
};

} // namespace nolvar::core
