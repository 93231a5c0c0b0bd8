#include "io/XmlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace nolvar::io {
namespace {

TEST(XmlEscape, EscapesQuotesButApostropheOnlyOnRequest) {
    const std::string text = "a<b & \"c\" 'd' >";
    EXPECT_EQ(xmlEscape(text), "a&lt;b &amp; &quot;c&quot; 'd' &gt;");
    EXPECT_EQ(xmlEscapeApos(text), "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;");
    EXPECT_EQ(xmlEscape("\xC3\xB1"), "\xC3\xB1");
}

} // namespace
} // namespace nolvar::io
