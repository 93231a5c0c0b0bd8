// Word leaves out the header and footer references a section takes over from the one before
// it. The layout looks headers up by section, so the import reads a part taken over again under
// the section that takes it over, making its paragraphs once more: for each kind and variant a
// section names no part of, the part the last section naming one named, a first-page part only
// where the section has a distinct first page and an even-page part only with distinct even
// pages. The import follows the rule as it reads each section, and the export as it reads back
// the sections it wrote, so that both count the paragraphs made again.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace nolvar::docx {

class HeaderFooterInheritance {
public:
    // A reference: the kind ("header", "footer"), the variant ("default", "first", "even") and
    // what names the part (a relationship id to the import, a part name to the export).
    struct Reference {
        std::string kind;
        std::string variant;
        std::string part;
    };
    // The parts taken over by a section whose own references are `own` (by "kind|variant"), in
    // the order they are read; `own` then become what the sections after it take over.
    std::vector<Reference> takeOver(const std::map<std::string, std::string, std::less<>>& own, bool differentFirst,
                                    bool differentEven);

private:
    std::map<std::string, std::string, std::less<>> named_;
};

} // namespace nolvar::docx
