// Which pictures show nothing in their box: metafiles only, by what their playback leaves.
#include "MetafileSupport.h"

#include "media/BlankMetafile.h"

#include <gtest/gtest.h>

#include <climits>

namespace nolvar::media {
namespace {

using namespace test;

// A red brush and a null pen selected; a 1440-unit square box at 1440 units an inch.
WmfFile redWmf()
{
    WmfFile f;
    f.add(0x02FC, {0, 0x00FF, 0, 0}).add(0x012D, {0}).add(0x02FA, {5, 0, 0, 0, 0}).add(0x012D, {1});
    return f;
}

Bytes wmfRectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
    return wmfRecord(0x041B, {b, r, t, l});
}

EmfFile redEmf()
{
    EmfFile f;
    f.add(39, {1, 0, 0x0000FF, 0}).add(37, {1}).add(37, {INT_MIN | 8});
    return f;
}

TEST(BlankMetafile, OnlyMetafilesThatLeaveTheirBoxEmpty)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool blank;
    };
    WmfFile inside = redWmf();
    inside.add(wmfRectangle(100, 100, 700, 700));
    WmfFile outside = redWmf();
    outside.add(wmfRectangle(3000, 3000, 4000, 4000));
    WmfFile stateOnly = redWmf();
    stateOnly.add(0x0102, {1});
    // Drawn in a window of its own, upside down: mapped onto the box, it shows.
    WmfFile ownWindow = redWmf();
    ownWindow.add(0x020B, {1440, 0}).add(0x020C, {-1440, 1440}).add(wmfRectangle(0, 0, 720, 720));
    EmfFile emfInside = redEmf();
    emfInside.add(43, {10, 10, 50, 50});
    EmfFile emfOutside = redEmf();
    emfOutside.add(43, {5000, 5000, 6000, 6000});
    const Case cases[] = {
        {"WMF drawing in its box", inside.bytes(), false},
        {"WMF drawing past its box", outside.bytes(), true},
        {"WMF of state records only", stateOnly.bytes(), true},
        {"WMF drawing in a window of its own", ownWindow.bytes(), false},
        {"EMF drawing in its box", emfInside.bytes(), false},
        {"EMF drawing past its box", emfOutside.bytes(), true},
        {"not a metafile", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {"nothing", Bytes{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(metafileDrawsNothing(c.bytes), c.blank) << c.name;
}

} // namespace
} // namespace nolvar::media
