// JSON values written as text in the tests.
#pragma once

#include <string_view>

#include "core/Json.h"

namespace nolvar::test {

// A Json value from its text; a malformed literal fails the test that wrote it (and gives null).
core::Json J(std::string_view text);

} // namespace nolvar::test
