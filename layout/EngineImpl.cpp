#include "layout/EngineImpl.h"

namespace nolvar::layout {

LayoutEngine::Impl::Impl(const model::Document& doc, Measurer& m)
    : document(&doc), measurer(&m), resolver(std::make_shared<DocumentResolver>(&doc))
{
}

const model::Section& LayoutEngine::Impl::sectionById(const std::string& id) const
{
    if (document->sections.empty()) return defaultSection();
    for (const auto& section : document->sections)
        if (section.id == id) return section;
    return document->sections.front();
}

} // namespace nolvar::layout
