// The catalogue of built-in document templates and the building of a document from one: what
// `new --template` and `templates` take from it.
//
// Seam: until the catalogue is built, templatesBuilt() is false and the commands refuse with
// core::notAvailableYet; the stub's catalogue is empty and instantiation refuses the same way.
// The catalogue's sources replace templates/Templates.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dates.h"
#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::templates {

struct TemplateInfo {
    std::string id;
    std::string title;
    std::string description;
    std::string category; // the id of a TemplateCategory
    bool featured = false;
};

struct TemplateCategory {
    std::string id;
    std::string name; // the display name
};

// The catalogue in its order.
const std::vector<TemplateInfo>& listTemplates();
const std::vector<TemplateCategory>& templateCategories();

// Exact, case-sensitive match of the whole id; null when there is none.
const TemplateInfo* findTemplate(std::string_view id);

// A copy of `base` (or a new default document when null) with the template's styles, section
// settings and blocks, dated `when` or now.
core::Result<model::Document> instantiateTemplate(std::string_view id, const model::Document* base,
                                                  std::optional<core::DateTime> when = std::nullopt);

// Whether this program holds the catalogue.
bool templatesBuilt();

} // namespace nolvar::templates
