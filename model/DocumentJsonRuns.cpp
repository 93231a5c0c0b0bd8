// Run objects of a paragraph's "runs" array. The tag decides which members are modelled; the
// others stay in `extras`, so the same name can be a field for one kind and kept for another.
#include <span>

#include "core/Unicode.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/Props.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::append;

namespace {

constexpr std::string_view textKeys[] = {"t", "text", "char"};
constexpr std::string_view tabKeys[] = {"t", "char"};
constexpr std::string_view breakKeys[] = {"t", "type", "char"};
constexpr std::string_view fieldKeys[] = {"t", "code", "result", "char"};
constexpr std::string_view imageKeys[] = {"t",  "rid",    "w",  "h",  "alt", "wrap", "align",
                                          "relH", "relV", "alignV", "dx", "dy", "char"};
constexpr std::string_view mathKeys[] = {"t", "src", "alt", "ast", "char"};
constexpr std::string_view unknownKeys[] = {"t"};

InlineKind inlineKindFromTag(std::string_view t) {
    if (t == "text") return InlineKind::Text;
    if (t == "tab") return InlineKind::Tab;
    if (t == "break") return InlineKind::Break;
    if (t == "field") return InlineKind::Field;
    if (t == "image") return InlineKind::Image;
    if (t == "math") return InlineKind::Math;
    return InlineKind::Unknown;
}

std::span<const std::string_view> knownKeys(InlineKind kind) {
    switch (kind) {
    case InlineKind::Text: return textKeys;
    case InlineKind::Tab: return tabKeys;
    case InlineKind::Break: return breakKeys;
    case InlineKind::Field: return fieldKeys;
    case InlineKind::Image: return imageKeys;
    case InlineKind::Math: return mathKeys;
    case InlineKind::Unknown: break;
    }
    return unknownKeys;
}

void readImage(const Json& json, Inline& run) {
    run.rid = stringOr(json["rid"], "");
    run.w = roundedIntOr(json["w"], 0);
    run.h = roundedIntOr(json["h"], 0);
    run.alt = optionalUtf16FromJson(json["alt"]);
    run.wrap = detail::optionalString(json["wrap"]);
    run.align = detail::optionalString(json["align"]);
    run.relH = detail::optionalString(json["relH"]);
    run.relV = detail::optionalString(json["relV"]);
    run.alignV = detail::optionalString(json["alignV"]);
    run.dx = roundedIntOr(json["dx"], 0);
    run.dy = roundedIntOr(json["dy"], 0);
}

void writeImage(const Inline& run, Json& out) {
    append(out, "rid", run.rid);
    append(out, "w", run.w);
    append(out, "h", run.h);
    if (run.alt) append(out, "alt", core::utf16ToUtf8(*run.alt));
    if (run.wrap) append(out, "wrap", *run.wrap);
    if (run.align) append(out, "align", *run.align);
    if (run.relH) append(out, "relH", *run.relH);
    if (run.relV) append(out, "relV", *run.relV);
    if (run.alignV) append(out, "alignV", *run.alignV);
    if (run.dx != 0) append(out, "dx", run.dx);
    if (run.dy != 0) append(out, "dy", run.dy);
}

} // namespace

Inline inlineFromJson(const Json& json) {
    Inline run;
    run.t = stringOr(json["t"], "");
    run.kind = inlineKindFromTag(run.t);
    if (const Json& props = json["char"]; props.isObject()) run.charProps = props;

    switch (run.kind) {
    case InlineKind::Text: run.text = core::utf8ToUtf16(stringOr(json["text"], "")); break;
    case InlineKind::Tab: break;
    case InlineKind::Break: run.breakType = stringOr(json["type"], "line"); break;
    case InlineKind::Field: {
        run.fieldCode = stringOr(json["code"], "");
        const Json& result = json["result"];
        if (!result.isNull()) run.text = core::utf8ToUtf16(core::jsonToString(result));
        break;
    }
    case InlineKind::Image: readImage(json, run); break;
    case InlineKind::Math:
        run.src = stringOr(json["src"], "");
        run.text = core::utf8ToUtf16(stringOr(json["alt"], ""));
        run.ast = json["ast"];
        break;
    case InlineKind::Unknown:
        // The run's "char" belongs to a kind we do not know: it comes back from extras.
        run.charProps = Json();
        break;
    }
    run.extras = collectExtras(json, knownKeys(run.kind));
    return run;
}

namespace {

// A text run in one pass over its members: the text is converted where it lies and the props
// and any other members move out, instead of a lookup per modelled key and a copy of the rest.
// The first of a repeated modelled key is the one read, as the lookups above read it.
void takeTextRun(Json&& json, Inline& run) {
    run.t = "text";
    run.kind = InlineKind::Text;
    run.extras = detail::takeMembers(json, textKeys, [&](std::size_t k, Json& value) {
        if (k == 1 && value.isString()) run.text = core::utf8ToUtf16(value.string);
        if (k == 2 && value.isObject()) run.charProps = std::move(value);
    });
}

} // namespace

Inline takeInlineFromJson(Json&& json) {
    Inline run;
    detail::takeInline(std::move(json), run);
    return run;
}

void detail::takeInline(Json&& json, Inline& run) {
    if (const Json* tag = json.find("t"); tag && tag->isString() && tag->stringRef() == "text")
        return takeTextRun(std::move(json), run);
    // The character props move instead of being copied: the reader above is left a null in
    // their place, which it reads as no props and, the key being known, keeps out of extras.
    // A run of an unknown kind keeps them in extras, so it is read as it comes.
    Json* props = json.find("char");
    if (!props || !props->isObject() || inlineKindFromTag(stringOr(json["t"], "")) == InlineKind::Unknown) {
        run = inlineFromJson(static_cast<const Json&>(json));
        return;
    }
    Json taken = std::move(*props);
    *props = Json();
    run = inlineFromJson(static_cast<const Json&>(json));
    run.charProps = std::move(taken);
}

Json inlineToJson(const Inline& run) {
    Json out = Json::emptyObject();
    const std::size_t kept = run.extras.isObject() ? run.extras.objectRef().size() : 0;
    out.members.reserve((run.kind == InlineKind::Image ? 13 : 3) + kept);
    if (!run.t.empty()) append(out, "t", run.t);
    switch (run.kind) {
    case InlineKind::Text: append(out, "text", core::utf16ToUtf8(run.text)); break;
    case InlineKind::Tab: break;
    case InlineKind::Break: append(out, "type", run.breakType); break;
    case InlineKind::Field:
        append(out, "code", run.fieldCode);
        append(out, "result", core::utf16ToUtf8(run.text));
        break;
    case InlineKind::Image: writeImage(run, out); break;
    case InlineKind::Math:
        append(out, "src", run.src);
        append(out, "alt", core::utf16ToUtf8(run.text));
        if (!run.ast.isNull()) append(out, "ast", run.ast);
        break;
    case InlineKind::Unknown: break;
    }
    if (run.kind != InlineKind::Unknown && run.charProps.isObject()) append(out, "char", run.charProps);
    writeExtras(out, run.extras);
    return out;
}

} // namespace nolvar::model
