#include "render/PdfOperands.h"
#include "render/PdfResources.h"

namespace nolvar::render {

namespace {

std::string shadingColour(juce::Colour colour)
{
    return "[" + pdfNumber(colour.getRed() / 255.0f) + " " + pdfNumber(colour.getGreen() / 255.0f) + " "
         + pdfNumber(colour.getBlue() / 255.0f) + "]";
}

std::string interpolation(juce::Colour from, juce::Colour to)
{
    return "<< /FunctionType 2 /Domain [0 1] /C0 " + shadingColour(from) + " /C1 " + shadingColour(to) + " /N 1 >>";
}

} // namespace

std::string PdfResources::addShading(const juce::ColourGradient& gradient)
{
    const int n = gradient.getNumColours();
    // A gradient without stops still gets a two-ended function (of transparent black).
    const auto stop = [&](int i) { return n > 0 ? gradient.getColour(i) : juce::Colour(); };

    std::string function;
    if (n <= 2) {
        function = interpolation(stop(0), stop(std::max(n - 1, 0)));
    } else {
        std::string functions, bounds, encode;
        for (int i = 0; i + 1 < n; ++i) {
            functions += interpolation(stop(i), stop(i + 1)) + " ";
            if (i > 0) bounds += pdfNumber(gradient.getColourPosition(i)) + " ";
            encode += "0 1 ";
        }
        function = "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions + "] /Bounds [" + bounds
                 + "] /Encode [" + encode + "] >>";
    }

    const std::string dictionary = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [" + pdfNumber(gradient.point1.x)
                                 + " " + pdfNumber(gradient.point1.y) + " " + pdfNumber(gradient.point2.x) + " "
                                 + pdfNumber(gradient.point2.y) + "] /Function " + function + " /Extend [true true] >>";
    const int number = writer_->addObject(dictionary);
    shadings_.push_back({"Sh" + std::to_string(shadings_.size() + 1), number});
    return shadings_.back().name;
}

} // namespace nolvar::render
