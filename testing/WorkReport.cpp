#include "testing/WorkReport.h"

#include <cstdlib>

namespace nolvar::test {

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() { ::unsetenv(name_); }

std::uint64_t chargedAtMost(const Measured& run) {
    const std::string key = "work charged at most: ";
    const std::size_t at = run.err.find(key);
    return at == std::string::npos ? 0 : std::strtoull(run.err.c_str() + at + key.size(), nullptr, 10);
}

} // namespace nolvar::test
