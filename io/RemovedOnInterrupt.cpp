#include "io/RemovedOnInterrupt.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace nolvar::io {
namespace {

constexpr std::array<int, 3> kInterrupts = {SIGINT, SIGTERM, SIGHUP};

// The handler reads these without a lock, so they must be plain atomic words.
using WatchedFile = RemovedOnInterrupt::File;
static_assert(std::atomic<const WatchedFile*>::is_always_lock_free);
std::array<std::atomic<const WatchedFile*>, kWatchedFileSlots> watched{};

// Which signals this module took over, and what they did before: guarded by the mutex, never
// read by the handler.
std::mutex installMutex;
int watchers = 0;
std::array<bool, kInterrupts.size()> taken{};
std::array<struct sigaction, kInterrupts.size()> before{};

// Only async-signal-safe calls: unlinkat, signal and raise. The signal stays blocked while the
// handler runs, so the raise is delivered as it returns, with the default action.
extern "C" void removeWatchedThenEnd(int signal) {
    const int savedErrno = errno;
    for (const std::atomic<const WatchedFile*>& slot : watched)
        if (const WatchedFile* file = slot.load(std::memory_order_acquire)) ::unlinkat(file->folder, file->name, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

sigset_t interruptSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : kInterrupts) ::sigaddset(&set, signal);
    return set;
}

void takeInterrupts() {
    for (std::size_t i = 0; i < kInterrupts.size(); ++i) {
        taken[i] = false;
        if (::sigaction(kInterrupts[i], nullptr, &before[i]) != 0) continue;
        // An ignored signal ends nothing, and a handler someone else set is theirs to run.
        if ((before[i].sa_flags & SA_SIGINFO) != 0 || before[i].sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = removeWatchedThenEnd;
        // One interrupt's cleanup is not cut short by another.
        ours.sa_mask = interruptSet();
        taken[i] = ::sigaction(kInterrupts[i], &ours, nullptr) == 0;
    }
}

void giveInterruptsBack() {
    for (std::size_t i = 0; i < kInterrupts.size(); ++i) {
        if (!taken[i]) continue;
        struct sigaction current {};
        // Put back only what is still ours.
        if (::sigaction(kInterrupts[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == removeWatchedThenEnd)
            ::sigaction(kInterrupts[i], &before[i], nullptr);
        taken[i] = false;
    }
}

} // namespace

InterruptsHeld::InterruptsHeld() noexcept {
    const sigset_t set = interruptSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() {
    const int savedErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = savedErrno;
}

RemovedOnInterrupt::RemovedOnInterrupt(int folder, const char* name) noexcept : file_{folder, name} {
    for (int i = 0; i < kWatchedFileSlots; ++i) {
        const WatchedFile* empty = nullptr;
        if (watched[static_cast<std::size_t>(i)].compare_exchange_strong(empty, &file_, std::memory_order_acq_rel)) {
            slot_ = i;
            break;
        }
    }
    if (slot_ < 0) return;
    const std::lock_guard<std::mutex> lock(installMutex);
    if (watchers++ == 0) takeInterrupts();
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
    if (slot_ < 0) return;
    watched[static_cast<std::size_t>(slot_)].store(nullptr, std::memory_order_release);
    const std::lock_guard<std::mutex> lock(installMutex);
    if (--watchers == 0) giveInterruptsBack();
}

} // namespace nolvar::io
