#include "render/PdfOperands.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/Unicode.h"

namespace nolvar::render {

namespace {

// The page's own numbers (coordinates, widths, colour channels) are far below this; they are
// rounded here exactly as printf rounds the double's exact binary value (ties to even), in
// integers, which is many times faster than a general formatter.
constexpr double kExactFastRange = 1e12;

// Writes magnitude / 10^4 with at most four decimals, none trailing, and no sign for zero.
void appendTenThousandths(std::string& out, std::uint64_t magnitude, bool negative)
{
    if (magnitude == 0) {
        out += '0';
        return;
    }
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    std::uint64_t decimals = magnitude % 10000;
    int places = 4;
    while (places > 0 && decimals % 10 == 0 && decimals != 0) {
        decimals /= 10;
        --places;
    }
    if (decimals != 0) {
        for (int i = 0; i < places; ++i, decimals /= 10) *--p = static_cast<char>('0' + decimals % 10);
        *--p = '.';
    }
    std::uint64_t whole = magnitude / 10000;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

} // namespace

std::int64_t pdfTenThousandths(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biased == 0 ? 1 : biased) - 1075; // value = mantissa x 2^exponent
    // q = value x 10^4 rounded to an integer, ties to even.
    unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 10000u;
    std::uint64_t q = 0;
    if (exponent >= 0) {
        q = static_cast<std::uint64_t>(scaled << exponent);
    } else if (-exponent < 120) {
        const int shift = -exponent;
        const unsigned __int128 whole = scaled >> shift;
        const unsigned __int128 rest = scaled - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        q = static_cast<std::uint64_t>(whole);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    return negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

void appendPdfNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    if (std::abs(value) < kExactFastRange) {
        appendPdfTenThousandths(out, pdfTenThousandths(value));
        return;
    }
    // DBL_MAX in fixed notation has 309 integer digits; with sign, point and four decimals the
    // text stays far below this buffer.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.find('.') != std::string_view::npos) {
        while (!text.empty() && text.back() == '0') text.remove_suffix(1);
        if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    }
    if (text.empty() || text == "-0") {
        out += '0';
        return;
    }
    out += text;
}

void appendPdfTenThousandths(std::string& out, std::int64_t tenThousandths)
{
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude = tenThousandths < 0 ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                                       : static_cast<std::uint64_t>(tenThousandths);
    appendTenThousandths(out, magnitude, tenThousandths < 0);
}

std::string pdfNumber(double value)
{
    std::string out;
    appendPdfNumber(out, value);
    return out;
}

std::string pdfTextString(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::u16string units = core::utf8ToUtf16(utf8);
    std::string out;
    out.reserve(6 + units.size() * 4);
    out += "<FEFF";
    for (const char16_t unit : units) {
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
    out += '>';
    return out;
}

namespace {

void appendPoint(std::string& out, float x, float y)
{
    appendPdfNumber(out, x);
    out += ' ';
    appendPdfNumber(out, y);
}

} // namespace

std::string pdfPoint(float x, float y)
{
    std::string out;
    appendPoint(out, x, y);
    return out;
}

void appendPdfPath(std::string& out, const juce::Path& path)
{
    forEachPdfPathOperator(path, [&out](char op, const float* points, std::size_t count) {
        for (std::size_t i = 0; i < count; i += 2) {
            appendPoint(out, points[i], points[i + 1]);
            out += ' ';
        }
        out += op;
        out += '\n';
        return true;
    });
}

std::string pdfPath(const juce::Path& path)
{
    std::string out;
    appendPdfPath(out, path);
    return out;
}

std::string pdfColor(juce::Colour colour, std::string_view op)
{
    std::string out = pdfNumber(colour.getRed() / 255.0f);
    out += ' ';
    out += pdfNumber(colour.getGreen() / 255.0f);
    out += ' ';
    out += pdfNumber(colour.getBlue() / 255.0f);
    out += ' ';
    out += op;
    out += '\n';
    return out;
}

} // namespace nolvar::render
