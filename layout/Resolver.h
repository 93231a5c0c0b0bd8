// Style resolution for the layout: the layout reads character and paragraph formats and list
// labels only through a Resolver, so tests can hand it formats by block and the engine can
// renumber lists once per layout. Also the small rules every layout phase shares: a block's
// section, the built-in default section and a paragraph's style name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "model/Block.h"
#include "layout/SharedFormat.h"
#include "model/Document.h"
#include "model/FormatResolver.h"
#include "model/Lists.h"
#include "model/Props.h"
#include "model/Section.h"

namespace nolvar::layout {

struct ListLabel {
    std::u16string text;
    model::CharFormat format; // the paragraph's format, in the label's font when it names one
    bool present = false;
};

class Resolver {
public:
    virtual ~Resolver() = default;
    // A null run gives the paragraph's own character format.
    virtual model::CharFormat charFormat(const model::Block& block, const model::Inline* run) = 0;
    // The same format as one value fragments can share; a resolver that remembers formats
    // hands out the one it keeps.
    virtual SharedFormat sharedCharFormat(const model::Block& block, const model::Inline* run)
    {
        return SharedFormat(charFormat(block, run));
    }
    virtual model::ParaFormat paraFormat(const model::Block& block) = 0;
    virtual ListLabel listLabel(const model::Block& block) = 0;
    // Called at the start of every layout: labels are numbered afresh.
    virtual void refresh() = 0;

protected:
    Resolver() = default;
    Resolver(const Resolver&) = default;
    Resolver& operator=(const Resolver&) = default;
};

// Answers from a document through the model's style and list resolution, each distinct
// format resolved once. The document is not
// owned and must outlive the resolver.
class DocumentResolver final : public Resolver {
public:
    explicit DocumentResolver(const model::Document* document);

    model::CharFormat charFormat(const model::Block& block, const model::Inline* run) override;
    SharedFormat sharedCharFormat(const model::Block& block, const model::Inline* run) override;
    model::ParaFormat paraFormat(const model::Block& block) override;
    // Header and footer paragraphs never have a label.
    ListLabel listLabel(const model::Block& block) override;
    void refresh() override;

private:
    const model::Document* document;
    model::FormatResolver formats;
    std::unordered_map<std::string, model::ListMarker> labels;
    bool built = false;
};

// The section whose id the block names; the first section when the block is null, names none
// or names one that does not exist; the default section when the document has none.
const model::Section& sectionOfBlock(const model::Document& document, const model::Block* block);
// A default section "sec1", built once (thread-safe) and kept for the life of the process.
const model::Section& defaultSection();
// The block's style id, or "Normal" when it has none or an empty one.
std::string paragraphStyleName(const model::Block& block);

} // namespace nolvar::layout
