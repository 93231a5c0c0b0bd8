#include "testing/PageDump.h"

#include <cmath>
#include <cstdio>

#include "core/Unicode.h"

namespace nolvar::test {

namespace {

const char* kindName(layout::FragmentKind kind)
{
    switch (kind) {
    case layout::FragmentKind::Text: return "text";
    case layout::FragmentKind::Tab: return "tab";
    case layout::FragmentKind::Image: return "image";
    case layout::FragmentKind::Field: return "field";
    case layout::FragmentKind::Equation: return "equation";
    case layout::FragmentKind::DropCap: return "dropcap";
    }
    return "?";
}

std::string quoted(const std::u16string& text) { return "\"" + core::utf16ToUtf8(text) + "\""; }

void dumpBlocks(std::string& out, const char* name, const std::vector<layout::PageBlock>& blocks)
{
    for (const auto& block : blocks) {
        out += std::string(name) + " " + block.blockId + (block.repeated ? " repeated" : "") + "\n";
        for (const auto& line : block.lines) out += dumpLine(line);
    }
}

} // namespace

std::string dumpNumber(double value)
{
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string dumpLine(const layout::LayoutLine& line)
{
    const auto n = dumpNumber;
    std::string out = "line " + std::to_string(line.start) + "-" + std::to_string(line.end) + " y=" + n(line.y) +
                      " h=" + n(line.height) + " base=" + n(line.baseline);
    if (line.column) out += " col=" + std::to_string(line.column);
    if (line.paragraphEnd) out += " end";
    if (line.startsPage) out += " startsPage";
    if (line.startsColumn) out += " startsColumn";
    out += "\n";
    for (const auto& f : line.fragments) {
        out += std::string("  ") + kindName(f.kind) + " run=" + std::to_string(f.run) + " " + std::to_string(f.start) +
               "-" + std::to_string(f.end) + " x=" + n(f.x) + " w=" + n(f.width);
        if (!f.text.empty()) out += " " + quoted(f.text.str());
        if (f.spaceExtra != 0) out += " extra=" + n(f.spaceExtra);
        if (f.kind == layout::FragmentKind::Image) out += " h=" + n(f.height) + " media=" + f.mediaId + " wrap=" + (f.wrap == layout::ImageWrap::TopAndBottom ? "topAndBottom" : "inline");
        if (f.kind == layout::FragmentKind::Equation) out += " asc=" + n(f.ascent) + " desc=" + n(f.descent);
        if (f.kind == layout::FragmentKind::DropCap) out += " dropAsc=" + n(f.dropCapAscent);
        out += "\n";
    }
    if (line.hyphen) out += "  hyphen x=" + n(line.hyphen->hyphenX) + " w=" + n(line.hyphen->hyphenWidth) + "\n";
    if (line.label)
        out += "  label " + quoted(line.label->text) + " x=" + n(line.label->x) + " w=" + n(line.label->width) + "\n";
    if (line.decoration) {
        const auto& d = *line.decoration;
        out += "  decoration x=" + n(d.decorationX) + " w=" + n(d.decorationWidth) + " borders=";
        for (std::size_t i = 0; i < d.borderWidths.size(); ++i) out += (i ? "," : "") + n(d.borderWidths[i]);
        if (!d.shading.empty()) out += " shading=" + d.shading;
        if (d.firstLine) out += " first";
        if (d.lastLine) out += " last";
        out += "\n";
    }
    if (line.dropCap) out += "  dropcap " + line.dropCap->mode + " " + std::to_string(line.dropCap->lines) + "\n";
    for (const auto& o : line.objects)
        out += "  object " + o.wrap + " " + o.alignH + " x=" + n(o.x) + " y=" + n(o.y) + " w=" + n(o.width) +
               " h=" + n(o.height) + " run=" + std::to_string(o.run) + "\n";
    return out;
}

std::string dumpLines(const std::vector<layout::LayoutLine>& lines)
{
    std::string out;
    for (const auto& line : lines) out += dumpLine(line);
    return out;
}

std::string dumpPage(const layout::Page& page)
{
    const auto n = dumpNumber;
    std::string out = "page " + std::to_string(page.pageNumber) + " " + page.sectionId + " " + n(page.width) + "x" +
                      n(page.height) + " body=" + n(page.bodyTop) + ".." + n(page.bodyBottom) +
                      " columns=" + std::to_string(page.columnCount) + "\n";
    dumpBlocks(out, "block", page.body);
    for (const auto& t : page.tables)
        out += "table " + t.tableId + " row=" + std::to_string(t.row) + " x=" + n(t.x) + " y=" + n(t.y) +
               " w=" + n(t.width) + " h=" + n(t.height) + " cells=" + std::to_string(t.cells.size()) + "\n";
    for (const auto& d : page.diagrams)
        out += "diagram " + d.blockId + " x=" + n(d.x) + " y=" + n(d.y) + " w=" + n(d.width) + " h=" + n(d.height) + "\n";
    const std::pair<const char*, const std::optional<layout::PageArea>*> areas[] = {
        {"header", &page.header}, {"footer", &page.footer}, {"footnotes", &page.footnotes}, {"endnotes", &page.endnotes}};
    for (const auto& [name, area] : areas) {
        if (!*area) continue;
        out += std::string(name) + " top=" + n((*area)->top) + "\n";
        dumpBlocks(out, "  block", (*area)->blocks);
    }
    return out;
}

} // namespace nolvar::test
