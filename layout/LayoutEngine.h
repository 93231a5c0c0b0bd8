// LayoutEngine: lays a document out into pages, measuring text through a Measurer. It is the
// entry `info`, `stats`, `pages` and the page export lay a document out with. The document and
// the measurer must outlive the engine.
//
// Seam: until the engine is built, layoutEngineBuilt() is false, the commands refuse with
// core::notAvailableYet before they construct one, and the stub's members throw that refusal.
// The engine's source replaces layout/LayoutEngine.cpp.
#pragma once

#include <memory>
#include <vector>

#include "layout/Measurer.h"
#include "layout/Page.h"
#include "model/Document.h"

namespace nolvar::layout {

class LayoutEngine {
public:
    LayoutEngine(const model::Document& document, Measurer& measurer);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // Lays the whole document out once.
    void layout();
    int pageCount() const;
    // Lines of the body blocks of every page; header, footer and note lines are not counted.
    int lineCount() const;
    // The pages of the last layout in page order (index = page number - 1); empty before one.
    const std::vector<Page>& pages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether this program holds the layout engine.
bool layoutEngineBuilt();

} // namespace nolvar::layout
