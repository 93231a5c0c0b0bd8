// Section objects of the "sections" array: page size and orientation, margins, header and
// footer distances, columns and the header/footer switches. Nothing is clamped here; the
// layout decides what to make of odd values.
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/Props.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::append;
using detail::readRoundedInt;

namespace {

void readColumns(const Json& columns, ColumnSetup& setup) {
    readRoundedInt(columns["count"], setup.count);
    readRoundedInt(columns["spacing"], setup.spacing);
    if (const Json* widths = columns.find("widths")) {
        setup.widthsPresent = true;
        // Every element gives a width, so the widths keep their places.
        for (const Json& width : widths->arrayRef()) setup.widths.push_back(roundedIntOr(width, 0));
    }
    if (const Json* sep = columns.find("sep")) setup.sep = isTruthy(*sep);
    setup.extras = collectExtras(columns, {"count", "spacing", "widths", "sep"});
}

void readPage(const Json& page, PageSetup& setup) {
    readRoundedInt(page["w"], setup.w);
    readRoundedInt(page["h"], setup.h);
    setup.orient = stringOr(page["orient"], setup.h < setup.w ? "landscape" : "portrait");

    const Json& margins = page["margins"];
    readRoundedInt(margins["top"], setup.marginTop);
    readRoundedInt(margins["right"], setup.marginRight);
    readRoundedInt(margins["bottom"], setup.marginBottom);
    readRoundedInt(margins["left"], setup.marginLeft);
    setup.marginsExtras = collectExtras(margins, {"top", "right", "bottom", "left"});

    readRoundedInt(page["headerDist"], setup.headerDist);
    readRoundedInt(page["footerDist"], setup.footerDist);
    readColumns(page["columns"], setup.columns);
    setup.extras = collectExtras(page, {"w", "h", "orient", "margins", "headerDist", "footerDist", "columns"});
}

Json columnsToJson(const ColumnSetup& setup) {
    Json out = Json::emptyObject();
    append(out, "count", setup.count);
    append(out, "spacing", setup.spacing);
    if (!setup.widths.empty())
        append(out, "widths", detail::numberArray(setup.widths));
    else if (setup.widthsPresent)
        append(out, "widths", Json());
    if (setup.sep) append(out, "sep", *setup.sep);
    writeExtras(out, setup.extras);
    return out;
}

Json pageToJson(const PageSetup& setup) {
    Json margins = Json::emptyObject();
    append(margins, "top", setup.marginTop);
    append(margins, "right", setup.marginRight);
    append(margins, "bottom", setup.marginBottom);
    append(margins, "left", setup.marginLeft);
    writeExtras(margins, setup.marginsExtras);

    Json out = Json::emptyObject();
    append(out, "w", setup.w);
    append(out, "h", setup.h);
    append(out, "orient", setup.orient);
    append(out, "margins", std::move(margins));
    append(out, "headerDist", setup.headerDist);
    append(out, "footerDist", setup.footerDist);
    append(out, "columns", columnsToJson(setup.columns));
    writeExtras(out, setup.extras);
    return out;
}

// The kept "headers" or "footers" value, null included; the empty slots when none was kept.
Json keptSlotsOrEmpty(const Json& extras, std::string_view key) {
    if (const Json* kept = extras.find(key)) return *kept;
    return emptyHeaderFooterRefs();
}

} // namespace

Json emptyHeaderFooterRefs() {
    Json out = Json::emptyObject();
    append(out, "default", Json());
    append(out, "first", Json());
    append(out, "even", Json());
    return out;
}

Section makeSection(std::string id) {
    Section section;
    section.id = std::move(id);
    section.extras = Json::emptyObject();
    append(section.extras, "headers", emptyHeaderFooterRefs());
    append(section.extras, "footers", emptyHeaderFooterRefs());
    return section;
}

Section sectionFromJson(const Json& json) {
    Section section;
    section.id = stringOr(json["id"], "sec1");
    readPage(json["page"], section.page);
    section.differentFirst = isTruthy(json["differentFirst"]);
    section.differentEven = isTruthy(json["differentEven"]);
    if (const Json* link = json.find("linkToPrevious")) section.linkToPrevious = isTruthy(*link);
    section.start = detail::optionalString(json["start"]);
    if (const Json* hyphenation = json.find("hyphenation")) section.hyphenation = isTruthy(*hyphenation);
    section.extras = collectExtras(
        json, {"id", "page", "differentFirst", "differentEven", "linkToPrevious", "start", "hyphenation"});
    return section;
}

Json sectionToJson(const Section& section) {
    Json out = Json::emptyObject();
    append(out, "id", section.id);
    append(out, "page", pageToJson(section.page));
    append(out, "headers", keptSlotsOrEmpty(section.extras, "headers"));
    append(out, "footers", keptSlotsOrEmpty(section.extras, "footers"));
    append(out, "differentFirst", section.differentFirst);
    append(out, "differentEven", section.differentEven);
    append(out, "linkToPrevious", section.linkToPrevious);
    if (section.start) append(out, "start", *section.start);
    if (section.hyphenation) append(out, "hyphenation", *section.hyphenation);
    writeExtras(out, section.extras);
    return out;
}

} // namespace nolvar::model
