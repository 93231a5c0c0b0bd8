#include "render/PdfResources.h"

#include <cmath>

#include "render/PdfOperands.h"

namespace nolvar::render {

PdfResources::PdfResources(PdfWriter* writer) : writer_(writer) {}

PdfResources::~PdfResources() = default;

std::string PdfResources::graphicsState(float opacity)
{
    const float scaled = opacity * 1000.0f;
    int k = 0;
    if (std::isfinite(scaled)) k = static_cast<int>(std::round(std::clamp(scaled, 0.0f, 1000.0f)));
    auto [it, inserted] = graphicsStates_.try_emplace(k);
    if (inserted) it->second = "GA" + std::to_string(k);
    return it->second;
}

void PdfResources::writeFonts(int resourcesNumber)
{
    writtenFonts_.clear();
    for (const Type3Font& font : fonts_) writtenFonts_.push_back({font.name, writeFont(font)});
    writeForms();
    writer_->setObject(resourcesNumber, resourceDictionary());
}

namespace {

void appendReferences(std::string& out, const char* key, const std::vector<NamedObject>& objects,
                      const std::vector<NamedObject>& more = {})
{
    if (objects.empty() && more.empty()) return;
    out += key;
    out += " << ";
    for (const std::vector<NamedObject>* list : {&objects, &more}) {
        for (const NamedObject& object : *list) {
            out += '/';
            out += object.name;
            out += ' ';
            out += std::to_string(object.objectNumber);
            out += " 0 R ";
        }
    }
    out += ">>";
}

} // namespace

std::string PdfResources::resourceDictionary() const
{
    std::string out = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    appendReferences(out, " /Font", writtenFonts_);
    appendReferences(out, " /XObject", images_, forms_);
    if (!graphicsStates_.empty()) {
        out += " /ExtGState << ";
        for (const auto& [k, name] : graphicsStates_) {
            const std::string alpha = pdfNumber(k / 1000.0);
            out += '/' + name + " << /Type /ExtGState /ca " + alpha + " /CA " + alpha + " >> ";
        }
        out += ">>";
    }
    appendReferences(out, " /Shading", shadings_);
    out += " >>";
    return out;
}

} // namespace nolvar::render
