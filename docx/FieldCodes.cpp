#include "docx/FieldCodes.h"

#include "io/TextHelpers.h"

#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

bool isWordByte(char c) { return core::isAsciiLetter(c) || core::isAsciiDigit(c) || c == '_'; }

bool keywordAt(std::string_view text, std::size_t pos, std::string_view lowerKeyword) {
    if (pos + lowerKeyword.size() > text.size()) return false;
    for (std::size_t i = 0; i < lowerKeyword.size(); ++i)
        if (core::toLowerAscii(text[pos + i]) != lowerKeyword[i]) return false;
    return true;
}

// The position after one or more white-space bytes at `pos`, or npos when there are none.
std::size_t skipSpaces(std::string_view text, std::size_t pos) {
    const std::size_t start = pos;
    while (pos < text.size() && core::isAsciiSpace(text[pos])) ++pos;
    return pos > start ? pos : std::string_view::npos;
}

// `keyword` then white space then a quoted text, at the first place where the whole shape
// holds: the quoted text.
std::optional<std::string_view> findKeywordQuoted(std::string_view text, std::string_view lowerKeyword) {
    for (std::size_t pos = 0; pos + lowerKeyword.size() <= text.size(); ++pos) {
        if (!keywordAt(text, pos, lowerKeyword)) continue;
        const std::size_t afterSpace = skipSpaces(text, pos + lowerKeyword.size());
        if (afterSpace == std::string_view::npos || afterSpace >= text.size() || text[afterSpace] != '"') continue;
        const std::size_t close = text.find('"', afterSpace + 1);
        if (close == std::string_view::npos) return std::nullopt; // no later start can close either
        return text.substr(afterSpace + 1, close - afterSpace - 1);
    }
    return std::nullopt;
}

// `keyword`, white space and a run of non-space bytes, at the first place where it holds.
std::optional<std::string_view> findKeywordWord(std::string_view text, std::string_view lowerKeyword) {
    for (std::size_t pos = 0; pos + lowerKeyword.size() <= text.size(); ++pos) {
        if (!keywordAt(text, pos, lowerKeyword)) continue;
        const std::size_t start = skipSpaces(text, pos + lowerKeyword.size());
        if (start == std::string_view::npos || start >= text.size()) continue;
        std::size_t end = start;
        while (end < text.size() && !core::isAsciiSpace(text[end])) ++end;
        return text.substr(start, end - start);
    }
    return std::nullopt;
}

} // namespace

std::string collapseWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (char c : text) {
        if (core::isAsciiSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

bool isHyperlinkInstruction(std::string_view code) {
    if (!io::startsWithIgnoreCase(code, "HYPERLINK")) return false;
    return code.size() == 9 || !isWordByte(code[9]);
}

std::string fieldName(std::string_view code) {
    std::string_view rest = code;
    if (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
    std::size_t letters = 0;
    while (letters < rest.size() && core::isAsciiLetter(rest[letters])) ++letters;
    return io::asciiUpper(letters > 0 ? rest.substr(0, letters) : code);
}

std::string parseHyperlinkInstruction(std::string_view code) {
    std::string target;
    if (const auto quoted = findKeywordQuoted(code, "hyperlink")) {
        target = *quoted;
    } else if (const auto bare = findKeywordWord(code, "hyperlink")) {
        if (bare->front() != '\\') target = *bare;
    }
    if (const auto anchor = findKeywordQuoted(code, "\\l"); anchor && !anchor->empty()) {
        target += '#';
        target += *anchor;
    }
    return target;
}

std::vector<Json> applyLink(std::vector<Json> runs, std::string_view target) {
    if (target.empty()) return runs;
    const Json link = Json::object({{"link", std::string(target)}});
    for (Json& run : runs) {
        if (run["t"].stringRef() != "text") continue;
        run.set("char", io::mergeJsonObject(run["char"], link));
    }
    return runs;
}

namespace {

// Leading space, `lowerKeyword`, white space and a word: the word's start and the word.
std::optional<PageRef> matchKeywordName(std::string_view code, std::string_view lowerKeyword) {
    std::size_t pos = 0;
    while (pos < code.size() && core::isAsciiSpace(code[pos])) ++pos;
    if (!keywordAt(code, pos, lowerKeyword)) return std::nullopt;
    const std::size_t nameStart = skipSpaces(code, pos + lowerKeyword.size());
    if (nameStart == std::string_view::npos || nameStart >= code.size()) return std::nullopt;
    std::size_t nameEnd = nameStart;
    while (nameEnd < code.size() && !core::isAsciiSpace(code[nameEnd])) ++nameEnd;
    return PageRef{nameStart, code.substr(nameStart, nameEnd - nameStart)};
}

} // namespace

std::optional<PageRef> matchPageRef(std::string_view code) { return matchKeywordName(code, "pageref"); }

std::optional<std::string_view> refFieldBookmark(std::string_view code) {
    const std::optional<PageRef> ref = matchKeywordName(code, "ref");
    if (!ref) return std::nullopt;
    return ref->name;
}

} // namespace nolvar::docx
