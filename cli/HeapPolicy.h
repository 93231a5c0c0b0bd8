// How the process takes memory from the system. One command reads one document into hundreds
// of thousands of small records and a few buffers the size of the file, keeps nearly all of it
// until it ends, and then exits. The heap therefore grows in large steps, keeps buffers below
// 32 MiB inside itself, and gives nothing back before a large stretch lies free at its top:
// what one step of the command frees, the next reuses, instead of handing it back and paying
// for fresh memory again.
//
// Huge pages are not asked for. Where the system backs memory lazily (a virtual machine that
// returns free memory to its host), each fresh huge page must be backed and cleared whole; run
// after another large program, a command spent 20 to 55 % more CPU time on them than it saved.
//
// What a command has built and uses to its end (the opened document, its layout) is not freed
// when the command returns but left to the system, which takes the whole heap back at once when
// the process exits: freeing a large document's hundreds of thousands of records one at a time
// cost a tenth of a conversion. Only the tool's own process does that; where one process runs
// many commands (the tests), each is freed as usual.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace nolvar::cli {

// How far the heap grows at each step, and the size from which a buffer that does not fit in
// the heap's free top gets a mapping of its own instead of a new step.
inline constexpr std::size_t kHeapStepBytes = std::size_t{64} << 20;
inline constexpr std::size_t kOwnMappingBytes = std::size_t{32} << 20;
// Freed memory at the heap's top goes back to the system only past this much.
inline constexpr std::size_t kHeapKeptBytes = 2 * kHeapStepBytes;

// Applies the policy; called once, first thing in main. Nothing changes for the program's
// results, and nothing fails: where the heap is not glibc's (a sanitizer's allocator), the
// settings are ignored.
void adoptCommandHeap();

// Whether adoptCommandHeap has run in this process.
bool commandHeapAdopted();
// Keeps `value` reachable until the process exits, so that leak checkers do not report it.
void keepUntilExit(std::shared_ptr<const void> value);

// A value made for the rest of a command: freed when it goes, or, under the command heap, kept
// until the process exits.
template <class T>
class CommandLifetime {
public:
    template <class... Args>
    explicit CommandLifetime(Args&&... args) : value_(std::make_unique<T>(std::forward<Args>(args)...)) {}
    CommandLifetime(const CommandLifetime&) = delete;
    CommandLifetime& operator=(const CommandLifetime&) = delete;
    ~CommandLifetime()
    {
        if (commandHeapAdopted()) keepUntilExit(std::shared_ptr<const void>(std::move(value_)));
    }

    T& operator*() const { return *value_; }
    T* operator->() const { return value_.get(); }

private:
    std::unique_ptr<T> value_;
};

} // namespace nolvar::cli
