/*
 * Passes format requests to the model's format resolver and answers label requests from a map
 * keyed by block id, which refresh() fills for the whole document at once. The plain format
 * methods return copies of the resolver's values, while sharedCharFormat hands its pointer on. The
 * map keeps its labels until the next refresh(), so edits to the document do not show in them
 * before that.
 */
#include "layout/Resolver.h"

#include "model/DocumentJson.h"
#include "model/Styles.h"

namespace nolvar::layout {

DocumentResolver::DocumentResolver(const model::Document* doc) : document(doc), formats(*doc) {}

model::CharFormat DocumentResolver::charFormat(const model::Block& block, const model::Inline* run)
{
    return *formats.charFormat(block, run);
}

SharedFormat DocumentResolver::sharedCharFormat(const model::Block& block, const model::Inline* run)
{
    return SharedFormat(formats.charFormat(block, run));
}

model::ParaFormat DocumentResolver::paraFormat(const model::Block& block)
{
    return *formats.paraFormat(block);
}

ListLabel DocumentResolver::listLabel(const model::Block& block)
{
    if (block.hf) return {};
    // The first request numbers the whole document if no refresh() came before it; later ones only
    // look the block up.
    if (!built) refresh();
    const auto found = labels.find(block.id);
    if (found == labels.end()) return {};
    ListLabel label;
    label.text = found->second.text;
    label.format = *formats.charFormat(block, nullptr);
    if (!found->second.font.empty()) label.format.font = found->second.font;
    label.present = true;
    return label;
}

void DocumentResolver::refresh()
{
    labels = model::formatListLabel(*document);
    built = true;
}

const model::Section& sectionOfBlock(const model::Document& document, const model::Block* block)
{
    if (document.sections.empty()) return defaultSection();
    if (!block || block->sec.empty()) return document.sections.front();
    for (const auto& section : document.sections)
        if (section.id == block->sec) return section;
    return document.sections.front();
}

const model::Section& defaultSection()
{
    static const model::Section section = model::makeSection("sec1");
    return section;
}

std::string paragraphStyleName(const model::Block& block)
{
    if (block.style && !block.style->empty()) return *block.style;
    return "Normal";
}

} // namespace nolvar::layout
