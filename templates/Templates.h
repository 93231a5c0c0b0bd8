// The built-in document templates: the catalogue that `templates` prints and `new --template`
// checks, and the instantiation that turns one template into a complete document. The three
// lists are built on first use and never change; any thread may read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dates.h"
#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::templates {

class TemplateBuilder;

struct TemplateInfo {
    std::string id;          // lower-case ASCII with hyphens, as given on the command line
    std::string title;       // display title
    std::string description; // one sentence
    std::string category;    // id of a TemplateCategory
    bool featured = false;
};

struct TemplateCategory {
    std::string id;
    std::string name; // display name
};

using TemplateBuildFunction = void (*)(TemplateBuilder&);

// One catalogue row: the description and the function that writes the template.
struct TemplateEntry {
    std::string id;
    std::string title;
    std::string description;
    std::string category;
    bool featured = false;
    TemplateBuildFunction build = nullptr;
};

// The fourteen rows, in catalogue order.
const std::vector<TemplateEntry>& templateCatalogue();
// The catalogue without its builders, in the same order.
const std::vector<TemplateInfo>& listTemplates();
// The row whose id equals `id` byte for byte (no case folding, no trimming), or null. The pointer
// stays valid until the program exits.
const TemplateInfo* findTemplate(std::string_view id);
// The five categories, in display order.
const std::vector<TemplateCategory>& templateCategories();

// The template's document. It starts from a copy of `base` (or a blank "Documento1.docx") and
// keeps its name, times, theme, comments, media and the rest, but takes the template's blocks,
// its one section, its list definitions and, when it sets one, its page border; a base without
// styles gets the default set. The date is `date`, else the local time of the call. An unknown
// id fails with "Plantilla desconocida: <id>" (the id as echoedTemplateId gives it).
core::Result<model::Document> instantiateTemplate(std::string_view id, const model::Document* base,
                                                  std::optional<core::DateTime> date = std::nullopt);

// An identifier as a message repeats it: whole when it has at most kEchoedIdBytes bytes, else
// its first bytes up to that many (never splitting a UTF-8 sequence) and "…". No identifier of
// the catalogue comes near the limit; a pasted text must not fill the terminal.
inline constexpr std::size_t kEchoedIdBytes = 64;
std::string echoedTemplateId(std::string_view id);

} // namespace nolvar::templates
