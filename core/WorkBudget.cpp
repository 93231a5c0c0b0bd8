#include "core/WorkBudget.h"

#include <atomic>

namespace nolvar::core {

namespace {

std::atomic<std::uint64_t> charged{0};
std::atomic<std::uint64_t> budget{0}; // 0: no scope, nothing is counted

} // namespace

const char* WorkBudgetExceeded::what() const noexcept
{
    return "El documento es demasiado grande para abrirlo";
}

void chargeWork(std::uint64_t bytes)
{
    const std::uint64_t limit = budget.load(std::memory_order_relaxed);
    if (limit == 0) return;
    std::uint64_t now = charged.load(std::memory_order_relaxed);
    do {
        if (bytes > limit || now > limit - bytes) throw WorkBudgetExceeded();
    } while (!charged.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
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

std::uint64_t workBudget() noexcept
{
    return budget.load(std::memory_order_relaxed);
}

WorkScope::WorkScope(std::uint64_t limit) noexcept
    : savedCharged_(charged.exchange(0, std::memory_order_relaxed)),
      savedBudget_(budget.exchange(limit, std::memory_order_relaxed))
{
}

WorkScope::~WorkScope()
{
    charged.store(savedCharged_, std::memory_order_relaxed);
    budget.store(savedBudget_, std::memory_order_relaxed);
}

} // namespace nolvar::core
