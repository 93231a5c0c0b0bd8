// The small records of "document.json": comments, bookmarks, media items and the change
// tracking settings.
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/Props.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::append;

Comment takeCommentFromJson(Json&& json) {
    static constexpr std::string_view keys[] = {"id",      "author", "initials", "date",     "text",
                                                "blockId", "start",  "end",      "resolved", "replies"};
    Comment comment;
    // What stringOr gives, moved out when the value is a string.
    const auto text = [](Json& value, std::string& field, std::string_view fallback) {
        if (value.isString())
            field = std::move(value.string);
        else
            field = fallback;
    };
    detail::takeMembersInto(json, keys, comment.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: text(value, comment.id, ""); break;
        case 1: text(value, comment.author, "Autor"); break;
        case 2: text(value, comment.initials, ""); break;
        case 3: comment.date = std::move(value); break;
        case 4: text(value, comment.text, ""); break;
        case 5: text(value, comment.blockId, ""); break;
        case 6: comment.start = roundedIntOr(value, 0); break;
        case 7: comment.end = roundedIntOr(value, 0); break;
        case 8: comment.resolved = isTruthy(value); break;
        case 9:
            if (value.isArray()) comment.replies = std::move(value);
            break;
        }
    });
    return comment;
}

Comment commentFromJson(const Json& json) { return takeCommentFromJson(Json(json)); }

Json commentToJson(const Comment& comment) {
    Json out = Json::emptyObject();
    append(out, "id", comment.id);
    append(out, "author", comment.author);
    append(out, "initials", comment.initials);
    append(out, "date", comment.date);
    append(out, "text", comment.text);
    append(out, "blockId", comment.blockId);
    append(out, "start", comment.start);
    append(out, "end", comment.end);
    append(out, "resolved", comment.resolved);
    append(out, "replies", comment.replies.isArray() ? comment.replies : Json::array());
    writeExtras(out, comment.extras);
    return out;
}

Bookmark bookmarkFromJson(const Json& json) {
    Bookmark bookmark;
    bookmark.name = stringOr(json["name"], "");
    bookmark.blockId = stringOr(json["blockId"], "");
    bookmark.offset = roundedIntOr(json["offset"], 0);
    bookmark.extras = collectExtras(json, {"name", "blockId", "offset"});
    return bookmark;
}

Json bookmarkToJson(const Bookmark& bookmark) {
    Json out = Json::emptyObject();
    append(out, "name", bookmark.name);
    append(out, "blockId", bookmark.blockId);
    append(out, "offset", bookmark.offset);
    writeExtras(out, bookmark.extras);
    return out;
}

MediaItem mediaFromJson(const Json& json) {
    MediaItem item;
    item.file = stringOr(json["file"], "");
    item.mime = stringOr(json["mime"], "");
    // The size as the importer measured it: not rounded, not checked.
    item.w = json["w"].asNumber(0);
    item.h = json["h"].asNumber(0);
    item.extras = collectExtras(json, {"file", "w", "h", "mime"});
    return item;
}

Json mediaToJson(const MediaItem& item) {
    Json out = Json::emptyObject();
    append(out, "file", item.file);
    append(out, "w", item.w);
    append(out, "h", item.h);
    append(out, "mime", item.mime);
    writeExtras(out, item.extras);
    return out;
}

TrackingSettings trackingFromJson(const Json& json) {
    TrackingSettings tracking;
    if (!json.isObject()) return tracking;
    tracking.enabled = isTruthy(json["enabled"]);
    tracking.author = stringOr(json["author"], "Autor");
    if (const Json* showMarks = json.find("showMarks")) tracking.showMarks = isTruthy(*showMarks);
    tracking.extras = collectExtras(json, {"enabled", "author", "showMarks"});
    return tracking;
}

Json trackingToJson(const TrackingSettings& tracking) {
    Json out = Json::emptyObject();
    append(out, "enabled", tracking.enabled);
    append(out, "author", tracking.author);
    append(out, "showMarks", tracking.showMarks);
    writeExtras(out, tracking.extras);
    return out;
}

} // namespace nolvar::model
