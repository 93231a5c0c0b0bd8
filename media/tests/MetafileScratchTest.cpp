#include "MetafileSupportTest.h"
#include "media/EmfPlayer.h"
#include "media/WmfPlayer.h"
#include <gtest/gtest.h>
using namespace nolvar::media;
using namespace nolvar::media::mftest;
TEST(MetafileScratch, Dump)
{
    const char* in = std::getenv("MF_IN");
    if (!in) GTEST_SKIP();
    auto bytes = readFile(in);
    MetafileStats stats;
    juce::Image img = std::string(in).ends_with(".wmf") ? renderWmf(bytes.data(), bytes.size(), stats) : renderEmf(bytes.data(), bytes.size(), stats);
    printf("records %u unsupported %u drawing %u emfplus %d valid %d %dx%d\n", stats.records, stats.unsupported, stats.drawing, stats.emfPlus, img.isValid(), img.getWidth(), img.getHeight());
    if (img.isValid()) writePng(img, std::string(in) + ".out.png");
}
