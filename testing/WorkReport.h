// What a run of the binary says of its work budget: NOLVAR_CLI_WORK_REPORT makes it print the
// highest tally its charges reached, NOLVAR_CLI_WORK_BUDGET gives it a budget of its own, and
// NOLVAR_CLI_RESIDENT_CEILING a lower resident ceiling (bytes) for its backstop.
#pragma once

#include <cstdint>
#include <string>

#include "testing/MeasuredRun.h"

namespace nolvar::test {

// Sets an environment variable for the runs made while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
};

// The highest tally the run reported, in bytes; 0 when it reported none.
std::uint64_t chargedAtMost(const Measured& run);

} // namespace nolvar::test
