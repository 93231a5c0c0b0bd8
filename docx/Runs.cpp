#include "docx/DocxImporter.h"

#include "core/Unicode.h"
#include "docx/FieldCodes.h"
#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <optional>
#include <string>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

bool isOneOf(std::string_view local, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (local == name) return true;
    return false;
}

bool isPassedOverInline(std::string_view local) {
    return isOneOf(local, {"bookmarkStart", "bookmarkEnd", "proofErr", "permStart", "permEnd", "commentRangeStart",
                           "commentRangeEnd", "moveFromRangeStart", "moveFromRangeEnd", "moveToRangeStart",
                           "moveToRangeEnd", "subDoc", "pPr", "smartTagPr", "customXmlPr"});
}

bool isPassedOverRunContent(std::string_view local) {
    return isOneOf(local, {"softHyphen", "lastRenderedPageBreak", "rtl", "annotationRef", "footnoteRef", "endnoteRef",
                           "separator", "continuationSeparator", "dayShort", "monthShort", "yearShort", "dayLong",
                           "monthLong", "yearLong", "pgNum", "delText", "delInstrText"});
}

// The run contents a held text carries on across: more text, and what shows nothing between.
bool keepsTextHeld(std::string_view local) {
    return isOneOf(local, {"t", "noBreakHyphen", "sym", "softHyphen", "lastRenderedPageBreak"});
}

// Built in place: the text moves in, and the two distinct keys go in without a search for an
// earlier one or a value made beside the object and moved into it. A run with properties gives
// its text a "char" next: room is made for it, which would otherwise double the list.
Json textRun(std::string text, bool withProps) {
    Json run = Json::emptyObject();
    Json::Object& members = run.objectMut();
    members.reserve(withProps ? 3 : 2);
    members.emplace_back("t", "text");
    members.emplace_back("text", std::move(text));
    return run;
}

// A w:t nearly always holds one text node: it is cleaned where it lies, not gathered first.
std::string runText(const io::XmlNode& t) {
    if (t.children.size() == 1 && t.children.front().isText) return cleanXmlText(t.children.front().content());
    return cleanXmlText(t.text());
}

Json breakRun(const char* type) { return Json::object({{"t", "break"}, {"type", type}}); }

// The character of a w:sym: 1 to 8 hexadecimal digits naming a code point outside the
// surrogates; empty for anything else.
std::string symbolCharacter(const std::string_view* value) {
    if (!value) return {};
    std::string_view digits = io::trimAscii(std::string_view(*value));
    if (digits.empty() || digits.size() > 8) return {};
    std::uint64_t code = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return {};
        code = code * 16 + static_cast<std::uint64_t>(d);
    }
    if (code >= 0xD800 && (code < 0xE000 || code > 0x10FFFF)) return {};
    std::string out;
    core::appendUtf8(out, static_cast<std::uint32_t>(code));
    return out;
}

bool takesRunProperties(const Json& item) {
    const std::string& kind = item["t"].stringRef();
    return kind == "text" || kind == "field" || kind == "image" || kind == "math";
}

// Each text, field, picture and formula of a run takes the run's properties after its own; the
// last of them takes the run's object itself when it has none of its own.
void applyRunProperties(std::vector<Json>& runs, Json props) {
    Json* last = nullptr;
    for (Json& item : runs)
        if (takesRunProperties(item)) last = &item;
    for (Json& item : runs) {
        if (!takesRunProperties(item)) continue;
        if (Json* own = item.find("char")) *own = io::mergeJsonObject(*own, props);
        else if (&item == last) item.members.emplace_back("char", std::move(props));
        else item.members.emplace_back("char", props);
    }
}

} // namespace

void DocxImporter::readInlineContent(const io::XmlNode& node, RunList& destination) {
    if (node.namespaceUri() == kMathNamespace) {
        if (node.localName() == "oMath" || node.localName() == "oMathPara") readMath(node, destination);
        else if (node.localName() != "oMathParaPr")
            addWarning(messages::mathElementOutsideEquation(node.qualifiedName()));
        return;
    }
    if (node.namespaceUri() == kMarkupCompatibilityNamespace) {
        if (node.localName() != "AlternateContent") return;
        if (const io::XmlNode* chosen = chooseAlternateContent(node))
            for (const io::XmlNode* child : chosen->elements()) readInlineContent(*child, destination);
        return;
    }
    if (node.namespaceUri() != io::kWordMainNamespace) {
        addWarning(messages::unsupportedElement(node.qualifiedName()));
        return;
    }
    const std::string_view local = node.localName();
    if (local == "r") {
        readRun(node, destination);
    } else if (local == "hyperlink") {
        const std::string target = hyperlinkTarget(node);
        const bool fieldWasOpen = fieldState.has_value();
        RunList inner;
        for (const io::XmlNode* child : node.elements()) readInlineContent(*child, inner);
        std::vector<Json> linked = applyLink(inner.take(), target);
        // A field that began inside the link and is still open took every run after its begin:
        // what the link holds came before that begin, so it goes ahead of the field.
        if (!fieldWasOpen && fieldState) {
            for (Json& run : linked) destination.push(std::move(run));
            return;
        }
        appendRuns(std::move(linked), destination);
    } else if (isOneOf(local, {"ins", "moveTo", "smartTag", "customXml", "dir", "bdo"})) {
        for (const io::XmlNode* child : node.elements()) readInlineContent(*child, destination);
    } else if (local == "sdt") {
        for (const io::XmlNode* content : node.elements())
            if (isWordElement(*content, "sdtContent"))
                for (const io::XmlNode* child : content->elements()) readInlineContent(*child, destination);
    } else if (local == "del" || local == "moveFrom") {
        addWarning(messages::kDeletedText);
    } else if (local == "fldSimple") {
        const std::string instruction(io::trimAscii(std::string_view(valueOrEmpty(node.wordAttr("instr")))));
        RunList result;
        // Inside an open complex field the simple field's runs are still its own result: the
        // open field gets the finished simple field, not its result beside an empty one.
        std::optional<FieldState> outer = std::exchange(fieldState, std::nullopt);
        for (const io::XmlNode* child : node.elements()) readInlineContent(*child, result);
        if (outer) {
            if (fieldState)
                for (Json& run : fieldState->resultRuns) result.push(std::move(run));
            fieldState = std::move(outer);
        }
        readField(instruction, result.take(), destination, Json::emptyObject());
    } else if (!isPassedOverInline(local)) {
        addWarning(messages::unsupportedElement("w:" + std::string(node.localName())));
    }
}

void DocxImporter::readRun(const io::XmlNode& r, RunList& destination) {
    Json props = Json::emptyObject();
    // What the run's complex-script letters take, where it differs from `props`.
    std::optional<Json> complexProps;
    // A run without properties of its own still takes its paragraph style's complex-script
    // values, the whole run when the style marks it right to left.
    if (!r.child(io::kWordMainNamespace, "rPr")) {
        RunProps none;
        complexProps = resolveComplexScript(none);
        props = std::move(none.props);
    }
    bool hidden = false;
    RunList items;
    const auto readingInstruction = [this] { return fieldState && !fieldState->inResult; };
    // Word keeps a non-breaking hyphen, and a soft hyphen, as an element between the pieces of
    // the word it stands in. A line may end between two text items, so the pieces and the hyphen
    // make one item: the text is held until something else comes.
    std::optional<std::string> text;
    bool joinsNext = false; // the held text goes on with the next piece of text
    const auto flushText = [&] {
        if (text) items.push(textRun(std::move(*text), !props.objectRef().empty()));
        text.reset();
        joinsNext = false;
    };
    const auto addText = [&](std::string piece, bool joined) {
        if (text && (joinsNext || joined)) *text += piece;
        else {
            flushText();
            text = std::move(piece);
        }
        joinsNext = false;
    };
    // The items read so far go where the field stood when they came: text ahead of a "begin"
    // stays in the paragraph and a result ahead of an "end" stays in its field.
    const auto deliverItems = [&](bool last) {
        if (items.empty()) return;
        if (hidden) {
            addWarning(messages::kHiddenTextDropped);
            items.take();
            return;
        }
        std::vector<Json> runs = items.take();
        cutComplexLetters(runs, complexProps ? &*complexProps : nullptr);
        if (!props.objectRef().empty()) applyRunProperties(runs, last ? std::move(props) : Json(props));
        appendRuns(std::move(runs), destination);
    };

    for (const io::XmlNode* child : r.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) {
            flushText();
            if (isElement(*child, kMarkupCompatibilityNamespace, "AlternateContent")) {
                if (const io::XmlNode* chosen = chooseAlternateContent(*child))
                    for (const io::XmlNode* drawing : chosen->elements())
                        if (isWordElement(*drawing, "drawing")) readDrawing(*drawing, items);
            } else {
                addWarning(messages::elementInsideRun(child->qualifiedName()));
            }
            continue;
        }
        const std::string_view local = child->localName();
        if (!keepsTextHeld(local)) flushText();
        if (local != "rPr") chargeRunItem();
        if (local == "rPr") {
            const ResolvedRunProps& resolved = resolvedRunProperties(*child);
            complexProps = resolved.complexProps;
            props = resolved.props;
            hidden = resolved.hidden;
        } else if (local == "softHyphen") {
            joinsNext = text.has_value();
        } else if (local == "t") {
            if (!readingInstruction()) addText(runText(*child), false);
        } else if (local == "tab" || local == "ptab") {
            items.push(Json::object({{"t", "tab"}}));
        } else if (local == "br") {
            const std::string type = valueOrEmpty(child->wordAttr("type"));
            items.push(breakRun(type == "page" ? "page" : type == "column" ? "column" : "line"));
        } else if (local == "cr") {
            items.push(breakRun("line"));
        } else if (local == "noBreakHyphen") {
            addText("\u2011", true);
            joinsNext = true;
        } else if (local == "sym") {
            const std::string character = symbolCharacter(child->wordAttr("char"));
            if (character.empty()) continue;
            // A NUL or another control character named by code is no text either.
            std::string symbol = cleanXmlText(mapSymbolFontChar(character, valueOrEmpty(child->wordAttr("font"))).text);
            if (!symbol.empty()) addText(std::move(symbol), false);
        } else if (local == "drawing") {
            readDrawing(*child, items);
        } else if (local == "pict" || local == "object") {
            readVml(*child, items);
        } else if (local == "fldChar") {
            deliverItems(false);
            readFieldChar(valueOrEmpty(child->wordAttr("fldCharType")), props, destination);
        } else if (local == "instrText") {
            if (readingInstruction() && fieldState->depth == 0) fieldState->instruction += child->text();
        } else if (local == "footnoteReference" || local == "endnoteReference") {
            readNoteReference(*child, local == "endnoteReference", items);
        } else if (local == "commentReference") {
            const std::string id = valueOrEmpty(child->wordAttr("id"));
            if (!id.empty() && commentAnchors.try_emplace(id, CommentAnchor{std::nullopt, 0, std::nullopt}).second)
                pointComments.push_back(id);
        } else if (local == "ruby") {
            addWarning(messages::kRubyFlattened);
            // Only the ruby's own base: nested rubies inside it are read by their own runs.
            for (const io::XmlNode* base : child->elements())
                if (isWordElement(*base, "rubyBase"))
                    for (const io::XmlNode* content : base->elements()) readInlineContent(*content, items);
        } else if (!isPassedOverRunContent(local)) {
            addWarning(messages::unsupportedRunContent(child->localName()));
        }
    }
    flushText();

    deliverItems(true);
}

} // namespace nolvar::docx
