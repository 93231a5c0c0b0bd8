// The EMF player: header, image size, record loop and the record table, on files built here.
#include "MetafileSupport.h"

#include "media/EmfPlayer.h"
#include "media/ImageDecode.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nolvar::media {
namespace {

using namespace test;

constexpr std::uint32_t kRed = 0xffff0000;

// EMF record types used below.
enum : std::uint32_t {
    kPolygon = 3, kSetWindowExt = 9, kSetViewportExt = 11, kSetMapMode = 17, kSetBkMode = 18, kSaveDc = 33,
    kRestoreDc = 34, kModifyWorld = 36, kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39, kRectangle = 43,
    kLineTo = 54, kComment = 70, kPolygon16 = 86, kPolyPolygon = 8, kExtCreatePen = 95, kMoveTo = 27,
    kScaleViewportExt = 31, kExtFloodFill = 53, kMaskBlt = 78, kPie = 47,
};

// A red solid brush in slot 1 and the null pen selected: rectangles fill red.
EmfFile redFill()
{
    EmfFile f;
    f.add(kCreateBrush, {1, 0, 0x0000FF, 0});
    f.add(kSelectObject, {1});
    f.add(kSelectObject, {INT_MIN | 8}); // NULL_PEN
    return f;
}

juce::Image render(const EmfFile& file, MetafileStats* stats = nullptr)
{
    const Bytes bytes = file.bytes();
    MetafileStats local;
    return renderEmf(bytes.data(), bytes.size(), stats ? *stats : local);
}

TEST(EmfPlayer, RecognisesTheHeader)
{
    const Bytes good = EmfFile{}.bytes();
    EXPECT_TRUE(isEmf(good.data(), good.size()));
    EXPECT_FALSE(isEmf(nullptr, good.size()));
    EXPECT_FALSE(isEmf(good.data(), 87));
    Bytes signature = good;
    signature[40] = 'X';
    EXPECT_FALSE(isEmf(signature.data(), signature.size()));
    Bytes type = good;
    type[0] = 2;
    EXPECT_FALSE(isEmf(type.data(), type.size()));
}

TEST(EmfPlayer, HeaderGeometry)
{
    struct Case {
        const char* name;
        EmfFile file;
        int iw, ih; // 0: null image
    };
    EmfFile square = redFill();
    square.add(kRectangle, {0, 0, 50, 50});
    EmfFile boundsOnly = square;
    boundsOnly.frame[2] = boundsOnly.frame[0] = 0;
    boundsOnly.bounds[2] = 99;
    boundsOnly.bounds[3] = 49;
    EmfFile noArea = boundsOnly;
    noArea.bounds[2] = -1;
    EmfFile wide = square;
    wide.frame[2] = 10000; // 100 mm x 26.46 mm
    const Case cases[] = {
        {"frame of 26.46 mm", square, 1024, 1024},
        {"no frame: the bounds at the device resolution", boundsOnly, 1024, 512},
        {"neither frame nor bounds", noArea, 0, 0},
        {"wide frame", wide, 1024, 271},
    };
    for (const auto& c : cases) {
        const juce::Image image = render(c.file);
        EXPECT_EQ(image.getWidth(), c.iw) << c.name;
        EXPECT_EQ(image.getHeight(), c.ih) << c.name;
    }
}

TEST(EmfPlayer, MalformedHeadersGiveNothing)
{
    EmfFile f = redFill();
    f.add(kRectangle, {0, 0, 50, 50});
    const Bytes good = f.bytes();
    ASSERT_TRUE(decodeMediaImage(good).isValid());
    const auto withSize = [&](std::uint32_t size) {
        Bytes b = good;
        b[4] = static_cast<std::uint8_t>(size);
        b[5] = static_cast<std::uint8_t>(size >> 8);
        b[6] = static_cast<std::uint8_t>(size >> 16);
        b[7] = static_cast<std::uint8_t>(size >> 24);
        return b;
    };
    EXPECT_FALSE(decodeMediaImage(withSize(90)).isValid()) << "not a multiple of 4";
    EXPECT_FALSE(decodeMediaImage(withSize(84)).isValid()) << "below 88";
    EXPECT_FALSE(decodeMediaImage(withSize(static_cast<std::uint32_t>(good.size()) + 4)).isValid()) << "past the data";
}

TEST(EmfPlayer, DeviceResolution)
{
    // The frame is 26.46 mm wide. At 96 dpi that is 100 device units and a rectangle 50 units
    // wide covers half the image; at 192 dpi (7.56 units per mm) it covers a quarter.
    struct Case {
        const char* name;
        std::int32_t device, millimetres;
        int paintedWidth;
    };
    const Case cases[] = {
        {"96 dpi", 1920, 508, 512},
        {"millimetres of 0 fall back to 96 dpi", 1920, 0, 512},
        {"192 dpi", 3840, 508, 256},
    };
    for (const auto& c : cases) {
        EmfFile f = redFill();
        f.device[0] = f.device[1] = c.device;
        f.millimetres[0] = f.millimetres[1] = c.millimetres;
        f.add(kRectangle, {0, 0, 50, 50});
        const juce::Image image = render(f);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_NEAR(paintedBounds(image).getWidth(), c.paintedWidth, 2) << c.name;
    }
}

TEST(EmfPlayer, RecordLoop)
{
    struct Case {
        const char* name;
        std::vector<Bytes> records;
        bool eof;
        bool image;
        bool secondDrawn;
    };
    const Bytes first = emfRecord(kRectangle, {0, 0, 40, 40});
    const Bytes second = emfRecord(kRectangle, {60, 60, 100, 100});
    Bytes zeroSize = emfRecord(kSetBkMode, {1});
    zeroSize[4] = 0;
    Bytes oddSize = emfRecord(kSetBkMode, {1});
    oddSize[4] = 10;
    Bytes tooLong = emfRecord(kSetBkMode, {1});
    tooLong[5] = 0x10;
    const Case cases[] = {
        {"both drawn", {first, second}, true, true, true},
        {"no EOF record is fine", {first, second}, false, true, true},
        {"size 0 ends playback", {first, zeroSize, second}, true, true, false},
        {"misaligned size ends playback", {first, oddSize, second}, true, true, false},
        {"size past the data ends playback", {first, tooLong, second}, true, true, false},
        {"records after EOF are not played", {first, emfRecord(14, {0, 0, 20}), second}, true, true, false},
        {"only state records give nothing", {emfRecord(kSetBkMode, {1}), emfRecord(kSaveDc, {})}, true, false, false},
    };
    for (const auto& c : cases) {
        EmfFile f = redFill();
        for (const Bytes& r : c.records)
            f.add(r);
        f.eof = c.eof;
        const juce::Image image = render(f);
        ASSERT_EQ(image.isValid(), c.image) << c.name;
        if (!c.image)
            continue;
        EXPECT_EQ(argbAt(image, 100, 100), kRed) << c.name;
        EXPECT_EQ(argbAt(image, 900, 900) == kRed, c.secondDrawn) << c.name;
    }
}

TEST(EmfPlayer, RecordLimit)
{
    EmfFile f = redFill();
    f.add(kRectangle, {0, 0, 40, 40});
    for (int i = 0; i < 200000; ++i)
        f.add(kSetBkMode, {1});
    f.add(kRectangle, {60, 60, 100, 100});
    MetafileStats stats;
    const juce::Image image = render(f, &stats);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 900, 900), 0u) << "the 200001st record and later are not played";
    EXPECT_EQ(stats.records, 200001u);
}

TEST(EmfPlayer, Statistics)
{
    EmfFile f = redFill();
    ByteWriter plus;
    plus.u32(8).u32(0x2B464D45).u32(0);
    f.add(emfRecord(kComment, plus.bytes));
    f.add(kExtFloodFill, {0, 0, 0, 0});
    f.add(kMaskBlt, {});
    f.add(200, {});
    f.add(kRectangle, {0, 0, 40, 40});
    MetafileStats stats;
    const juce::Image image = render(f, &stats);
    EXPECT_TRUE(image.isValid()) << "drawn from its plain records";
    EXPECT_TRUE(stats.emfPlus);
    EXPECT_EQ(stats.unsupported, 3u);
    EXPECT_EQ(stats.drawing, 1u);
    EXPECT_EQ(stats.records, 1u + 3 + 5 + 1);
}

TEST(EmfPlayer, HandleCountSizesTheObjectTable)
{
    // nHandles 0 still gives one slot: the brush at index 0 works, the one at index 1 is dropped.
    EmfFile f;
    f.handles = 0;
    f.add(kCreateBrush, {0, 0, 0x0000FF, 0});
    f.add(kCreateBrush, {1, 0, 0x00FF00, 0});
    f.add(kSelectObject, {INT_MIN | 8});
    f.add(kSelectObject, {1});
    f.add(kRectangle, {0, 0, 50, 50});
    f.add(kSelectObject, {0});
    f.add(kRectangle, {50, 50, 100, 100});
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 100, 100), 0xffffffffu) << "the default white brush";
    EXPECT_EQ(argbAt(image, 900, 900), kRed);
}

TEST(EmfPlayer, MappingRecords)
{
    // Anisotropic: window 0..200 onto viewport 0..100, then the viewport extent halved.
    EmfFile f = redFill();
    f.add(kSetMapMode, {8});
    f.add(kSetWindowExt, {200, 200});
    f.add(kSetViewportExt, {100, 100});
    f.add(kRectangle, {0, 0, 100, 100});
    f.add(kScaleViewportExt, {1, 2, 1, 2});
    f.add(kSaveDc, {});
    ByteWriter xf;
    xf.f32(1).f32(0).f32(0).f32(1).f32(200).f32(0).u32(4); // MWT_SET: shift right by 200
    f.add(emfRecord(kModifyWorld, xf.bytes));
    f.add(kRectangle, {0, 0, 100, 100});
    f.add(kRestoreDc, {-1});
    f.add(kRectangle, {0, 180, 20, 200});
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 250, 250), kRed) << "first quarter";
    EXPECT_EQ(argbAt(image, 600, 400), 0u);
    EXPECT_EQ(argbAt(image, 600, 100), kRed) << "shifted by the world transform, at half scale";
    EXPECT_EQ(argbAt(image, 25, 490), kRed) << "restored: identity world transform, viewport still halved";
    EXPECT_EQ(argbAt(image, 25, 530), 0u);
}

TEST(EmfPlayer, Pens)
{
    // CREATEPEN of width 4 and EXTCREATEPEN with a user dash style, each drawing a line.
    EmfFile f;
    f.add(kCreatePen, {1, 0, 4, 0, 0x0000FF});
    f.add(kSelectObject, {1});
    f.add(kMoveTo, {0, 20});
    f.add(kLineTo, {100, 20});
    ByteWriter ext;
    ext.u32(2).u32(0).u32(0).u32(0).u32(0).u32(0x10000 | 7 | 0x200).u32(2).u32(0).u32(0x00FF00).u32(0).u32(2).u32(10).u32(10);
    f.add(emfRecord(kExtCreatePen, ext.bytes));
    f.add(kSelectObject, {2});
    f.add(kMoveTo, {0, 60});
    f.add(kLineTo, {100, 60});
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 500, 205), kRed);
    int rows = 0;
    for (int y = 180; y < 230; ++y)
        rows += juce::Colour(argbAt(image, 500, y)).getAlpha() > 128 ? 1 : 0;
    EXPECT_NEAR(rows, 41, 1) << "4 units at 10.24 pixels a unit";
    // Dashes of 10 units (102 pixels) on, 10 off, from x = 0.
    EXPECT_EQ(argbAt(image, 50, 614), 0xff00ff00u);
    EXPECT_EQ(argbAt(image, 150, 614), 0u);
    EXPECT_EQ(argbAt(image, 250, 614), 0xff00ff00u);
}

TEST(EmfPlayer, HostileCountsDrawNothingAndEndWell)
{
    EmfFile f = redFill();
    f.add(kPolygon, {0, 0, 0, 0, -1, 0, 0}); // 4294967295 points
    f.add(kPolygon16, {0, 0, 0, 0, 0x7FFFFFFF, 0});
    f.add(kPolyPolygon, {0, 0, 0, 0, -1, -1, 3, 0, 0, 10, 0, 10, 10});
    f.add(kRestoreDc, {INT_MIN});
    f.add(kRectangle, {0, 0, 10, 10});
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(paintedBounds(image).getRight(), 103);
}

TEST(EmfPlayer, DecodeEntryRendersMetafiles)
{
    EmfFile f = redFill();
    f.add(kRectangle, {0, 0, 50, 50});
    const juce::Image image = decodeMediaImage(f.bytes());
    ASSERT_TRUE(image.isValid());
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_TRUE(static_cast<bool>(image.getProperties()->getWithDefault("originalImageHadAlpha", false)));
    EXPECT_EQ(emfToImage(f.bytes()).getWidth(), 1024);
}


// CPU seconds the child spent playing the file, or a negative value when it crashed or ran
// past the limit.
double secondsToRenderInChild(const Bytes& bytes, unsigned limitSeconds)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit cpu{limitSeconds, limitSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::alarm(limitSeconds * 10);
        MetafileStats stats;
        const juce::Image image = renderEmf(bytes.data(), bytes.size(), stats);
        ::_exit(image.isValid() ? 0 : 2);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(EmfPlayer, DashedPenOnShapesReachingFarOffThePictureStaysFast)
{
    // A pie a hundred million units wide: its radii run a million pixels across the picture.
    // Dashed with a user pattern, only the dashes near the picture may be stroked; dashing the
    // whole radius gave outlines of hundreds of thousands of points, seconds each to paint.
    // The pies an eighth as wide cost about as much: what is stroked does not grow with them.
    expectGrowthWithin("dashed pies reaching far off the picture", [](std::size_t eighths) {
        EmfFile f;
        f.add(kExtCreatePen, {2, 0, 0, 0, 0, 0x10007, 3, 0, 0x00FF00, 0, 2, 5, 3}); // geometric, 5 on 3 off
        f.add(kSelectObject, {2});
        const int left = -static_cast<int>(58720254 * eighths + 6);
        for (int i = 0; i < 8; ++i)
            f.add(kPie, {left, 10, 90, 90, 90, 50, 50, 10 + i});
        const double seconds = secondsToRenderInChild(f.bytes(), kGoalSeconds * boundTimeScale());
        return Cost{seconds >= 0, std::max(seconds, 0.0), 0};
    }, 1, 8, {3, 3});

    // The dashes that do show are still drawn on a line reaching far off the picture.
    EmfFile g;
    g.add(kExtCreatePen, {2, 0, 0, 0, 0, 0x10007, 1, 0, 0x00FF00, 0, 2, 5, 5});
    g.add(kSelectObject, {2});
    g.add(kMoveTo, {-100000, 50});
    g.add(kLineTo, {90, 50});
    const juce::Image image = render(g);
    int painted = 0;
    for (int x = 0; x < 920; ++x)
        painted += argbAt(image, x, 512) == 0xff00ff00u;
    EXPECT_GT(painted, 300);
    EXPECT_LT(painted, 620);
}

} // namespace
} // namespace nolvar::media
