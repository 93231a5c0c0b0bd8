#include "core/WorkBudget.h"

#include <atomic>

namespace nolvar::core {

namespace {

std::atomic<std::uint64_t> charged{0};
std::atomic<std::uint64_t> budget{0}; // 0: no scope, nothing is counted
std::atomic<std::uint64_t> peak{0};
std::atomic<const char*> step{kOpenTooLarge};

} // namespace

WorkBudgetExceeded::WorkBudgetExceeded() noexcept : sentence_(step.load(std::memory_order_relaxed)) {}

WorkStep::WorkStep(const char* refusal) noexcept : saved_(step.exchange(refusal, std::memory_order_relaxed)) {}

WorkStep::~WorkStep() { step.store(saved_, std::memory_order_relaxed); }

void chargeWork(std::uint64_t bytes)
{
    const std::uint64_t limit = budget.load(std::memory_order_relaxed);
    if (limit == 0) return;
    std::uint64_t now = charged.load(std::memory_order_relaxed);
    do {
        if (bytes > limit || now > limit - bytes) throw WorkBudgetExceeded();
    } while (!charged.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    std::uint64_t high = peak.load(std::memory_order_relaxed);
    while (now + bytes > high && !peak.compare_exchange_weak(high, now + bytes, std::memory_order_relaxed)) {
    }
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

WorkScope::WorkScope(std::uint64_t limit) noexcept
    : savedCharged_(charged.exchange(0, std::memory_order_relaxed)),
      savedBudget_(budget.exchange(limit, std::memory_order_relaxed)),
      savedPeak_(peak.exchange(0, std::memory_order_relaxed))
{
}

WorkScope::~WorkScope()
{
    charged.store(savedCharged_, std::memory_order_relaxed);
    budget.store(savedBudget_, std::memory_order_relaxed);
    peak.store(savedPeak_, std::memory_order_relaxed);
}

} // namespace nolvar::core
