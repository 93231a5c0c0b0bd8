// Fields, hyperlinks and anchors. Field codes come from untrusted files, so they are matched
// by hand in one pass over their bytes; a backtracking engine recurses per character on a
// long code.
#include <algorithm>
#include <array>
#include <span>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core/Unicode.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

// The byte classes of field codes: blanks are the ASCII white space, word characters the
// ASCII letters, digits and the underscore.
bool isWordChar(char c) { return core::isAsciiLetter(c) || core::isAsciiDigit(c) || c == '_'; }

// The argument after a leading keyword and at least one blank: "NOTEREF  n1 \\h" gives the
// place of "n1".
std::optional<std::pair<std::size_t, std::size_t>> keywordArgument(std::string_view code, std::string_view keyword) {
    if (!io::startsWithIgnoreCase(code, keyword)) return std::nullopt;
    std::size_t at = keyword.size();
    if (at >= code.size() || !core::isAsciiSpace(code[at])) return std::nullopt;
    while (at < code.size() && core::isAsciiSpace(code[at])) ++at;
    std::size_t end = at;
    while (end < code.size() && !core::isAsciiSpace(code[end])) ++end;
    if (end == at) return std::nullopt;
    return std::pair{at, end - at};
}

bool isSimpleFieldCode(std::string_view code) {
    static constexpr std::array<std::string_view, 9> keywords = {"PAGE", "NUMPAGES", "SECTIONPAGES", "DATE", "TIME",
                                                                 "PAGEREF", "REF", "MERGEFIELD", "TOC"};
    for (std::string_view keyword : keywords)
        if (io::startsWithIgnoreCase(code, keyword) && (code.size() == keyword.size() || !isWordChar(code[keyword.size()])))
            return true;
    return false;
}

std::string trimmedLinkOf(const model::Inline& run) {
    return std::string(io::trimAscii(io::jsonToText(runCharProps(run)["link"])));
}

std::int32_t clampedOffset(const core::Json& value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(io::jsonToInt(value), 0, std::numeric_limits<std::int32_t>::max()));
}

std::string bookmarkMarkup(std::int32_t id, std::string_view name) {
    const std::string number = io::formatInt(id);
    return "<w:bookmarkStart w:id=\"" + number + "\" w:name=\"" + xmlText(name) + "\"/><w:bookmarkEnd w:id=\"" +
           number + "\"/>";
}

// Names the "_Ref" bookmarks of cross-reference targets. Each base remembers the last suffix
// it gave: the names below it are all taken (used names only grow), so a run of targets that
// reduce to one base costs one step each instead of a walk over every earlier suffix.
class RefBookmarkNamer {
public:
    // `targets`: the ids of the body blocks a bookmark may be put on.
    RefBookmarkNamer(const std::unordered_set<std::string_view>& targets, const core::Json& json,
                     std::map<std::string, std::string, std::less<>>& names)
        : names_(names), targets_(targets) {
        for (const auto& bookmark : json["bookmarks"].arrayRef()) existing_.insert(io::jsonToText(bookmark["name"]));
        used_ = existing_;
    }

    void name(std::string_view targetView) {
        const std::string target(targetView);
        if (target.empty() || !targets_.contains(target) || existing_.contains(target) || names_.contains(target)) return;
        std::string base = "_Ref";
        for (char c : target)
            if (isWordChar(c)) base += c;
        if (base.size() > 34) base.resize(34);
        std::int64_t& last = lastSuffix_[base];
        std::string chosen;
        if (last == 0) {
            last = 1;
            if (!used_.contains(base)) chosen = base;
        }
        while (chosen.empty()) {
            std::string candidate = base + "_" + io::formatInt(++last);
            if (!used_.contains(candidate)) chosen = std::move(candidate);
        }
        used_.insert(chosen);
        names_.emplace(target, std::move(chosen));
    }

private:
    std::map<std::string, std::string, std::less<>>& names_;
    const std::unordered_set<std::string_view>& targets_;
    std::unordered_set<std::string> existing_;
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, std::int64_t> lastSuffix_;
};

} // namespace

// The target of a PAGEREF field code: its position and length in the code.
std::optional<std::pair<std::size_t, std::size_t>> pageRefTarget(std::string_view code) {
    return keywordArgument(code, "PAGEREF");
}

void DocxWriter::collectCrossRefBookmarks() {
    // The targets that links and page references name, in the order met. They are few beside
    // the blocks, so the blocks are looked up among them: a set of every block's id would cost
    // a document of a million short paragraphs some 80 MB.
    std::vector<std::string> named;
    for (const auto& block : blocks) {
        for (const auto& run : block.runs) {
            const std::string link = trimmedLinkOf(run);
            if (link.size() > 1 && link.front() == '#') named.push_back(link.substr(1));
            if (run.kind != model::InlineKind::Field) continue;
            const std::string_view code = io::trimAscii(std::string_view(run.fieldCode));
            if (auto target = pageRefTarget(code); target && target->second > 0)
                named.emplace_back(code.substr(target->first, target->second));
        }
    }
    if (named.empty()) return;
    const std::unordered_set<std::string_view> wanted(named.begin(), named.end());
    std::unordered_set<std::string_view> targets;
    for (const auto& block : blocks)
        if (!block.hf && !block.fn && wanted.contains(block.id)) targets.insert(block.id);
    RefBookmarkNamer namer(targets, json, crossRefBookmarks);
    for (const std::string& target : named) namer.name(target);
}

void DocxWriter::collectAnchors() {
    std::int32_t bookmarkId = 0;
    for (const auto& bookmark : json["bookmarks"].arrayRef()) {
        const std::string name = io::jsonToText(bookmark["name"]);
        const std::string blockId = io::jsonToText(bookmark["blockId"]);
        if (name.empty() || blockId.empty()) continue;
        const std::int32_t offset = clampedOffset(bookmark["offset"]);
        // A bookmark that spans text keeps its span: a REF field shows the text it spans, and
        // a point would show nothing. An end at or before the start (an edit moved the start
        // past it) makes a point again.
        const std::int32_t end = bookmark["end"].isNumber() ? clampedOffset(bookmark["end"]) : offset;
        auto& anchors = anchorsByBlock[blockId];
        if (end <= offset) {
            anchors.push_back(Anchor{offset, AnchorKind::Bookmark, bookmarkMarkup(bookmarkId++, name), -1});
            continue;
        }
        const std::string number = io::formatInt(bookmarkId++);
        anchors.push_back(Anchor{offset, AnchorKind::Bookmark,
                                 "<w:bookmarkStart w:id=\"" + number + "\" w:name=\"" + xmlText(name) + "\"/>", -1});
        anchors.push_back(Anchor{end, AnchorKind::Bookmark, "<w:bookmarkEnd w:id=\"" + number + "\"/>", -1});
    }
    for (const auto& [blockId, name] : crossRefBookmarks)
        anchorsByBlock[blockId].push_back(Anchor{0, AnchorKind::Bookmark, bookmarkMarkup(bookmarkId++, name), -1});

    const auto& comments = json["comments"].arrayRef();
    std::int32_t nextReplyId = static_cast<std::int32_t>(comments.size());
    for (std::size_t index = 0; index < comments.size(); ++index) {
        const core::Json& comment = comments[index];
        const std::string blockId = io::jsonToText(comment["blockId"]);
        if (blockId.empty()) continue;
        const auto c = static_cast<std::int32_t>(index);
        const std::int32_t start = clampedOffset(comment["start"]);
        const std::int32_t end = clampedOffset(comment["end"]);
        const std::int32_t lo = std::min(start, end);
        const std::int32_t hi = std::max(start, end);
        auto rangeStart = [](std::int32_t id) { return "<w:commentRangeStart w:id=\"" + io::formatInt(id) + "\"/>"; };
        auto rangeEnd = [](std::int32_t id) {
            const std::string number = io::formatInt(id);
            return "<w:commentRangeEnd w:id=\"" + number + "\"/><w:r><w:commentReference w:id=\"" + number +
                   "\"/></w:r>";
        };
        std::string startMarkup = rangeStart(c);
        std::string endMarkup = rangeEnd(c);
        for (const auto& reply : comment["replies"].arrayRef()) {
            if (!reply.isObject()) continue;
            const std::int32_t r = nextReplyId++;
            replyIdsByComment[c].push_back(r);
            startMarkup += rangeStart(r);
            endMarkup += rangeEnd(r);
        }
        auto& anchors = anchorsByBlock[blockId];
        if (lo == hi) {
            anchors.push_back(Anchor{lo, AnchorKind::CommentStart, startMarkup + endMarkup, c});
        } else {
            anchors.push_back(Anchor{lo, AnchorKind::CommentStart, std::move(startMarkup), c});
            anchors.push_back(Anchor{hi, AnchorKind::CommentEnd, std::move(endMarkup), -1});
        }
    }
    for (auto& [blockId, anchors] : anchorsByBlock)
        std::stable_sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) {
            if (a.offset != b.offset) return a.offset < b.offset;
            return static_cast<std::int32_t>(a.kind) < static_cast<std::int32_t>(b.kind);
        });
}

std::vector<RunItem> DocxWriter::splitRunsAtAnchors(const model::Block& block, std::size_t firstRun) {
    std::vector<RunItem> items;
    const std::span<const model::Inline> runs =
        std::span<const model::Inline>(block.runs).subspan(std::min(firstRun, block.runs.size()));
    items.reserve(runs.size());
    const auto found = inMainDocument ? anchorsByBlock.find(block.id) : anchorsByBlock.end();
    if (found == anchorsByBlock.end()) {
        for (const auto& run : runs) items.push_back(RunItem{&run, {}, false, {}});
        return items;
    }
    // The anchors are taken out as they are written: a second block with the same id finds
    // none, so no bookmark or comment range is written twice.
    const std::vector<Anchor> anchors = std::move(found->second);
    anchorsByBlock.erase(found);
    items.reserve(runs.size() + 2 * anchors.size());

    std::size_t pending = 0;
    auto emitAnchorsUpTo = [&](std::int64_t offset) {
        while (pending < anchors.size() && anchors[pending].offset <= offset) {
            const Anchor& anchor = anchors[pending++];
            if (anchor.commentId >= 0) placedComments.insert(anchor.commentId);
            items.push_back(RunItem{nullptr, anchor.markup, true, {}});
        }
    };

    std::int64_t d = 0;
    for (const auto& run : runs) {
        emitAnchorsUpTo(d);
        if (run.kind != model::InlineKind::Text) {
            items.push_back(RunItem{&run, {}, false, {}});
            ++d;
            continue;
        }
        // Offsets count UTF-16 units; a cursor moves forward from anchor to anchor, and each
        // slice is a view of the run's text.
        const std::u16string_view text = run.text;
        std::size_t unit = 0;    // the cursor, never between the halves of a surrogate pair
        std::size_t cutUnit = 0; // the end of what is already out
        const auto advanceTo = [&](std::int64_t target) {
            // A mark between the halves of a surrogate pair goes after the pair, so both
            // slices stay valid text.
            while (unit < text.size() && static_cast<std::int64_t>(unit) < target) {
                const bool pair = core::isHighSurrogate(text[unit]) && unit + 1 < text.size() &&
                                  core::isLowSurrogate(text[unit + 1]);
                unit += pair ? 2 : 1;
            }
        };
        const auto sliceTo = [&](std::size_t to) {
            items.push_back(RunItem{&run, {}, false, text.substr(cutUnit, to - cutUnit)});
            cutUnit = to;
        };
        const auto len = static_cast<std::int64_t>(text.size());
        while (pending < anchors.size() && anchors[pending].offset < d + len) {
            const std::int64_t offset = anchors[pending].offset;
            advanceTo(offset - d); // at least 1: everything up to d is already out
            if (cutUnit < unit) sliceTo(unit);
            emitAnchorsUpTo(offset);
        }
        if (cutUnit == 0) items.push_back(RunItem{&run, {}, false, {}});
        else if (cutUnit < text.size()) sliceTo(text.size());
        d += len;
    }
    emitAnchorsUpTo(std::numeric_limits<std::int64_t>::max());
    return items;
}

std::string DocxWriter::writeField(const model::Inline& run, std::string_view runProperties, bool inDeletion) {
    const std::string_view code = io::trimAscii(std::string_view(run.fieldCode));
    const std::string_view element = inDeletion ? "w:delText" : "w:t";
    std::string result = "<w:r>";
    result += runProperties;
    result += "<";
    result += element;
    result += " xml:space=\"preserve\">";
    result += xmlText(cleanXmlText(core::utf16ToUtf8(run.text)));
    result += "</";
    result += element;
    result += "></w:r>";
    if (code.empty() || inDeletion) return result;

    if (auto note = keywordArgument(code, "NOTEREF")) {
        const std::string_view id = code.substr(note->first, note->second);
        const char* element = nullptr;
        std::int32_t number = 0;
        if (auto it = footnoteIds.find(id); it != footnoteIds.end()) {
            element = "footnoteReference";
            number = it->second;
        } else if (auto end = endnoteIds.find(id); end != endnoteIds.end()) {
            element = "endnoteReference";
            number = end->second;
        }
        if (!element) return result;
        return std::string("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:") + element + " w:id=\"" +
               io::formatInt(number) + "\"/></w:r>";
    }
    if (!isSimpleFieldCode(code)) return result;
    std::string instruction(code);
    if (auto target = pageRefTarget(code)) {
        if (isUnanchorableTarget(code.substr(target->first, target->second))) return result;
        if (auto it = crossRefBookmarks.find(code.substr(target->first, target->second)); it != crossRefBookmarks.end())
            instruction = std::string(code.substr(0, target->first)) + it->second +
                          std::string(code.substr(target->first + target->second));
    }
    return "<w:fldSimple w:instr=\"" + xmlText(instruction) + "\">" + result + "</w:fldSimple>";
}

bool DocxWriter::isUnanchorableTarget(std::string_view target) {
    if (!unanchorableTargetsGathered) {
        unanchorableTargetsGathered = true;
        for (const auto& block : blocks)
            if (!block.id.empty() && (block.hf || block.fn)) unanchorableTargets.insert(block.id);
        for (const auto& bookmark : json["bookmarks"].arrayRef()) unanchorableTargets.erase(io::jsonToText(bookmark["name"]));
    }
    return unanchorableTargets.contains(std::string(target));
}

std::string DocxWriter::writeHyperlink(std::string_view link, std::string content) {
    if (content.empty() || link.empty()) return content;
    if (link.front() == '#') {
        std::string_view anchor = link.substr(1);
        if (anchor.empty()) return content;
        if (auto it = crossRefBookmarks.find(anchor); it != crossRefBookmarks.end()) anchor = it->second;
        else if (isUnanchorableTarget(anchor)) return content;
        return "<w:hyperlink w:anchor=\"" + xmlText(anchor) + "\">" + content + "</w:hyperlink>";
    }
    Relationships& rels = currentRels ? *currentRels : documentRels;
    const std::string id = rels.add("hyperlink", std::string(link), "External");
    return "<w:hyperlink r:id=\"" + id + "\">" + content + "</w:hyperlink>";
}

} // namespace nolvar::docx
