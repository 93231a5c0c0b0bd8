// Comments: the comments part and its reply links, threaded and placed on the blocks where
// their ranges start.
#include "docx/CommentInitials.h"
#include "docx/DocxImporter.h"
#include "docx/Messages.h"
#include "docx/WordText.h"

#include "core/Unicode.h"
#include "io/TextHelpers.h"
#include "model/RecordBytes.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

constexpr std::string_view kWord2010Namespace = "http://schemas.microsoft.com/office/word/2010/wordml";
constexpr std::string_view kWord2012Namespace = "http://schemas.microsoft.com/office/word/2012/wordml";
constexpr int kMaxReplySteps = 64;

bool isWordSeparator(std::uint32_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0; }

std::string trimmedAttr(const io::XmlNode& node, std::string_view name) {
    const std::string value = valueOrEmpty(node.wordAttr(name));
    return std::string(io::trimAscii(std::string_view(value)));
}

} // namespace

std::string initialsFromAuthor(std::string_view author) {
    const std::u32string text = core::utf8ToUtf32(io::trimAscii(std::string_view(author)));
    std::string out;
    int words = 0;
    bool inWord = false;
    for (const std::uint32_t c : text) {
        if (isWordSeparator(c)) {
            inWord = false;
            continue;
        }
        if (inWord) continue;
        inWord = true;
        if (++words > 3) break;
        core::appendUtf8(out, core::toUpperUnit(c));
    }
    return out.empty() ? std::string("A") : out;
}

void DocxImporter::readComments() {
    const io::XmlNode* root = readPartXml("word/comments.xml");
    if (!root) return;
    // Where each id stands in `comments`, so that a repeated id finds its entry at once
    // rather than by a walk over every comment read so far.
    std::unordered_map<std::string, std::size_t> position;
    position.reserve(comments.size());
    for (std::size_t i = 0; i < comments.size(); ++i) position.try_emplace(comments[i].first, i);
    for (const io::XmlNode* comment : root->elements()) {
        if (!isWordElement(*comment, "comment")) continue;
        const std::string id = valueOrEmpty(comment->wordAttr("id"));
        if (id.empty()) continue;
        CommentRecord record;
        std::string text;
        bool first = true;
        for (const io::XmlNode* p : comment->elements()) {
            if (!isWordElement(*p, "p")) continue;
            if (!first) text += '\n';
            first = false;
            text += cleanXmlText(p->text());
            record.paraId = valueOrEmpty(p->attr(kWord2010Namespace, "paraId"));
        }
        record.author = trimmedAttr(*comment, "author");
        if (record.author.empty()) record.author = "Autor";
        record.initials = trimmedAttr(*comment, "initials");
        if (const std::string_view* date = comment->wordAttr("date")) record.date = Json(std::string(*date));
        record.text = std::string(io::trimAscii(std::string_view(text)));
        // A part of long comments makes as many texts again as its tree holds.
        commentRecords.add(commentEntryBytes(id, record));
        const auto [slot, added] = position.try_emplace(id, comments.size());
        if (!added) comments[slot->second].second = std::move(record);
        else comments.emplace_back(id, std::move(record));
    }
    // The records hold what the body needs of the comments: a part of long comments need not
    // be held twice while the body is read.
    dropPartXml("word/comments.xml");

    const io::XmlNode* extended = readPartXml("word/commentsExtended.xml");
    if (!extended) return;
    for (const io::XmlNode* entry : extended->elements()) {
        if (!isElement(*entry, kWord2012Namespace, "commentEx")) continue;
        const std::string paraId = valueOrEmpty(entry->attr(kWord2012Namespace, "paraId"));
        if (paraId.empty()) continue;
        const std::string done = valueOrEmpty(entry->attr(kWord2012Namespace, "done"));
        commentExtensions.try_emplace(paraId, CommentExtension{valueOrEmpty(entry->attr(kWord2012Namespace, "paraIdParent")),
                                                               done == "1" || done == "true" || done == "on"});
    }
    dropPartXml("word/commentsExtended.xml");
}

Json DocxImporter::commentsJson() {
    std::map<std::string, std::string, std::less<>> commentByParagraph;
    std::map<std::string, const CommentRecord*, std::less<>> recordById;
    for (const auto& [id, record] : comments) {
        if (!record.paraId.empty()) commentByParagraph.try_emplace(record.paraId, id);
        recordById.try_emplace(id, &record);
    }

    // The root of each reply, walking parent links at most 64 steps.
    std::map<std::string, std::string, std::less<>> rootOf;
    for (const auto& [id, record] : comments) {
        const CommentRecord* current = &record;
        std::optional<std::string> candidate;
        bool cycle = false;
        for (int step = 0; step < kMaxReplySteps && !current->paraId.empty(); ++step) {
            const auto extension = commentExtensions.find(current->paraId);
            if (extension == commentExtensions.end() || extension->second.parentParaId.empty()) break;
            const auto parent = commentByParagraph.find(extension->second.parentParaId);
            if (parent == commentByParagraph.end()) break;
            // Comments answering each other in a ring would all be replies of one another and
            // none would be shown: each stays a thread of its own.
            if (parent->second == id) {
                cycle = candidate.has_value();
                break;
            }
            candidate = parent->second;
            current = recordById.at(parent->second);
        }
        if (candidate && *candidate != id && !cycle) rootOf.emplace(id, *candidate);
    }
    // A chain longer than the walk reaches a reply, not its thread: follow those on to the
    // thread (each link once, shortcuts kept), so that no reply is lost with its parent.
    bool deepChain = false;
    for (auto& [id, root] : rootOf) {
        std::vector<std::string*> path;
        std::set<std::string, std::less<>> seen{id};
        std::string* current = &root;
        for (auto next = rootOf.find(*current); next != rootOf.end(); next = rootOf.find(*current)) {
            if (!seen.insert(*current).second) break;
            deepChain = true;
            path.push_back(current);
            current = &next->second;
        }
        if (*current == id) continue;
        for (std::string* link : path) *link = *current;
    }
    if (deepChain) addWarning(messages::kDeepReplyChains);

    // The texts move from the records into the values, which are read once after this.
    std::map<std::string, Json, std::less<>> replies;
    for (auto& [id, record] : comments) {
        const auto root = rootOf.find(id);
        if (root == rootOf.end()) continue;
        const std::uint64_t taken = commentTextBytes(record);
        Json reply = replyValue(record);
        commentRecords.add(madeValueBytes(reply, taken));
        auto [slot, inserted] = replies.try_emplace(root->second, Json::array());
        slot->second.push(std::move(reply));
    }

    Json out = Json::array();
    out.elements.reserve(comments.size() - rootOf.size());
    for (auto& [id, record] : comments) {
        if (rootOf.contains(id)) continue;
        const auto anchor = commentAnchors.find(id);
        if (anchor == commentAnchors.end() || !anchor->second.blockId) {
            addWarning(messages::kUnanchoredComments);
            continue;
        }
        const std::string& blockId = *anchor->second.blockId;
        const auto length = blockLengths.find(blockId);
        const std::int32_t len = length == blockLengths.end() ? 0 : length->second;
        const std::int32_t start = std::clamp(anchor->second.start, 0, len);
        const std::optional<std::int32_t>& rangeEnd = anchor->second.end;
        const std::int32_t end = rangeEnd && *rangeEnd >= 0 ? std::clamp(*rangeEnd, start, len) : len;
        const auto extension = record.paraId.empty() ? commentExtensions.end() : commentExtensions.find(record.paraId);
        const bool resolved = extension != commentExtensions.end() && extension->second.done;
        const auto threadReplies = replies.find(id);
        const std::uint64_t taken = commentTextBytes(record);
        std::string initials = record.initials.empty() ? initialsFromAuthor(record.author) : std::move(record.initials);
        Json comment = commentValue(id, record, std::move(initials), {blockId, start, end, resolved},
                                    threadReplies == replies.end() ? Json::array() : std::move(threadReplies->second));
        // The replies were charged as they were made.
        commentRecords.add(madeValueBytes(comment, taken + model::jsonHeapBytes(comment["replies"])));
        out.push(std::move(comment));
    }
    return out;
}

} // namespace nolvar::docx
