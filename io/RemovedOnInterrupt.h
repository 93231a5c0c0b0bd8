// A file that must not outlive an interrupted process. While a RemovedOnInterrupt lives, a
// SIGINT, SIGTERM or SIGHUP that would end the process (its action is the default one) first
// removes the file, then ends the process with that signal as before, so the caller sees the
// usual status (128 + the signal's number in a shell). The atomic write keeps its temporary
// file under one: Ctrl-C during a long write leaves nothing beside the untouched target.
//
// A signal the process ignores, or one a handler of someone else's catches, is left as it is.
#pragma once

#include <filesystem>

#include <signal.h>

namespace nolvar::io {

// Holds SIGINT, SIGTERM and SIGHUP back on the calling thread for its lifetime; one that comes
// meanwhile is delivered when it ends. Creating a file and watching it under one leaves no
// moment at which an interrupt finds the file made but not watched.
class InterruptsHeld {
public:
    InterruptsHeld() noexcept;
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
};

// How many files can be watched at once; a file beyond them is simply not watched.
inline constexpr int kWatchedFileSlots = 16;

class RemovedOnInterrupt {
public:
    // `path` names a file this process created and owns; it must stay alive, unchanged, for the
    // life of the object, since the signal handler reads its characters.
    explicit RemovedOnInterrupt(const std::filesystem::path& path) noexcept;
    // Stops watching. Once the file is renamed or removed, a late signal finds nothing to remove.
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

    bool watching() const noexcept { return slot_ >= 0; }

private:
    int slot_ = -1;
};

} // namespace nolvar::io
