/*
 * Reads loosely typed props objects into the formats that layout and painting use, and patches,
 * merges and compares such objects. runPropsFromJson and paraPropsFromJson take the members one by
 * one and fall back to a default where a value has the wrong type, so one bad member leaves the
 * rest intact. The readers for tabs, drop caps, list references and borders return nothing when a
 * value means absence. defaultCharProps and defaultParaProps spell out the same defaults as the
 * structs, so a changed default has to be changed in both places.
 */
#include "model/Props.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nolvar::model {

using core::Json;

namespace {

bool isNonEmptyString(const Json& v) { return v.isString() && !v.stringRef().empty(); }

using core::lenient::isFiniteNumber;

// floor(x + 0.5) saturated; for numbers already known to be finite.
int roundHalfUp(double x) { return saturateToInt(std::floor(x + 0.5), 0); }

// A stop is a bare number or an object with "pos". Rounding comes before the test for a positive
// position, so a bare 0.4 becomes 0 and is dropped, while 0.5 becomes 1 and stays. Values of other
// kinds keep 0 and are dropped too.
std::optional<TabStop> tabFromJson(const Json& v) {
    TabStop stop;
    if (v.isNumber()) {
        stop.pos = std::isfinite(v.number) ? roundHalfUp(v.number) : 0;
    } else if (v.isObject()) {
        stop.pos = roundedIntOr(v["pos"], 0);
        stop.type = nonEmptyStringOr(v["type"], "left");
        const Json& leader = v["leader"];
        if (leader.isString() && leader.stringRef() != "none") stop.leader = leader.stringRef();
    } else {
        stop.pos = 0;
    }
    if (stop.pos <= 0) return std::nullopt;
    return stop;
}

// Absence can be a falsy value, the text "none" or an object whose "type" is "none". Any other
// truthy value gives a drop cap, and "in-text" is the mode unless an object asks for "in-margin".
std::optional<DropCap> dropCapFromJson(const Json& v) {
    if (!isTruthy(v)) return std::nullopt;
    if (v.isString() && v.stringRef() == "none") return std::nullopt;
    const Json& type = v["type"];
    if (v.isObject() && type.isString() && type.stringRef() == "none") return std::nullopt;
    DropCap cap;
    cap.mode = (v.isObject() && type.isString() && type.stringRef() == "in-margin") ? "in-margin" : "in-text";
    const Json& lines = v["lines"];
    // Zero counts as not given and becomes 3, whereas other finite numbers are rounded and then
    // clamped: 1 gives 2, 4.5 gives 5 and 20 gives 10.
    const double count = (isFiniteNumber(lines) && lines.number != 0) ? lines.number : 3.0;
    cap.lines = std::clamp(roundHalfUp(count), 2, 10);
    return cap;
}

std::optional<NumberingRef> numberingFromJson(const Json& v) {
    if (!v.isObject()) return std::nullopt;
    const Json& listId = v["listId"];
    // Only a null id means no list; an id of another JSON type is turned into text and kept.
    if (listId.isNull()) return std::nullopt;
    NumberingRef ref;
    ref.listId = core::jsonToString(listId);
    const Json& level = v["level"];
    // The level is rounded down, not to the nearest: 2.9 gives 2, -1 gives 0 and 12 gives 8. A
    // level that is not a finite number leaves 0.
    if (isFiniteNumber(level)) ref.level = std::clamp(saturateToInt(std::floor(level.number), 0), 0, 8);
    return ref;
}

} // namespace

// --- Generic props operations -------------------------------------------------------------

Json objectOrEmpty(const Json& value) { return value.isObject() ? value : Json::emptyObject(); }

// Works on a copy, so the base is untouched. {"bold": true, "size": 11} patched with {"bold":
// null, "size": 12} gives {"size": 12}; a patch that is not an object changes nothing.
Json applyPropsPatch(const Json& base, const Json& patch) {
    Json result = objectOrEmpty(base);
    if (!patch.isObject()) return result;
    for (const Json::Member& m : patch.objectRef()) {
        if (m.value.isNull()) {
            result.erase(m.key);
        } else {
            result.set(m.key, m.value);
        }
    }
    return result;
}

// Unlike applyPropsPatch, this stores a null instead of erasing the key. Merging {"numbering":
// null} over a list reference leaves the key present, and numberingFromJson reads it as no list.
void mergeProps(Json& target, const Json& over) {
    if (!target.isObject()) target = Json::emptyObject();
    if (!over.isObject()) return;
    // Copied first, so that merging a value into itself reads the members it writes.
    const Json::Object members = over.objectRef();
    for (const Json::Member& m : members) target.set(m.key, m.value);
}

bool propsEmpty(const Json& props) { return !props.isObject() || props.objectRef().empty(); }

bool propsEqual(const Json& a, const Json& b) {
    const bool emptyA = propsEmpty(a);
    const bool emptyB = propsEmpty(b);
    // Settled before the deep comparison so that null, {} and a value of a wrong type all count as
    // the same empty props.
    if (emptyA || emptyB) return emptyA && emptyB;
    return a == b;
}

Json defaultCharProps() {
    return Json::object({
        {"font", "Aptos"},
        {"size", 11},
        {"bold", false},
        {"italic", false},
        {"underline", "none"},
        {"strike", false},
        {"sub", false},
        {"sup", false},
        {"color", "auto"},
        {"highlight", Json()},
        {"allCaps", false},
        {"smallCaps", false},
    });
}

Json defaultParaProps() {
    return Json::object({
        {"align", "left"},
        {"line", 276},
        {"before", 0},
        {"after", 160},
        {"left", 0},
        {"right", 0},
        {"first", 0},
        {"tabs", Json::array()},
        {"keepNext", false},
        {"widowControl", true},
        {"numbering", Json()},
    });
}

// --- Typed formats -------------------------------------------------------------------------

CharFormat runPropsFromJson(const Json& p) {
    CharFormat f;
    f.font = nonEmptyStringOr(p["font"], "Aptos");
    // Zero and negative sizes are refused, which leaves the struct's 11 points.
    if (const Json& size = p["size"]; isFiniteNumber(size) && size.number > 0) f.size = size.number;
    f.bold = isTruthy(p["bold"]);
    f.italic = isTruthy(p["italic"]);
    // Accepts both a style word and a plain boolean: true gives "single", false and the empty text
    // give "none", and other types keep the default.
    if (const Json& u = p["underline"]; u.isString()) {
        f.underline = u.stringRef().empty() ? "none" : u.stringRef();
    } else if (u.isBool()) {
        f.underline = u.boolValue ? "single" : "none";
    }
    f.strike = isTruthy(p["strike"]);
    f.sub = isTruthy(p["sub"]);
    f.sup = isTruthy(p["sup"]);
    f.color = nonEmptyStringOr(p["color"], "auto");
    if (const Json& h = p["highlight"]; h.isString() && h.stringRef() != "none" && h.stringRef() != "auto") {
        f.highlight = h.stringRef();
    }
    f.allCaps = isTruthy(p["allCaps"]);
    f.smallCaps = isTruthy(p["smallCaps"]);
    if (const Json& s = p["spacing"]; isFiniteNumber(s)) f.spacing = s.number;
    if (const Json& l = p["link"]; l.isString()) f.link = l.stringRef();
    if (const Json& l = p["linkTip"]; l.isString()) f.linkTip = l.stringRef();
    const Json& ins = p["ins"];
    const Json& del = p["del"];
    f.inserted = isTruthy(ins);
    f.deleted = isTruthy(del);
    // The insertion's author wins when a run is both inserted and deleted; the deletion's is used
    // only if the insertion carries no author text.
    if (f.inserted && ins["a"].isString()) {
        f.changeAuthor = ins["a"].stringRef();
    } else if (f.deleted && del["a"].isString()) {
        f.changeAuthor = del["a"].stringRef();
    }
    if (const Json& e = p["effect"]; e.isObject()) f.effect = e;
    return f;
}

ParaFormat paraPropsFromJson(const Json& p) {
    ParaFormat f;
    f.align = nonEmptyStringOr(p["align"], "left");
    if (const Json& line = p["line"]; isFiniteNumber(line) && line.number > 0) f.line = roundHalfUp(line.number);
    f.lineRule = nonEmptyStringOr(p["lineRule"], "auto");
    f.before = roundedIntOr(p["before"], 0);
    // The one distance whose fallback is not 0: it matches the default in ParaFormat and
    // defaultParaProps.
    f.after = roundedIntOr(p["after"], 160);
    f.left = roundedIntOr(p["left"], 0);
    f.right = roundedIntOr(p["right"], 0);
    f.first = roundedIntOr(p["first"], 0);
    if (const Json& tabs = p["tabs"]; tabs.isArray()) {
        for (const Json& element : tabs.arrayRef()) {
            if (auto stop = tabFromJson(element)) f.tabs.push_back(std::move(*stop));
        }
        // ParaFormat promises tabs sorted by position. The stable sort keeps stops at the same
        // position in their input order.
        std::stable_sort(f.tabs.begin(), f.tabs.end(),
                         [](const TabStop& a, const TabStop& b) { return a.pos < b.pos; });
    }
    f.keepNext = isTruthy(p["keepNext"]);
    f.keepLines = isTruthy(p["keepLines"]);
    // Looked up with find because the default is true: an absent member must leave it on, while a
    // present falsy value turns it off.
    if (const Json* widow = p.find("widowControl")) f.widowControl = isTruthy(*widow);
    f.pageBreakBefore = isTruthy(p["pageBreakBefore"]);
    f.contextualSpacing = isTruthy(p["contextualSpacing"]);
    f.numbering = numberingFromJson(p["numbering"]);
    if (const Json& b = p["borders"]; b.isObject()) {
        f.borders.top = borderFromJson(b["top"]);
        f.borders.left = borderFromJson(b["left"]);
        f.borders.bottom = borderFromJson(b["bottom"]);
        f.borders.right = borderFromJson(b["right"]);
    }
    if (const Json& s = p["shading"]; isNonEmptyString(s) && s.stringRef() != "auto") f.shading = s.stringRef();
    f.dropCap = dropCapFromJson(p["dropCap"]);
    // Stays unset when absent, so level 0 can be told from no level; the value is rounded but not
    // limited to a range.
    if (const Json& o = p["outlineLvl"]; isFiniteNumber(o)) f.outlineLvl = roundHalfUp(o.number);
    return f;
}

std::optional<Border> borderFromJson(const Json& value) {
    if (!value.isObject()) return std::nullopt;
    Border b;
    b.style = nonEmptyStringOr(value["style"], "single");
    // Tested after the fallback, so an object without a style is a "single" border, while these
    // two words mean no border at all.
    if (b.style == "none" || b.style == "nil") return std::nullopt;
    b.sz = roundedIntOr(value["sz"], 0);
    b.space = roundedIntOr(value["space"], 0);
    b.color = nonEmptyStringOr(value["color"], "auto");
    return b;
}

} // namespace nolvar::model
