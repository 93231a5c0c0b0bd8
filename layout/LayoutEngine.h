// LayoutEngine: lays a document out into pages, measuring text through a Measurer. It is the
// entry `info`, `stats`, `pages` and the page export lay a document out with. The document and
// the measurer must outlive the engine.
//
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

    // Lays the whole document out; afterwards there is at least one page. Laying out again
    // reuses the measurements of blocks that did not change.
    void layout();
    // The same for a caller that lays out once: the pages take the paragraphs' measured lines
    // instead of copies of them, so the engine keeps no measurements and a later layout
    // measures every block again.
    void layoutOnce();
    // The pages of the last layout, empty before the first; valid until the next layout or the
    // engine's end.
    const std::vector<Page>& pages() const;
    int pageCount() const;
    // Lines of the body blocks of every page; header, footer and note lines are not counted.
    int lineCount() const;

    // The engine's state, internal to the layout (layout/EngineImpl.h): its phases and their
    // tests work on it directly.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace nolvar::layout
