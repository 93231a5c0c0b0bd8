// A document laid out for a command: a measurer with the installed fonts and a layout engine on
// the document and that measurer, laid out once. The engine is destroyed before the measurer;
// the document must outlive both.
#pragma once

#include "core/WorkBudget.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "model/Document.h"
#include "render/Messages.h"

namespace nolvar::cli {

struct LaidOutDocument {
    explicit LaidOutDocument(const model::Document& document) : engine(document, measurer)
    {
        const core::WorkStep step(render::messages::kLayoutTooLarge);
        engine.layoutOnce();
    }
    LaidOutDocument(const LaidOutDocument&) = delete;
    LaidOutDocument& operator=(const LaidOutDocument&) = delete;

    fonts::JuceMeasurer measurer;
    layout::LayoutEngine engine; // declared after the measurer, so destroyed before it
};

} // namespace nolvar::cli
