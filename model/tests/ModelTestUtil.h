// Small helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "core/Json.h"

namespace nolvar::test {

// A Json value from its text; a malformed literal fails the test that wrote it.
inline core::Json J(std::string_view text) {
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.take() : core::Json();
}

} // namespace nolvar::test
