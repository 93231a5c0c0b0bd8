/*
 * Builds the strings and rounded numbers that reports print. Each function works only from its
 * arguments and returns a new value; withPathPrefix passes its path through validUtf8, so a file
 * name with broken bytes still gives readable UTF-8.
 */
#include "cli/Reports.h"

#include <cmath>
#include <cstdio>

#include "core/Unicode.h"

namespace nolvar::cli {

std::string pluralCount(std::int32_t count, std::string_view singular, std::string_view plural)
{
    std::string out = std::to_string(count);
    out += ' ';
    out += count == 1 ? singular : plural;
    return out;
}

std::string withPathPrefix(const std::filesystem::path& path, std::string_view message)
{
    std::string out = validUtf8(path.native());
    out += ": ";
    out += message;
    return out;
}

std::string validUtf8(std::string_view text)
{
    return core::repairUtf8(text);
}

std::string formatDecimal(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    // Without this test, 100 printed with no decimals would lose its own zeros and become 1.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // For example, -0.001 with two decimals prints as -0.00, which the stripping shortens to -0.
    if (text == "-0") text = "0";
    return text;
}

double roundDecimals(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char b : text)
        if ((b & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace nolvar::cli
