// Small helpers shared by the template tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dates.h"
#include "core/Json.h"
#include "model/DocumentJson.h"
#include "templates/TemplateBuilder.h"
#include "templates/Templates.h"
#include "testing/JsonLiteral.h"

namespace nolvar::core {
// Failures show the value as JSON text.
inline void PrintTo(const Json& value, std::ostream* out) { *out << value.dump(); }
} // namespace nolvar::core

namespace nolvar::test {

// The date every unit test builds with: Wednesday 9 December 2026.
inline core::DateTime testDate()
{
    core::DateTime date;
    date.year = 2026;
    date.month = 12;
    date.day = 9;
    date.weekday = 3;
    date.hour = 10;
    return date;
}

inline templates::TemplateBuilder freshBuilder()
{
    return templates::TemplateBuilder(core::longDate(testDate()), "2026");
}

// The texts of a paragraph's text runs, joined.
inline std::string paragraphText(const core::Json& block)
{
    std::string text;
    for (const core::Json& run : block["runs"].arrayRef())
        if (run["t"].asString() == "text") text += run["text"].asString();
    return text;
}

inline std::vector<std::string> ids(const core::Json& blocks)
{
    std::vector<std::string> out;
    for (const core::Json& block : blocks.arrayRef()) out.push_back(block["id"].asString());
    return out;
}

// The template's document as "document.json" writes it, instantiated on testDate().
inline core::Json templateJson(const char* id)
{
    auto result = templates::instantiateTemplate(id, nullptr, testDate());
    EXPECT_TRUE(result.ok()) << id;
    return result.ok() ? model::documentToJson(result.value()) : core::Json();
}

// The first block whose text runs read `text`, or null.
inline const core::Json* blockWithText(const core::Json& blocks, const std::string& text)
{
    for (const core::Json& block : blocks.arrayRef())
        if (paragraphText(block) == text) return &block;
    return nullptr;
}

inline const core::Json* blockWithId(const core::Json& blocks, const std::string& id)
{
    for (const core::Json& block : blocks.arrayRef())
        if (block["id"].asString() == id) return &block;
    return nullptr;
}

// "b1" .. "bN".
inline std::vector<std::string> idSequence(int n)
{
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("b" + std::to_string(i));
    return out;
}

} // namespace nolvar::test
