// One template made into a document: the builder runs, and what it produced goes through the
// model's "document.json" readers into a copy of the base document.
#include "core/Unicode.h"
#include "model/Build.h"
#include "model/DocumentJson.h"
#include "model/Styles.h"
#include "templates/TemplateBuilder.h"
#include "templates/Templates.h"

namespace nolvar::templates {

std::string echoedTemplateId(std::string_view id) { return core::echoedText(id, kEchoedIdBytes); }

// Looks up, runs and assembles; the assembly is documentFromBuilder.
core::Result<model::Document> instantiateTemplate(std::string_view id, const model::Document* base,
                                                  std::optional<core::DateTime> date)
{
    const TemplateEntry* entry = nullptr;
    for (const TemplateEntry& row : templateCatalogue()) {
        if (row.id == id) {
            entry = &row;
            break;
        }
    }
    if (!entry) return core::fail("Plantilla desconocida: " + echoedTemplateId(id));

    const core::DateTime when = date ? *date : core::localNow();
    TemplateBuilder builder(core::longDate(when), std::to_string(when.year));
    entry->build(builder);
    return documentFromBuilder(builder, base);
}

model::Document documentFromBuilder(const TemplateBuilder& builder, const model::Document* base)
{
    model::Document doc = base ? *base : model::Document::createBlank("Documento1.docx");
    doc.version = 1;
    if (doc.styles.empty()) {
        doc.styles = model::defaultStyles();
        ++doc.stylesRevision;
    }
    doc.numbering = builder.document.numbering;
    doc.sections.clear();
    doc.sections.push_back(model::sectionFromJson(builder.section));
    doc.blocks.clear();
    for (const core::Json& block : builder.blocks.arrayRef()) doc.blocks.push_back(model::blockFromJson(block));
    if (doc.blocks.empty()) doc.blocks.push_back(model::makeParagraph("b1", "sec1", "Normal"));
    if (builder.pageBorder.isObject()) doc.pageBorder = builder.pageBorder;
    return doc;
}

} // namespace nolvar::templates
