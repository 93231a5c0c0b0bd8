#include "docx/DocxImporter.h"

#include "docx/FieldCodes.h"
#include "docx/Messages.h"

#include <array>
#include <set>
#include <unordered_map>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

// Fields that stay live in the document: their instruction is kept with their last result.
bool isLiveField(std::string_view name) {
    static constexpr std::array<std::string_view, 8> live{"PAGE", "NUMPAGES", "SECTIONPAGES", "DATE",
                                                          "TIME", "PAGEREF",  "REF",          "MERGEFIELD"};
    for (std::string_view field : live)
        if (name == field) return true;
    return false;
}

std::string resultText(const std::vector<Json>& runs) {
    std::string out;
    for (const Json& run : runs) {
        const std::string& kind = run["t"].stringRef();
        if (kind == "text") out += run["text"].stringRef();
        else if (kind == "tab") out += ' ';
        else if (kind == "field") out += run["result"].stringRef(); // a simple field inside this one
    }
    return out;
}

} // namespace

void DocxImporter::appendRuns(std::vector<Json> runs, RunList& destination) {
    if (fieldState) {
        if (!fieldState->inResult) return;
        for (Json& run : runs) fieldState->resultRuns.push_back(std::move(run));
        return;
    }
    for (Json& run : runs) destination.push(std::move(run));
}

void DocxImporter::readFieldChar(std::string_view type, const Json& props, RunList& destination) {
    if (type == "begin") {
        if (fieldState) ++fieldState->depth;
        else fieldState = FieldState{false, {}, {}, props, 0};
    } else if (type == "separate") {
        if (fieldState && fieldState->depth == 0) fieldState->inResult = true;
    } else if (type == "end") {
        if (!fieldState) return;
        if (fieldState->depth > 0) {
            --fieldState->depth;
            return;
        }
        FieldState field = std::move(*fieldState);
        fieldState.reset();
        readField(field.instruction, std::move(field.resultRuns), destination, field.runProps);
    }
}

void DocxImporter::readField(std::string_view instruction, std::vector<Json> resultRuns, RunList& destination,
                             const Json& fallbackProps) {
    std::string code = collapseWhitespace(instruction);
    if (code.empty()) {
        appendRuns(std::move(resultRuns), destination);
        return;
    }
    if (isHyperlinkInstruction(code)) {
        appendRuns(applyLink(std::move(resultRuns), parseHyperlinkInstruction(code)), destination);
        return;
    }
    const std::string name = fieldName(code);
    if (!isLiveField(name)) {
        appendRuns(std::move(resultRuns), destination);
        addWarning(messages::fieldsImportedAsText(name));
        return;
    }
    Json run = Json::object({{"t", "field"}, {"code", std::move(code)}, {"result", resultText(resultRuns)}});
    const Json* firstChar = resultRuns.empty() ? nullptr : resultRuns.front().find("char");
    const Json& props = firstChar && firstChar->isObject() ? *firstChar : fallbackProps;
    if (props.isObject() && !props.objectRef().empty()) run.set("char", props);
    appendRuns({std::move(run)}, destination);
}

void DocxImporter::flushParagraphFields(RunList& runs) {
    if (!fieldState) return;
    std::vector<Json> result = std::move(fieldState->resultRuns);
    fieldState.reset();
    for (Json& run : result) runs.push(std::move(run));
    addWarning(messages::kMultiParagraphFields);
}

std::string DocxImporter::hyperlinkTarget(const io::XmlNode& node) {
    const std::string anchor = valueOrEmpty(node.wordAttr("anchor"));
    if (const std::string_view* id = node.attr(kRelationshipsNamespace, "id"); id && !id->empty())
        if (const auto rel = rels.find(*id); rel != rels.end()) {
            // Only a hyperlink relationship names a link: another part's path (an image, a
            // header) is no target to hand to readers and writers of the document.
            if (rel->second.type == "hyperlink") {
                // Word writes the fragment of an address (#section) apart, in w:anchor; without
                // it the link would lead to the top of the page.
                if (anchor.empty() || rel->second.target.find('#') != std::string::npos) return rel->second.target;
                return rel->second.target + "#" + anchor;
            }
            addWarning(messages::kLinkWithoutHyperlinkRelationship);
        }
    return anchor.empty() ? std::string() : "#" + anchor;
}

void DocxImporter::resolvePageRefs(std::vector<Json>& blocks) const {
    // Only hidden bookmarks (a leading underscore) are re-aimed: without one, no run needs a look.
    const auto firstHidden = bookmarkBlocks.lower_bound(std::string_view("_"));
    if (firstHidden == bookmarkBlocks.end() || !firstHidden->first.starts_with('_')) return;
    const auto hiddenBookmarkBlock = [this](std::string_view name) -> const std::string* {
        if (name.empty() || name.front() != '_') return nullptr;
        const auto found = bookmarkBlocks.find(name);
        return found == bookmarkBlocks.end() ? nullptr : &found->second;
    };
    for (Json& block : blocks) {
        Json* runs = block.find("runs");
        if (!runs || !runs->isArray()) continue;
        for (Json& run : runs->arrayMut()) {
            if (!run.isObject()) continue;
            if (Json* props = run.find("char"); props && props->isObject()) {
                const Json* link = props->find("link");
                if (link && link->isString() && link->stringRef().starts_with('#'))
                    if (const std::string* blockId = hiddenBookmarkBlock(std::string_view(link->stringRef()).substr(1)))
                        props->set("link", "#" + *blockId);
            }
            if (run["t"].stringRef() != "field") continue;
            const std::string code = run["code"].stringRef();
            const std::optional<PageRef> ref = matchPageRef(code);
            if (!ref) continue;
            if (const std::string* blockId = hiddenBookmarkBlock(ref->name)) {
                const std::size_t rest = ref->prefixLength + ref->name.size();
                run.set("code", code.substr(0, ref->prefixLength) + *blockId + code.substr(rest));
            }
        }
    }
}

void DocxImporter::keepReferencedBookmarks(std::initializer_list<const std::vector<Json>*> parts) {
    std::vector<std::string_view> named; // in order of first reference
    std::set<std::string_view, std::less<>> seen;
    for (const std::vector<Json>* blocks : parts)
        for (const Json& block : *blocks) {
            const Json* runs = block.find("runs");
            if (!runs || !runs->isArray()) continue;
            for (const Json& run : runs->arrayRef()) {
                if (!run.isObject() || run["t"].stringRef() != "field") continue;
                const std::optional<std::string_view> name = refFieldBookmark(run["code"].stringRef());
                if (name && bookmarkPlaces.contains(*name) && seen.insert(*name).second) named.push_back(*name);
            }
        }
    if (named.empty()) return;
    // The first object of each name, the one its place was taken from.
    std::unordered_map<std::string, std::size_t> firstObject;
    const auto& listed = bookmarks.arrayRef();
    for (std::size_t i = 0; i < listed.size(); ++i) firstObject.try_emplace(listed[i]["name"].stringRef(), i);
    for (std::string_view name : named) {
        const BookmarkPlace& place = bookmarkPlaces.find(name)->second;
        if (name.front() != '_') {
            if (const auto found = firstObject.find(std::string(name)); found != firstObject.end() && place.end)
                bookmarks.arrayMut()[found->second].set("end", *place.end);
            continue;
        }
        Json kept = Json::object({{"name", std::string(name)},
                                  {"blockId", bookmarkBlocks.find(name)->second},
                                  {"offset", place.offset}});
        if (place.end) kept.set("end", *place.end);
        bookmarks.push(std::move(kept));
    }
}

} // namespace nolvar::docx
