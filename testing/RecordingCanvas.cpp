#include "testing/RecordingCanvas.h"

#include <cmath>
#include <cstdio>

#include "core/Unicode.h"

namespace nolvar::test {

std::string num(double value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

std::string hex(juce::Colour colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(colour.getARGB()));
    return buffer;
}

namespace {

std::string rect(const juce::Rectangle<float>& r)
{
    return num(r.getX()) + " " + num(r.getY()) + " " + num(r.getWidth()) + " " + num(r.getHeight());
}

} // namespace

void RecordingCanvas::save()
{
    ++saveDepth;
    lines.push_back("save");
}

void RecordingCanvas::restore()
{
    if (--saveDepth < 0) wentNegative = true;
    lines.push_back("restore");
}

void RecordingCanvas::concatTransform(const juce::AffineTransform& t)
{
    lines.push_back("transform " + num(t.mat00) + " " + num(t.mat01) + " " + num(t.mat02) + " " + num(t.mat10) + " " +
                    num(t.mat11) + " " + num(t.mat12));
}

void RecordingCanvas::clipRect(const juce::Rectangle<float>& r) { lines.push_back("clipRect " + rect(r)); }

void RecordingCanvas::clipPath(const juce::Path& path) { lines.push_back("clipPath " + rect(path.getBounds())); }

void RecordingCanvas::beginLayer(float opacity)
{
    ++layerDepth;
    lines.push_back("layer " + num(opacity));
}

void RecordingCanvas::endLayer()
{
    if (--layerDepth < 0) wentNegative = true;
    lines.push_back("endLayer");
}

void RecordingCanvas::fillRect(const juce::Rectangle<float>& r, juce::Colour colour)
{
    lines.push_back("fillRect " + rect(r) + " " + hex(colour));
}

void RecordingCanvas::fillPath(const juce::Path& path, juce::Colour colour)
{
    lines.push_back("fillPath " + rect(path.getBounds()) + " " + hex(colour));
}

void RecordingCanvas::fillPathGradient(const juce::Path& path, const juce::ColourGradient& gradient)
{
    std::string line = "gradient " + rect(path.getBounds());
    for (int i = 0; i < gradient.getNumColours(); ++i)
        line += " " + hex(gradient.getColour(i)) + "@" + num(gradient.getColourPosition(i));
    line += " from " + num(gradient.point1.y) + " to " + num(gradient.point2.y);
    lines.push_back(line);
}

void RecordingCanvas::strokePath(const juce::Path& path, float width, juce::Colour colour,
                                 const std::vector<float>& dashes, bool roundCap)
{
    std::string line = "stroke " + rect(path.getBounds()) + " " + num(width) + " " + hex(colour);
    if (!dashes.empty()) {
        line += " dashes=";
        for (std::size_t i = 0; i < dashes.size(); ++i) line += (i ? "," : "") + num(dashes[i]);
    }
    if (roundCap) line += " round";
    lines.push_back(line);
}

void RecordingCanvas::drawGlyphs(const fonts::ShapedText& text, float x, float y, juce::Colour colour, bool visible)
{
    std::u16string chars;
    std::vector<float> xs;
    std::vector<int> ids;
    for (const fonts::ShapedGlyph& glyph : text.glyphs) {
        chars += static_cast<char16_t>(glyph.getCharacter());
        xs.push_back(x + glyph.getLeft());
        ids.push_back(glyph.glyphNumber);
    }
    glyphX.push_back(std::move(xs));
    glyphIds.push_back(std::move(ids));
    lines.push_back("glyphs \"" + core::utf16ToUtf8(chars) + "\" " + num(x) + " " + num(y) + " " + hex(colour) + " " +
                    (visible ? "visible" : "hidden"));
}

void RecordingCanvas::drawImage(const juce::Image& image, const juce::Rectangle<float>& dest, float opacity,
                                const model::MediaItem* source)
{
    lines.push_back("image " + rect(dest) + " " + num(opacity) + " " + (source ? source->file : std::string("none")) +
                    (image.isValid() ? "" : " null"));
}

std::vector<std::string> RecordingCanvas::calls(const std::string& kind) const
{
    if (kind.empty()) return lines;
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.compare(0, kind.size() + 1, kind + " ") == 0 || line == kind) out.push_back(line);
    return out;
}

} // namespace nolvar::test
