#include "docx/PartAcceptance.h"

#include "core/WorkBudget.h"
#include "io/XmlScan.h"

#include <algorithm>
#include <limits>

namespace nolvar::docx {

namespace {

bool holdsMoreThanWhitespace(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') return true;
    return false;
}

} // namespace

void XmlShapeCounter::closeOpening(char next) {
    openingPending_ = false;
    const bool endTag = next == '/';
    if (pendingText_ && (pendingVisible_ || (afterOpening_ && endTag))) ++shape_.texts;
    if (next != 0 && next != '/' && next != '!' && next != '?') {
        ++shape_.elements;
        inTag_ = true;
    }
}

// Only '<' matters outside a start tag, and only quotes, '=' and '>' inside one: the scan is told
// of those bytes alone.
void XmlShapeCounter::add(std::string_view text) {
    if (text.empty()) return;
    bytes_ += text.size();
    if (openingPending_) {
        const std::size_t next = text.find_first_not_of('\0');
        if (next == std::string_view::npos) return;
        closeOpening(text[next]);
    }
    // Just past the last tag, until the next one opens; a text running on from the last piece
    // starts at this one's start.
    std::size_t textFrom = inText_ ? 0 : std::string_view::npos;
    io::xmlscan::forEachOf(text, '<', '>', '=', '"', '\'', [&](std::size_t i) {
        const char c = text[i];
        if (quote_) {
            if (c == quote_) quote_ = 0;
        } else if (inTag_) {
            if (c == '"' || c == '\'') quote_ = c;
            else if (c == '=') ++shape_.attributes;
            else if (c == '>') {
                inTag_ = false, textFrom = i + 1, textSoFar_ = textVisible_ = false;
                afterOpening_ = (i > 0 ? text[i - 1] : lastByte_) != '/';
            }
        } else if (c == '>') {
            textFrom = i + 1, textSoFar_ = textVisible_ = false;
            afterOpening_ = false;
        } else if (c == '<') {
            pendingText_ = textSoFar_ || textFrom < i;
            pendingVisible_ = textVisible_ || (textFrom < i && holdsMoreThanWhitespace(text.substr(textFrom, i - textFrom)));
            textFrom = std::string_view::npos, textSoFar_ = textVisible_ = false;
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == '\0') ++next;
            openingPending_ = true;
            if (next < text.size()) closeOpening(text[next]);
        }
    });
    inText_ = textFrom != std::string_view::npos;
    if (inText_ && textFrom < text.size()) {
        textSoFar_ = true;
        textVisible_ = textVisible_ || holdsMoreThanWhitespace(text.substr(textFrom));
    }
    lastByte_ = text.back();
}

XmlShape XmlShapeCounter::shape() const {
    XmlShape shape = shape_;
    // A '<' that ends the text opens nothing; the text before it is one all the same.
    if (openingPending_ && pendingText_ && pendingVisible_) ++shape.texts;
    return shape;
}

XmlShape measureXml(std::string_view text) {
    XmlShapeCounter counter;
    counter.add(text);
    return counter.shape();
}

std::uint64_t parsedXmlBytes(const XmlShape& shape, std::uint64_t textBytes) {
    return shape.elements * kParsedBytesPerElement + shape.texts * kParsedBytesPerTextNode +
           shape.attributes * kParsedBytesPerAttribute + textBytes * kParsedSixteenthsPerTextByte / 16;
}

std::uint64_t parsedXmlBytes(std::string_view text) { return parsedXmlBytes(measureXml(text), text.size()); }

bool partSizeReadable(const PartsRead& read, std::uint64_t textBytes) {
    return textBytes <= kPartCeiling && textBytes <= kXmlTextBudget - std::min(read.textBytes, kXmlTextBudget);
}

bool partReadable(const PartsRead& read, std::uint64_t textBytes, std::uint64_t treeBytes, std::uint64_t workRoom) {
    if (!partSizeReadable(read, textBytes)) return false;
    if (treeBytes > kXmlMemoryBudget - std::min(read.treeBytes, kXmlMemoryBudget)) return false;
    // The tree stays until the import ends; while it is made, the text is held beside it.
    const std::uint64_t parsing = kParsingBytesPerTextByte * textBytes;
    return treeBytes <= workRoom && parsing <= workRoom - treeBytes;
}

std::uint64_t workRoomNow() noexcept {
    const std::uint64_t budget = core::workBudget();
    if (budget == 0) return std::numeric_limits<std::uint64_t>::max();
    return budget - std::min(core::workCharged(), budget);
}

} // namespace nolvar::docx
