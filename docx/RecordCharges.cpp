#include "docx/RecordCharges.h"

#include "docx/PartAcceptance.h"
#include "model/RecordBytes.h"

#include <algorithm>
#include <utility>

namespace nolvar::docx {

using core::Json;

void fitRecord(Json& record) {
    record.elements.shrink_to_fit();
    record.members.shrink_to_fit();
    for (Json& element : record.elements) fitRecord(element);
    for (Json::Member& member : record.members) fitRecord(member.value);
}

std::uint64_t heldRecordBytes(const Json& record) {
    std::uint64_t bytes = sizeof(Json) + model::jsonHeapBytes(record);
    if (const Json* runs = record.find("runs"); runs && runs->isArray())
        bytes -= std::min(bytes, runs->size() * kRunItemJsonBytes);
    return bytes;
}

std::uint64_t holdingBytes(Json& record, const HeaderFooterPlace* place) {
    if (place) {
        record.set("hf", Json::object({{"kind", place->kind}, {"variant", place->variant}}));
        record.set("sec", place->section);
        record.erase("cell");
    }
    fitRecord(record);
    return heldRecordBytes(record);
}

std::uint64_t commentTextBytes(const CommentRecord& record) {
    return model::textHeapBytes(record.author) + model::textHeapBytes(record.initials) +
           model::jsonHeapBytes(record.date) + model::textHeapBytes(record.text);
}

std::uint64_t commentEntryBytes(const std::string& id, const CommentRecord& record) {
    return sizeof(std::pair<std::string, CommentRecord>) + model::textHeapBytes(id) + commentTextBytes(record) +
           model::textHeapBytes(record.paraId);
}

Json commentValue(const std::string& id, CommentRecord& record, std::string initials, const CommentPlace& place,
                  Json replies) {
    Json comment = Json::emptyObject();
    comment.members.reserve(10);
    comment.set("id", "c" + id);
    comment.set("author", std::move(record.author));
    comment.set("initials", std::move(initials));
    comment.set("date", std::move(record.date));
    comment.set("text", std::move(record.text));
    comment.set("blockId", place.blockId);
    comment.set("start", place.start);
    comment.set("end", place.end);
    comment.set("resolved", place.resolved);
    comment.set("replies", std::move(replies));
    return comment;
}

Json replyValue(CommentRecord& record) {
    Json reply = Json::emptyObject();
    reply.set("author", std::move(record.author));
    reply.set("text", std::move(record.text));
    if (!record.date.isNull()) reply.set("date", std::move(record.date));
    if (!record.initials.empty()) reply.set("initials", std::move(record.initials));
    return reply;
}

std::uint64_t madeValueBytes(const Json& value, std::uint64_t taken) {
    const std::uint64_t bytes = sizeof(Json) + model::jsonHeapBytes(value);
    return bytes > taken ? bytes - taken : 0;
}

} // namespace nolvar::docx
