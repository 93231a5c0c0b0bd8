#include "layout/SharedText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using nolvar::layout::SharedText;

namespace {

std::shared_ptr<const std::u16string> whole() { return std::make_shared<const std::u16string>(u"hola mundo"); }

} // namespace

TEST(SharedText, StretchesAreClampedToTheirString)
{
    const auto text = whole();
    struct Case {
        std::size_t offset, length;
        std::u16string expected;
    };
    const Case cases[] = {
        {0, 4, u"hola"}, {5, 5, u"mundo"}, {5, 99, u"mundo"}, {10, 3, u""}, {40, 3, u""}, {3, 0, u""},
    };
    for (const Case& c : cases) {
        const SharedText stretch(text, c.offset, c.length);
        EXPECT_EQ(stretch.str(), c.expected) << c.offset << "+" << c.length;
        EXPECT_EQ(stretch.size(), c.expected.size());
    }
    const SharedText all(text, 0, 10);
    EXPECT_EQ(all.substr(5).str(), u"mundo");
    EXPECT_EQ(all.substr(2, 4).str(), u"la m");
    EXPECT_EQ(all.substr(8, 10).str(), u"do");
    EXPECT_TRUE(all.substr(12, 1).empty());
}

TEST(SharedText, AppendKeepsSharingOnlyWhenTheNextStretchContinues)
{
    const auto text = whole();
    const auto other = whole(); // equal characters, another string
    struct Case {
        const char* name;
        SharedText first, next;
        std::u16string expected;
        bool shared;
    };
    const Case cases[] = {
        {"continues", SharedText(text, 0, 4), SharedText(text, 4, 6), u"hola mundo", true},
        {"gap", SharedText(text, 0, 4), SharedText(text, 5, 5), u"holamundo", false},
        {"other string", SharedText(text, 0, 5), SharedText(other, 5, 5), u"hola mundo", false},
        {"own strings", SharedText(u"ab"), SharedText(u"cd"), u"abcd", false},
        {"empty first", SharedText(), SharedText(text, 5, 5), u"mundo", true},
        {"empty next", SharedText(text, 0, 4), SharedText(), u"hola", true},
    };
    for (const Case& c : cases) {
        SharedText joined = c.first;
        joined.append(c.next);
        EXPECT_EQ(joined.str(), c.expected) << c.name;
        EXPECT_EQ(joined.sharesWith(text.get()), c.shared) << c.name;
    }
}
