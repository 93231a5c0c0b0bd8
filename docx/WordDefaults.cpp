/*
 * Supplies the default pieces of a document's JSON and completes a partial document with them.
 * normalizeDocumentJson first adds absent keys, then replaces lists of the wrong type and fills
 * those that must not be empty. The order matters: keys must exist before they are checked, and
 * sections must be in place before a new paragraph can name one.
 */
#include "docx/WordDefaults.h"

#include "docx/WordText.h"
#include "model/DocumentJson.h"
#include "model/Styles.h"

#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

// The id must match exactly, case included; the display name is not looked at. Entries that are
// not objects are skipped.
bool hasNormalStyle(const Json& styles) {
    for (const Json& style : styles.arrayRef()) {
        if (!style.isObject()) continue;
        const Json* id = style.find("id");
        if (id && id->isString() && id->stringRef() == "Normal") return true;
    }
    return false;
}

// `sections` must hold at least one entry, which normalizeDocumentJson ensures before the call.
// The fallback "sec1" is also the id it gives the default section.
std::string firstSectionId(const Json& sections) {
    const Json& first = sections.at(0);
    if (!first.isObject()) return "sec1";
    const Json* id = first.find("id");
    return id && id->isString() ? id->stringRef() : std::string("sec1");
}

} // namespace

// Tests only for the key, so an existing value of the wrong type stays until normalizeDocumentJson
// checks it.
void setIfMissing(Json& object, std::string_view key, Json value) {
    if (!object.find(key)) object.set(key, std::move(value));
}

Json defaultThemeJson() { return model::makeDefaultTheme(); }

Json emptyHeaderFooterSlots() { return model::emptyHeaderFooterRefs(); }

// basedOn is null, so there is no parent style to inherit from and the values are spelled out
// here.
Json defaultNormalStyleJson() {
    Json charProps = Json::object({
        {"font", "Aptos"},
        {"size", 11},
        {"color", "auto"},
        {"bold", false},
        {"italic", false},
        {"underline", "none"},
        {"strike", false},
        {"sub", false},
        {"sup", false},
        {"highlight", Json()},
        {"allCaps", false},
        {"smallCaps", false},
        {"spacing", 0},
    });
    Json paraProps = Json::object({
        {"align", "left"},
        {"line", 276},
        {"before", 0},
        {"after", 160},
        {"left", 0},
        {"right", 0},
        {"first", 0},
        {"tabs", Json::array()},
        {"keepNext", false},
        {"widowControl", true},
        {"numbering", Json()},
        {"outlineLvl", Json()},
    });
    return Json::object({
        {"id", "Normal"},
        {"name", "Normal"},
        {"type", "paragraph"},
        {"basedOn", Json()},
        {"next", "Normal"},
        {"char", std::move(charProps)},
        {"para", std::move(paraProps)},
    });
}

// In twips the page is A4 portrait with one-inch margins, which leaves 11906 - 2 * 1440 = 9026 for
// the text width.
Json defaultSectionJson(std::string_view id) {
    Json page = Json::object({
        {"w", 11906},
        {"h", 16838},
        {"orient", "portrait"},
        {"margins", Json::object({{"top", 1440}, {"right", 1440}, {"bottom", 1440}, {"left", 1440}})},
        {"headerDist", 720},
        {"footerDist", 720},
        {"columns", Json::object({{"count", 1}, {"spacing", 708}})},
    });
    return Json::object({
        {"id", std::string(id)},
        {"page", std::move(page)},
        {"headers", emptyHeaderFooterSlots()},
        {"footers", emptyHeaderFooterSlots()},
        {"differentFirst", false},
        {"differentEven", false},
        {"linkToPrevious", true},
    });
}

// A root that is not an object is replaced by an empty one, so even null comes back as a document
// with a Normal style, one section and one empty paragraph.
Json normalizeDocumentJson(Json doc) {
    if (!doc.isObject()) doc = Json::emptyObject();
    // Taken once so that a document lacking both dates gets the same value for each.
    const std::string now = isoDateTimeOrNow("");

    setIfMissing(doc, "version", 1);
    setIfMissing(doc, "app", "Nolvar-word");
    setIfMissing(doc, "locale", "es-ES");
    setIfMissing(doc, "name", "Documento1.docx");
    setIfMissing(doc, "createdAt", now);
    setIfMissing(doc, "modifiedAt", now);
    setIfMissing(doc, "theme", defaultThemeJson());
    setIfMissing(doc, "styles", Json::array());
    setIfMissing(doc, "numbering", Json::array());
    setIfMissing(doc, "sections", Json::array());
    setIfMissing(doc, "media", Json::emptyObject());
    setIfMissing(doc, "comments", Json::array());
    setIfMissing(doc, "body", Json::array());

    if (!doc["styles"].isArray()) doc.set("styles", Json::array());
    // Normal goes in front and the existing styles are moved behind it in their order, so two
    // styles become three. The old list then holds moved-from values until the new one replaces
    // it.
    if (!hasNormalStyle(doc["styles"])) {
        Json styles = Json::array();
        Json::Array& list = styles.arrayMut();
        list.reserve(doc["styles"].size() + 1);
        list.push_back(defaultNormalStyleJson());
        for (Json& style : doc.find("styles")->arrayMut()) list.push_back(std::move(style));
        doc.set("styles", std::move(styles));
    }

    const Json& sections = doc["sections"];
    if (!sections.isArray() || sections.arrayRef().empty())
        doc.set("sections", Json(Json::Array{defaultSectionJson("sec1")}));

    if (!doc["body"].isArray()) doc.set("body", Json::array());
    // The new paragraph takes its section from the list settled above: a first section with id
    // "s7" gives it sec "s7".
    if (doc["body"].arrayRef().empty()) {
        Json paragraph = Json::object({
            {"t", "p"},
            {"id", "b1"},
            {"sec", firstSectionId(doc["sections"])},
            {"style", "Normal"},
            {"runs", Json::array()},
        });
        doc.set("body", Json(Json::Array{std::move(paragraph)}));
    }

    if (!doc["numbering"].isArray()) doc.set("numbering", Json::array());
    // An object or an array is kept as it is; anything else becomes an empty object.
    const Json& media = doc["media"];
    if (!media.isObject() && !media.isArray()) doc.set("media", Json::emptyObject());
    if (!doc["comments"].isArray()) doc.set("comments", Json::array());
    return doc;
}

} // namespace nolvar::docx
