#include <gtest/gtest.h>

#include "layout/TableLayout.h"

namespace nolvar::layout {
namespace {

TEST(TableAutofitToContents, OnlyTheStringContents) {
    struct Case {
        const char* props;
        bool expected;
    };
    const Case cases[] = {
        {R"({"autofit":"contents"})", true}, {R"({"autofit":"Contents"})", false}, {R"({"autofit":"window"})", false},
        {R"({"autofit":true})", false},      {"{}", false},                       {R"("contents")", false},
        {"null", false},                     {R"([{"autofit":"contents"}])", false},
    };
    for (const Case& c : cases) {
        auto props = core::Json::parse(c.props);
        ASSERT_TRUE(props.ok());
        EXPECT_EQ(tableAutofitToContents(props.value()), c.expected) << c.props;
    }
}

} // namespace
} // namespace nolvar::layout
