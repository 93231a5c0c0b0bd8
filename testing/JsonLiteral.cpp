/*
 * Parses test JSON; a malformed text is a non-fatal failure, so the test continues with a default
 * value.
 */
#include "testing/JsonLiteral.h"

#include <gtest/gtest.h>

namespace nolvar::test {

core::Json J(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << "test JSON does not parse: " << (parsed.ok() ? "" : parsed.error()) << "\n" << text;
    return parsed.ok() ? parsed.take() : core::Json();
}

} // namespace nolvar::test
