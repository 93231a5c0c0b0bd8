// Style objects of "styles" and list definitions of "numbering". Words such as a style's
// "type" or a level's "fmt" are stored as written: what they mean is for resolution and labels.
#include "core/Unicode.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::append;

Style styleFromJson(const Json& json) {
    Style style;
    style.id = stringOr(json["id"], "");
    style.name = stringOr(json["name"], "");
    style.type = stringOr(json["type"], "paragraph");
    style.basedOn = detail::optionalString(json["basedOn"]);
    style.next = detail::optionalString(json["next"]);
    style.charProps = objectOr(json["char"], Json::emptyObject());
    style.para = objectOr(json["para"], Json::emptyObject());
    style.extras = collectExtras(json, {"id", "name", "type", "basedOn", "next", "char", "para"});
    return style;
}

Json styleToJson(const Style& style) {
    Json out = Json::emptyObject();
    append(out, "id", style.id);
    append(out, "name", style.name);
    append(out, "type", style.type);
    append(out, "basedOn", optionalStringToJson(style.basedOn));
    append(out, "next", optionalStringToJson(style.next));
    append(out, "char", style.charProps.isObject() ? style.charProps : Json::emptyObject());
    append(out, "para", style.para.isObject() ? style.para : Json::emptyObject());
    writeExtras(out, style.extras);
    return out;
}

Json listLevelToJson(const ListLevel& level) {
    Json out = Json::emptyObject();
    if (level.fmt) append(out, "fmt", *level.fmt);
    if (level.bulletChar) append(out, "char", core::utf16ToUtf8(*level.bulletChar));
    if (level.sep) append(out, "sep", core::utf16ToUtf8(*level.sep));
    if (level.lvlText) append(out, "lvlText", core::utf16ToUtf8(*level.lvlText));
    if (level.ind) append(out, "ind", *level.ind);
    if (level.hanging) append(out, "hanging", *level.hanging);
    // Read third but written last: the order stored files already have.
    if (level.font) append(out, "font", *level.font);
    writeExtras(out, level.extras);
    return out;
}

Json listToJson(const ListDefinition& list) {
    Json out = Json::emptyObject();
    append(out, "id", list.id);
    if (list.name) append(out, "name", *list.name);
    append(out, "type", list.type);
    if (list.sample) append(out, "sample", core::utf16ToUtf8(*list.sample));
    Json levels = Json::array();
    levels.elements.reserve(list.levels.size());
    for (const ListLevel& level : list.levels) levels.elements.push_back(listLevelToJson(level));
    append(out, "levels", std::move(levels));
    writeExtras(out, list.extras);
    return out;
}

} // namespace nolvar::model
