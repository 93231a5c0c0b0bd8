// Helpers of the "document.json" tests: records are checked as {input text -> written text}
// in compact JSON, so a table row shows at a glance what a read and a write keep.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/Json.h"

namespace nolvar::test {

inline core::Json parseOrDie(std::string_view text) {
    auto parsed = core::Json::parse(text);
    if (!parsed.ok()) {
        ADD_FAILURE() << "test input does not parse: " << parsed.error() << "\n" << text;
        return {};
    }
    return parsed.take();
}

// The compact text of the input after one read and one write.
template <typename Reader, typename Writer>
std::string rewrite(std::string_view text, Reader read, Writer write) {
    return write(read(parseOrDie(text))).dump();
}

struct RewriteCase {
    const char* input;
    const char* written;
};

inline std::ostream& operator<<(std::ostream& out, const RewriteCase& c) {
    return out << c.input;
}

} // namespace nolvar::test
