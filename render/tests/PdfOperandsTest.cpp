#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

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

// Against printf itself (the rounding the numbers promise), over what pages are made of:
// coordinates and widths with float noise, exact halves of the fifth decimal (ties go to
// even), colour channels, tiny and negative values, and both sides of every power of ten.
TEST(PdfOperands, NumbersRoundAsPrintfDoes)
{
    const auto printfNumber = [](double value) {
        char text[400];
        std::snprintf(text, sizeof text, "%.4f", value);
        std::string out = text;
        if (out.find('.') != std::string::npos) {
            while (out.back() == '0') out.pop_back();
            if (out.back() == '.') out.pop_back();
        }
        return out == "-0" ? std::string("0") : out;
    };
    std::vector<double> values;
    std::uint64_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 6364136223846793005ULL + 1442695040888963407ULL) >> 11; };
    for (int i = 0; i < 200000; ++i) {
        const double unit = static_cast<double>(next()) / 9007199254740992.0; // [0, 1)
        values.push_back((unit - 0.5) * 4000.0);
        values.push_back(static_cast<double>(static_cast<float>(unit * 1123.0)));
        values.push_back(static_cast<double>(next() % 2000000) / 32.0 / 10000.0 - 30.0); // halves of the last place
        values.push_back(static_cast<float>(static_cast<int>(next() % 256)) / 255.0f);
        values.push_back((unit - 0.5) * 1e-3);
    }
    for (double p = 1e-6; p < 1e13; p *= 10)
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 0.99995, p * 1.00005})
            values.insert(values.end(), {v, -v});
    for (const double v : {0.00005, 0.00015, 1.03125, 2.50005, 999999999999.99994, 1e12 - 0.00005, 4503599627370496.5})
        values.insert(values.end(), {v, -v});
    int wrong = 0;
    for (const double v : values) {
        if (pdfNumber(v) != printfNumber(v) && ++wrong <= 10)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << pdfNumber(v) << " against " << printfNumber(v);
    }
    EXPECT_EQ(wrong, 0);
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

// Ten-thousandths written from the integer give the text the number itself gets.
TEST(PdfOperands, TenThousandthsWriteAsTheirNumber)
{
    const std::int64_t cases[] = {0, 1, -1, 5, 10, 100, 1000, 9999, 10000, -10000, 12345, -12345, 1234500,
                                  3378667, -50, 100000000000, -100000000000};
    for (const std::int64_t q : cases) {
        std::string text;
        appendPdfTenThousandths(text, q);
        EXPECT_EQ(text, pdfNumber(static_cast<double>(q) / 10000)) << q;
    }
    std::string least;
    appendPdfTenThousandths(least, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(least, "-922337203685477.5808");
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
