// Stub of the layout engine: replaced by the engine's own source.
#include "layout/LayoutEngine.h"

#include <stdexcept>

#include "core/NotAvailable.h"

namespace nolvar::layout {

namespace {
[[noreturn]] void refuse() { throw std::logic_error(core::notAvailableYet("layout")); }
} // namespace

struct LayoutEngine::Impl {};

LayoutEngine::LayoutEngine(const model::Document&, Measurer&) { refuse(); }
LayoutEngine::~LayoutEngine() = default;
void LayoutEngine::layout() { refuse(); }
int LayoutEngine::pageCount() const { refuse(); }
int LayoutEngine::lineCount() const { refuse(); }
const std::vector<Page>& LayoutEngine::pages() const { refuse(); }

bool layoutEngineBuilt() { return false; }

} // namespace nolvar::layout
