#include "docx/ShapeValues.h"

#include "io/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nolvar::docx {

using core::Json;

namespace {

constexpr std::int64_t kTwipsLimit = 2147483647;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string relativeFromValue(std::string_view text) {
    return text == "page" || text == "margin" ? std::string(text) : std::string();
}

void setFloatingPosition(Json& run, const std::string& relH, const std::string& relV, const std::string& alignV,
                         std::int64_t dx, std::int64_t dy) {
    if (!relH.empty()) run.set("relH", relH);
    if (!relV.empty()) run.set("relV", relV);
    if (alignV == "center" || alignV == "bottom") run.set("alignV", alignV);
    if (dx != 0) run.set("dx", static_cast<double>(std::clamp(dx, -kTwipsLimit, kTwipsLimit)));
    if (dy != 0) run.set("dy", static_cast<double>(std::clamp(dy, -kTwipsLimit, kTwipsLimit)));
}

VmlStyle parseVmlStyle(std::string_view style) {
    VmlStyle out;
    std::size_t start = 0;
    while (start <= style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string_view::npos) end = style.size();
        const std::string_view piece = style.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(io::trimAscii(piece.substr(0, colon)));
        if (name.empty()) continue;
        for (char& c : name) c = lowerAscii(c);
        out.insert_or_assign(std::move(name), std::string(io::trimAscii(piece.substr(colon + 1))));
    }
    return out;
}

std::string vmlStyleValue(const VmlStyle& style, std::string_view name) {
    const auto found = style.find(name);
    return found == style.end() ? std::string() : found->second;
}

std::optional<double> parseVmlLength(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t numberStart = i;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
    if (i == digitsStart) return std::nullopt;
    const std::string number(text.substr(numberStart, i - numberStart));
    while (i < text.size() && isSpace(text[i])) ++i;
    std::string unit;
    if (i + 2 <= text.size() && !isSpace(text[i])) {
        unit = {lowerAscii(text[i]), lowerAscii(text[i + 1])};
        i += 2;
    }
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i != text.size()) return std::nullopt;

    // "1.2.3" reads as far as it is a number, as strtod does.
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    double points;
    if (unit == "pt") points = value;
    else if (unit == "in") points = value * 72;
    else if (unit == "cm") points = value * 72 / 2.54;
    else if (unit == "mm") points = value * 72 / 25.4;
    else if (unit == "pc") points = value * 12;
    else if (unit == "px" || unit.empty()) points = value * 0.75;
    else return std::nullopt;
    if (!std::isfinite(points)) return std::nullopt;
    return points;
}

std::vector<const io::XmlNode*> findOutsideTextBoxes(const io::XmlNode& node, std::string_view namespaceUri,
                                                     std::string_view localName) {
    std::vector<const io::XmlNode*> found;
    // An explicit stack: the search runs below nodes that the XML reader allows 512 levels deep.
    std::vector<std::pair<const io::XmlNode*, std::size_t>> stack{{&node, 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= parent->children.size()) {
            stack.pop_back();
            continue;
        }
        const io::XmlNode& child = parent->children[next++];
        if (child.isText) continue;
        const bool matches = child.localName() == localName && child.namespaceUri() == namespaceUri;
        if (matches) found.push_back(&child);
        const bool textBoxContent = child.localName() == "txbxContent" && child.namespaceUri() == io::kWordMainNamespace;
        if (!textBoxContent) stack.emplace_back(&child, 0);
    }
    return found;
}

std::int64_t roundToEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::nearbyint(value));
}

} // namespace nolvar::docx
