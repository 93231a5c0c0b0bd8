#include "layout/EngineImpl.h"

namespace nolvar::layout {

LayoutEngine::Impl::Impl(const model::Document& doc, Measurer& m)
    : document(&doc), measurer(&m), resolver(std::make_shared<DocumentResolver>(&doc))
{
}

void LayoutEngine::Impl::indexSections()
{
    sectionIndex.clear();
    for (const auto& section : document->sections) sectionIndex.try_emplace(section.id, &section);
    indexedSections = document->sections.data();
    indexedSectionCount = document->sections.size();
}

const model::Section& LayoutEngine::Impl::sectionById(const std::string& id) const
{
    if (document->sections.empty()) return defaultSection();
    if (indexedSections == document->sections.data() && indexedSectionCount == document->sections.size()) {
        const auto found = sectionIndex.find(id);
        return found == sectionIndex.end() ? document->sections.front() : *found->second;
    }
    for (const auto& section : document->sections)
        if (section.id == id) return section;
    return document->sections.front();
}

const model::Section& LayoutEngine::Impl::sectionOf(const model::Block* block) const
{
    if (document->sections.empty()) return defaultSection();
    if (!block || block->sec.empty()) return document->sections.front();
    return sectionById(block->sec);
}

} // namespace nolvar::layout
