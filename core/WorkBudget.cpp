#include "core/WorkBudget.h"

#include <atomic>

#include "core/ResidentMemory.h"

namespace nolvar::core {

namespace {

std::atomic<std::uint64_t> charged{0};
std::atomic<std::uint64_t> budget{0}; // 0: no scope, nothing is counted
std::atomic<std::uint64_t> peak{0};
std::atomic<const char*> step{kOpenTooLarge};
std::atomic<std::uint64_t> sinceLook{0}; // bytes charged since the resident size was last read
std::atomic<std::uint64_t> ceiling{kResidentCeilingBytes};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentBackstop = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentBackstop = false;
#else
constexpr bool kResidentBackstop = true;
#endif
#else
constexpr bool kResidentBackstop = true;
#endif

// Few enough reads to cost nothing beside the work charged, close enough that what the
// charges miss between two of them stays within the margin the ceiling leaves.
constexpr std::uint64_t kLookSpacing = 4ull * 1024 * 1024;

bool residentFits(std::uint64_t coming) noexcept
{
    const std::uint64_t resident = residentBytes();
    const std::uint64_t most = ceiling.load(std::memory_order_relaxed);
    return resident == 0 || (coming <= most && resident <= most - coming);
}

// Throws when the process, with the `coming` bytes of a charge that are not held yet, would
// hold more than its ceiling, counting only what the allocator cannot give back: an import's
// freed trees stay resident until then. `bytes` is the whole charge, which spaces the looks.
void checkResident(std::uint64_t bytes, std::uint64_t coming)
{
    if constexpr (!kResidentBackstop) return;
    const std::uint64_t since = sinceLook.fetch_add(bytes, std::memory_order_relaxed);
    if (bytes < kLookSpacing && since < kLookSpacing - bytes) return;
    sinceLook.store(0, std::memory_order_relaxed);
    if (residentFits(coming)) return;
    giveBackFreeMemory();
    if (!residentFits(coming)) throw WorkBudgetExceeded();
}

void charge(std::uint64_t bytes, std::uint64_t coming)
{
    const std::uint64_t limit = budget.load(std::memory_order_relaxed);
    if (limit == 0) return;
    checkResident(bytes, coming);
    std::uint64_t now = charged.load(std::memory_order_relaxed);
    do {
        if (bytes > limit || now > limit - bytes) throw WorkBudgetExceeded();
    } while (!charged.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    std::uint64_t high = peak.load(std::memory_order_relaxed);
    while (now + bytes > high && !peak.compare_exchange_weak(high, now + bytes, std::memory_order_relaxed)) {
    }
}

} // namespace

WorkBudgetExceeded::WorkBudgetExceeded() noexcept : sentence_(step.load(std::memory_order_relaxed)) {}

WorkStep::WorkStep(const char* refusal) noexcept : saved_(step.exchange(refusal, std::memory_order_relaxed)) {}

WorkStep::~WorkStep() { step.store(saved_, std::memory_order_relaxed); }

void chargeWork(std::uint64_t bytes) { charge(bytes, bytes); }

void chargeHeldWork(std::uint64_t bytes) { charge(bytes, 0); }

void lookAtResident()
{
    if (budget.load(std::memory_order_relaxed) == 0) return;
    sinceLook.store(kLookSpacing, std::memory_order_relaxed);
    checkResident(0, 0);
}

bool workFits(std::uint64_t bytes) noexcept
{
    const std::uint64_t limit = budget.load(std::memory_order_relaxed);
    return limit == 0 || (bytes <= limit && charged.load(std::memory_order_relaxed) <= limit - bytes);
}

void releaseWork(std::uint64_t bytes) noexcept
{
    std::uint64_t now = charged.load(std::memory_order_relaxed);
    while (!charged.compare_exchange_weak(now, now > bytes ? now - bytes : 0, std::memory_order_relaxed)) {
    }
}

std::uint64_t workCharged() noexcept
{
    return charged.load(std::memory_order_relaxed);
}

std::uint64_t workPeak() noexcept
{
    return peak.load(std::memory_order_relaxed);
}

std::uint64_t workBudget() noexcept
{
    return budget.load(std::memory_order_relaxed);
}

WorkScope::WorkScope(std::uint64_t limit, std::uint64_t residentCeiling) noexcept
    : savedCharged_(charged.exchange(0, std::memory_order_relaxed)),
      savedBudget_(budget.exchange(limit, std::memory_order_relaxed)),
      savedPeak_(peak.exchange(0, std::memory_order_relaxed)),
      savedSinceLook_(sinceLook.exchange(0, std::memory_order_relaxed)),
      savedCeiling_(ceiling.exchange(residentCeiling, std::memory_order_relaxed))
{
}

WorkScope::~WorkScope()
{
    charged.store(savedCharged_, std::memory_order_relaxed);
    budget.store(savedBudget_, std::memory_order_relaxed);
    peak.store(savedPeak_, std::memory_order_relaxed);
    sinceLook.store(savedSinceLook_, std::memory_order_relaxed);
    ceiling.store(savedCeiling_, std::memory_order_relaxed);
}

} // namespace nolvar::core
