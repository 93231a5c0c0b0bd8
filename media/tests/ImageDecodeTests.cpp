/*
 * Checks the size rule alone at its edges: sides of 1 to 16384 pass, as do 10000 x 10000 =
 * 100,000,000 pixels, but 16384 x 6104 = 100,007,936 do not.
 */
#include "media/ImageDecode.h"

#include <gtest/gtest.h>

namespace nolvar::media {
namespace {

TEST(ImageSizeLimits, SidesAndPixelCount)
{
    struct Case { std::int64_t w, h; bool ok; };
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {16384, 1, true}, {16385, 1, false},
                          {1, 16385, false}, {16384, 6103, true}, {16384, 6104, false}, {10000, 10000, true},
                          {-1, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(imageSizeAllowed(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

} // namespace
} // namespace nolvar::media
