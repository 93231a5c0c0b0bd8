#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/PdfOperands.h"

namespace nolvar::render {
namespace {

TEST(PdfOperands, NumberText)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},       {-0.0, "0"},          {-0.00004, "0"},    {-0.00001, "0"},  {std::nan(""), "0"},
        {inf, "0"},     {-inf, "0"},          {1, "1"},           {100, "100"},     {0.75, "0.75"},
        {595.2756, "595.2756"}, {2.00004, "2"}, {-3.5, "-3.5"},   {1234.5, "1234.5"}, {0.12345, "0.1235"},
        {-0.00005001, "-0.0001"}, {1e-300, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(pdfNumber(c.value), c.expected) << c.value;
}

// Document values such as letter spacing reach the writer unchecked: the largest doubles come
// out whole, with no exponent and no truncation.
TEST(PdfOperands, HugeNumbersInFull)
{
    const std::string big = pdfNumber(1e300);
    EXPECT_EQ(big.size(), 301u);
    EXPECT_EQ(big.substr(0, 4), "1000");
    EXPECT_EQ(big.find_first_not_of("0123456789"), std::string::npos);
    const std::string most = pdfNumber(-std::numeric_limits<double>::max());
    EXPECT_EQ(most.size(), 310u);
    EXPECT_EQ(most.substr(0, 5), "-1797");
}

TEST(PdfOperands, TextStrings)
{
    EXPECT_EQ(pdfTextString("A\xC3\xB1o"), "<FEFF004100F1006F>");
    EXPECT_EQ(pdfTextString(""), "<FEFF>");
    EXPECT_EQ(pdfTextString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");
    EXPECT_EQ(pdfTextString("a\xFF"), "<FEFF0061FFFD>");
}

TEST(PdfOperands, Paths)
{
    juce::Path quad;
    quad.startNewSubPath(0, 0);
    quad.quadraticTo(3, 3, 6, 0);
    EXPECT_EQ(pdfPath(quad), "0 0 m\n2 2 4 2 6 0 c\n");

    juce::Path triangle;
    triangle.startNewSubPath(1, 1);
    triangle.lineTo(5, 1);
    triangle.lineTo(3, 4);
    triangle.closeSubPath();
    // After the close, a quadratic starts from the triangle's first point.
    triangle.quadraticTo(1, 4, 4, 4);
    EXPECT_EQ(pdfPath(triangle), "1 1 m\n5 1 l\n3 4 l\nh\n1 3 2 4 4 4 c\n");

    juce::Path cubic;
    cubic.startNewSubPath(0.5f, -0.25f);
    cubic.cubicTo(1, 2, 3, 4, 5.123456f, 6);
    EXPECT_EQ(pdfPath(cubic), "0.5 -0.25 m\n1 2 3 4 5.1235 6 c\n");

    EXPECT_EQ(pdfPath(juce::Path()), "");
}

TEST(PdfOperands, Colours)
{
    EXPECT_EQ(pdfColor(juce::Colour(0xFF000000), "rg"), "0 0 0 rg\n");
    EXPECT_EQ(pdfColor(juce::Colour(0x80201F1E), "RG"), "0.1255 0.1216 0.1176 RG\n");
    EXPECT_EQ(pdfColor(juce::Colour(0x00FFFFFF), "rg"), "1 1 1 rg\n");
}

} // namespace
} // namespace nolvar::render
