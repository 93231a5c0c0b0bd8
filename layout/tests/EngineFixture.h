// A document and an engine state over the FakeMeasurer, for the phases that work on the engine.
#pragma once

#include <string>

#include "core/Json.h"
#include "layout/EngineImpl.h"
#include "model/Build.h"
#include "model/Document.h"
#include "testing/FakeMeasurer.h"

namespace nolvar::test {

// Paragraph props of single 16 px lines at 12 pt, no spacing.
inline core::Json singleSpaced(int before = 0, int after = 0)
{
    return core::Json::object({{"line", 240}, {"before", before}, {"after", after}});
}

inline model::Inline text12(std::u16string t)
{
    return model::makeText(std::move(t), core::Json::object({{"size", 12}}));
}

inline model::Inline fieldRun(std::string code, std::u16string result)
{
    model::Inline run;
    run.kind = model::InlineKind::Field;
    run.t = "field";
    run.fieldCode = std::move(code);
    run.text = std::move(result);
    run.charProps = core::Json::object({{"size", 12}});
    return run;
}

struct EngineFixture {
    model::Document doc = model::Document::createBlank("t.docx");
    FakeMeasurer measurer;

    // Room reserved, so references handed out stay valid while a test adds blocks.
    EngineFixture()
    {
        doc.blocks.clear();
        doc.blocks.reserve(64);
    }

    model::Block& paragraph(const std::string& id, std::vector<model::Inline> runs)
    {
        model::Block b = model::makeParagraph(id, doc.sections.empty() ? "" : doc.sections.front().id, "Normal");
        b.para = singleSpaced();
        b.runs = std::move(runs);
        doc.blocks.push_back(std::move(b));
        return doc.blocks.back();
    }

    // Built after the blocks are in place: the engine keeps pointers into them.
    layout::LayoutEngine::Impl engine() { return layout::LayoutEngine::Impl(doc, measurer); }
};

} // namespace nolvar::test
