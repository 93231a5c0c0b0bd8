// The SVG probe and the CSS length and view box readers it uses.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "io/MediaSniff.h"
#include "io/TextHelpers.h"
#include "io/Xml.h"

namespace nolvar::io {

namespace {

// A decimal number read completely, as a strict string-to-double conversion would: an optional
// sign, digits, point, exponent; no hexadecimal, no surrounding space.
std::optional<double> parseDecimal(std::string_view text) {
    if (text.size() >= 2 && text[0] == '+' && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (stop != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Overflow is infinite, underflow is a zero of its sign: let the C library say which.
        std::string copy(text);
        return std::strtod(copy.c_str(), nullptr);
    }
    if (ec != std::errc()) return std::nullopt;
    return value;
}

bool isViewBoxSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

// The text up to and including the root element's start tag, closed as an empty element:
// the size and the namespace are all on the root, so a picture of many megabytes costs a
// parse of its first tag, not a tree of its whole content. Empty when no start tag ends.
std::string rootElementOnly(std::string_view data) {
    std::size_t at = 0;
    for (;;) {
        at = data.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos) return {};
        const std::string_view rest = data.substr(at);
        std::string_view close;
        if (rest.starts_with("<?")) close = "?>";
        else if (rest.starts_with("<!--")) close = "-->";
        else break;
        const std::size_t end = data.find(close, at + 2);
        if (end == std::string_view::npos) return {};
        at = end + close.size();
    }
    if (data[at] != '<') return {};
    char quote = 0;
    for (std::size_t i = at + 1; i < data.size(); ++i) {
        const char c = data[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            if (data[i - 1] == '/') return std::string(data.substr(0, i + 1));
            return std::string(data.substr(0, i)) + "/>";
        }
    }
    return {};
}

} // namespace

std::optional<double> parseCssLength(const std::string_view* value) {
    if (value == nullptr) return std::nullopt;
    std::string_view text = *value;
    trimAscii(text);
    const std::size_t split = text.find_first_not_of("0123456789.+-eE");
    const std::string_view number = text.substr(0, split);
    const std::string_view unit = split == std::string_view::npos ? std::string_view() : text.substr(split);
    if (number.empty()) return std::nullopt;
    const std::optional<double> v = parseDecimal(number);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    if (unit.empty() || unit == "px") return *v;
    if (unit == "pt") return *v * 1.3333333333333333;
    if (unit == "pc") return *v * 16;
    if (unit == "mm") return *v * 3.7795275590551185;
    if (unit == "cm") return *v * 37.795275590551185;
    if (unit == "in") return *v * 96;
    return std::nullopt;
}

std::optional<std::pair<double, double>> parseViewBox(const std::string_view* value) {
    if (value == nullptr || value->empty()) return std::nullopt;
    const std::string_view text = *value;
    double numbers[4];
    std::size_t i = 0;
    for (double& number : numbers) {
        while (i < text.size() && isViewBoxSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isViewBoxSeparator(text[i])) ++i;
        if (start == i) return std::nullopt;
        const std::optional<double> v = parseDecimal(text.substr(start, i - start));
        if (!v || !std::isfinite(*v)) return std::nullopt;
        number = *v;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return std::make_pair(numbers[2], numbers[3]);
}

std::optional<ImageInfo> sniffSvg(std::span<const std::uint8_t> bytes) {
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (data.size() >= 3 && data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
    if (data.empty()) return std::nullopt;
    const std::size_t first = data.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || data[first] != '<' || data.size() < 4) return std::nullopt;
    if (data.find("<svg") == std::string_view::npos) return std::nullopt;
    if (containsDoctypeOrEntity(data)) return std::nullopt;

    std::optional<double> width, height;
    std::optional<std::pair<double, double>> viewBox;
    {
        const std::string rootTag = rootElementOnly(data);
        if (rootTag.empty()) return std::nullopt;
        const std::optional<ParsedXml> parsed = parseXml(rootTag, kXmlMaxDepth);
        if (!parsed) return std::nullopt;
        const XmlNode& root = *parsed->root;
        if (root.isText || root.localName() != "svg" || root.namespaceUri() != kSvgNamespace) return std::nullopt;
        width = parseCssLength(root.attr("", "width"));
        height = parseCssLength(root.attr("", "height"));
        if (!width || !height) viewBox = parseViewBox(root.attr("", "viewBox"));
    }

    double w = 0, h = 0;
    if (width && height) {
        w = *width;
        h = *height;
    } else if (viewBox) {
        const auto [boxW, boxH] = *viewBox;
        if (width) {
            w = *width;
            h = boxH * *width / boxW;
        } else if (height) {
            h = *height;
            w = boxW * *height / boxH;
        } else {
            w = boxW;
            h = boxH;
        }
    } else if (!width && !height) {
        w = 300;
        h = 150;
    } else {
        return std::nullopt;
    }
    return makeImageInfo("image/svg+xml", "svg", roundPixels(w), roundPixels(h));
}

} // namespace nolvar::io
