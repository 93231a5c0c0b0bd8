// Test doubles of the layout (moved to the shared test support once it exists).
#pragma once

#include <string>
#include <unordered_map>

#include "layout/DisplayText.h"
#include "layout/Measurer.h"
#include "layout/Resolver.h"

namespace nolvar::testing {

// Widths without fonts: 0.5 em a UTF-16 unit of the display text, 0.25 em a U+0020, plus the
// effect's "spacing" px a unit; ascent 0.75 em, descent 0.25 em, em = fontPixelSize.
class FakeMeasurer final : public layout::Measurer {
public:
    double textWidth(std::u16string_view text, const model::CharFormat& format) override
    {
        ++widthCalls;
        const double em = layout::fontPixelSize(format);
        const double spacing = format.effect["spacing"].asNumber(0.0);
        double width = 0.0;
        for (const char16_t c : layout::displayText(text, format)) width += (c == u' ' ? 0.25 * em : 0.5 * em) + spacing;
        return width;
    }
    layout::FontMetrics fontMetrics(const model::CharFormat& format) override
    {
        ++metricsCalls;
        const double em = layout::fontPixelSize(format);
        return {0.75 * em, 0.25 * em, em};
    }
    void clearCaches() override {}
    std::string resolveFamily(std::string_view family) override { return std::string(family); }

    int calls() const { return widthCalls + metricsCalls; }

    int widthCalls = 0;
    int metricsCalls = 0;
};

// Formats and labels by block id; a block it does not know gets the defaults and no label.
class FakeResolver final : public layout::Resolver {
public:
    model::CharFormat charFormat(const model::Block& block, const model::Inline*) override
    {
        const auto found = charFormats.find(block.id);
        return found == charFormats.end() ? model::CharFormat{} : found->second;
    }
    model::ParaFormat paraFormat(const model::Block& block) override
    {
        const auto found = paraFormats.find(block.id);
        return found == paraFormats.end() ? model::ParaFormat{} : found->second;
    }
    layout::ListLabel listLabel(const model::Block& block) override
    {
        const auto found = labels.find(block.id);
        return found == labels.end() ? layout::ListLabel{} : found->second;
    }
    void refresh() override { ++refreshes; }

    std::unordered_map<std::string, model::CharFormat> charFormats;
    std::unordered_map<std::string, model::ParaFormat> paraFormats;
    std::unordered_map<std::string, layout::ListLabel> labels;
    int refreshes = 0;
};

} // namespace nolvar::testing
