#include "render/PdfOperands.h"

#include <charconv>
#include <cmath>

#include "core/Unicode.h"

namespace nolvar::render {

void appendPdfNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += '0';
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
    float curX = 0, curY = 0, startX = 0, startY = 0;
    const float k = 2.0f / 3.0f;
    juce::Path::Iterator it(path);
    while (it.next()) {
        switch (it.elementType) {
        case juce::Path::Iterator::startNewSubPath:
            appendPoint(out, it.x1, it.y1);
            out += " m\n";
            curX = startX = it.x1;
            curY = startY = it.y1;
            break;
        case juce::Path::Iterator::lineTo:
            appendPoint(out, it.x1, it.y1);
            out += " l\n";
            curX = it.x1;
            curY = it.y1;
            break;
        case juce::Path::Iterator::quadraticTo: {
            const float cx = it.x1, cy = it.y1, x = it.x2, y = it.y2;
            appendPoint(out, curX + (cx - curX) * k, curY + (cy - curY) * k);
            out += ' ';
            appendPoint(out, x + (cx - x) * k, y + (cy - y) * k);
            out += ' ';
            appendPoint(out, x, y);
            out += " c\n";
            curX = x;
            curY = y;
            break;
        }
        case juce::Path::Iterator::cubicTo:
            appendPoint(out, it.x1, it.y1);
            out += ' ';
            appendPoint(out, it.x2, it.y2);
            out += ' ';
            appendPoint(out, it.x3, it.y3);
            out += " c\n";
            curX = it.x3;
            curY = it.y3;
            break;
        case juce::Path::Iterator::closePath:
            out += "h\n";
            curX = startX;
            curY = startY;
            break;
        }
    }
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
