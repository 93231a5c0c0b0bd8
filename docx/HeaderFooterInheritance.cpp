/*
 * Goes through the six kind and variant keys in a fixed order and fills the gaps of one section
 * from named_, which carries over between calls, so sections must be passed in document order.
 */
#include "docx/HeaderFooterInheritance.h"

#include <string_view>

namespace nolvar::docx {

std::vector<HeaderFooterInheritance::Reference>
HeaderFooterInheritance::takeOver(const std::map<std::string, std::string, std::less<>>& own, bool differentFirst,
                                  bool differentEven) {
    std::vector<Reference> taken;
    for (const char* kind : {"header", "footer"}) {
        for (const char* variant : {"default", "first", "even"}) {
            const std::string key = std::string(kind) + "|" + variant;
            if (own.contains(key)) continue;
            const auto named = named_.find(key);
            if (named == named_.end()) continue;
            const std::string_view v = variant;
            if ((v == "first" && !differentFirst) || (v == "even" && !differentEven)) continue;
            taken.push_back({kind, variant, named->second});
        }
    }
    // Merged only after the loop. A first-page part skipped above stays in named_, so a later
    // section with a distinct first page still gets it.
    for (const auto& [key, part] : own) named_.insert_or_assign(key, part);
    return taken;
}

} // namespace nolvar::docx
