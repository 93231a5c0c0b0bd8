// A file that must not outlive an interrupted process. While a RemovedOnInterrupt lives, a
// SIGINT, SIGTERM or SIGHUP that would end the process (its action is the default one) first
// removes the file, then ends the process with that signal as before, so the caller sees the
// usual status (128 + the signal's number in a shell). The atomic write keeps its temporary
// file under one: Ctrl-C during a long write leaves nothing beside the untouched target.
//
// A signal the process ignores, or one a handler of someone else's catches, is left as it is.
#pragma once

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
    // `name` names a file this process created and owns in the open folder `folder`, which it is
    // removed from by that name, whatever the folder's path leads to by then. Both must stay
    // open and alive, unchanged, for the life of the object, since the signal handler reads them.
    RemovedOnInterrupt(int folder, const char* name) noexcept;
    // Stops watching. Once the file is renamed or removed, a late signal finds nothing to remove.
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

    bool watching() const noexcept { return slot_ >= 0; }

    // What the handler reads: plain values, so that it need call nothing to find them.
    struct File {
        int folder;
        const char* name;
    };

private:
    File file_;
    int slot_ = -1;
};

} // namespace nolvar::io
