#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/WordValues.h"
#include "core/Unicode.h"
#include "io/TextHelpers.h"
#include "model/Lists.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

bool isKeptNumberFormat(std::string_view fmt) {
    return fmt == "decimal" || fmt == "lowerLetter" || fmt == "upperLetter" || fmt == "lowerRoman" ||
           fmt == "upperRoman" || fmt == "ordinal";
}

Json defaultLevel(int index) {
    return Json::object({{"fmt", "decimal"}, {"ind", 720 * (index + 1)}, {"hanging", 360}});
}

// Every %1 ... %N of the levels' texts (N the numbers given) written out as the number it stands
// for, in the format of its level, a number below 1 shown as 1 as the model shows it.
void writeNumbersAbove(const std::vector<int>& numbers, Json::Array& levels) {
    for (Json& level : levels) {
        const Json* text = level.find("lvlText");
        if (!text || !text->isString()) continue;
        const std::string& pattern = text->stringRef();
        std::string written;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const std::size_t k = i + 1 < pattern.size() && pattern[i] == '%' ? static_cast<std::size_t>(pattern[i + 1] - '0') : 0;
            if (k < 1 || k > numbers.size()) {
                written += pattern[i];
                continue;
            }
            const Json& format = levels[k - 1]["fmt"];
            written += core::utf16ToUtf8(
                model::formatListNumber(numbers[k - 1], format.isString() ? format.stringRef() : std::string_view("decimal")));
            ++i;
        }
        level.set("lvlText", std::move(written));
    }
}

} // namespace

void DocxImporter::readNumbering(const io::XmlNode& root) {
    for (const io::XmlNode* child : root.elements()) {
        if (isWordElement(*child, "abstractNum")) {
            const std::string id = valueOrEmpty(child->wordAttr("abstractNumId"));
            if (id.empty()) continue;
            std::map<int, Json> levels;
            for (const io::XmlNode* lvl : child->elements()) {
                if (!isWordElement(*lvl, "lvl")) continue;
                NumberingLevel level = readNumberingLevel(*lvl);
                if (level.ilvl >= 0 && level.ilvl <= 8) levels.insert_or_assign(level.ilvl, std::move(level.level));
            }
            Json::Array filled;
            filled.reserve(9);
            for (int index = 0; index <= 8; ++index) {
                if (const auto level = levels.find(index); level != levels.end()) filled.push_back(std::move(level->second));
                else filled.push_back(defaultLevel(index));
            }
            abstractNums.insert_or_assign(id, std::move(filled));
        } else if (isWordElement(*child, "num")) {
            const std::string id = valueOrEmpty(child->wordAttr("numId"));
            if (id.empty()) continue;
            NumDefinition definition;
            for (const io::XmlNode* part : child->elements()) {
                if (isWordElement(*part, "abstractNumId")) {
                    definition.abstractNumId = valueOrEmpty(part->wordAttr("val"));
                } else if (isWordElement(*part, "lvlOverride")) {
                    const std::optional<std::int32_t> overridden = io::parseInt32(part->wordAttr("ilvl"));
                    for (const io::XmlNode* lvl : part->elements()) {
                        if (overridden && *overridden >= 0 && *overridden <= 8 && isWordElement(*lvl, "startOverride"))
                            definition.startOverrides[static_cast<std::size_t>(*overridden)] = true;
                        if (!isWordElement(*lvl, "lvl")) continue;
                        NumberingLevel level = readNumberingLevel(*lvl);
                        if (level.ilvl >= 0 && level.ilvl <= 8)
                            definition.levelOverrides.insert_or_assign(level.ilvl, std::move(level.level));
                    }
                }
            }
            nums.insert_or_assign(id, std::move(definition));
        }
    }
}

NumberingLevel DocxImporter::readNumberingLevel(const io::XmlNode& lvl) {
    NumberingLevel result;
    result.ilvl = io::parseInt32(lvl.wordAttr("ilvl")).value_or(-1);
    std::string fmt = "decimal";
    std::optional<std::string> text;
    std::int32_t left = 720 * (std::clamp(result.ilvl, -1, 8) + 1);
    std::int32_t hanging = 360;
    std::optional<std::string> font;
    for (const io::XmlNode* child : lvl.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = child->localName();
        if (local == "numFmt") {
            const std::string_view* value = child->wordAttr("val");
            fmt = value ? *value : std::string("decimal");
        } else if (local == "lvlText") {
            const std::string_view* value = child->wordAttr("val");
            text = value ? std::optional<std::string>(*value) : std::nullopt;
        } else if (local == "pPr") {
            for (const io::XmlNode* ind : child->elements()) {
                if (!isWordElement(*ind, "ind")) continue;
                const std::string_view* leftAttr = ind->wordAttr("left");
                if (const auto value = io::parseInt32(leftAttr ? leftAttr : ind->wordAttr("start"))) left = std::max(0, *value);
                if (const auto value = io::parseInt32(ind->wordAttr("hanging"))) hanging = std::max(0, *value);
                else if (ind->wordAttr("firstLine")) hanging = 0;
            }
        } else if (local == "rPr") {
            for (const io::XmlNode* fonts : child->elements()) {
                if (!isWordElement(*fonts, "rFonts")) continue;
                const std::string_view* named = fonts->wordAttr("ascii");
                if (!named) named = fonts->wordAttr("hAnsi");
                font = named ? std::optional<std::string>(*named) : std::nullopt;
            }
        }
    }

    if (fmt == "bullet" || fmt == "none") {
        const std::string bullet = fmt == "none" ? std::string() : text.value_or("\u2022");
        SymbolFontChar mapped = mapSymbolFontChar(bullet, font.value_or(std::string()));
        result.level = Json::object({{"ind", left}, {"hanging", hanging}, {"fmt", "bullet"}, {"char", std::move(mapped.text)}});
        if (!mapped.font.empty()) result.level.set("font", std::move(mapped.font));
        return result;
    }
    result.level = Json::object({{"ind", left}, {"hanging", hanging}, {"fmt", isKeptNumberFormat(fmt) ? fmt : std::string("decimal")}});
    if (text) {
        if (text->find('%') != std::string::npos) {
            result.level.set("lvlText", *text);
        } else if (!text->empty()) {
            result.level.set("fmt", "bullet");
            result.level.set("char", *text);
        }
    }
    return result;
}

std::optional<Json> DocxImporter::readListMembership(const io::XmlNode& numPr) {
    std::optional<std::string> numId;
    int level = 0;
    for (const io::XmlNode* child : numPr.elements()) {
        if (isWordElement(*child, "numId")) {
            const std::string_view* value = child->wordAttr("val");
            numId = value ? std::optional<std::string>(*value) : std::nullopt;
        } else if (isWordElement(*child, "ilvl")) {
            level = std::clamp(io::parseInt32(child->wordAttr("val")).value_or(0), 0, 8);
        }
    }
    if (!numId) return std::nullopt;
    if (*numId == "0") return Json();
    std::optional<std::string> listId = listIdFor(*numId, level);
    if (!listId) {
        addWarning(messages::kListWithoutDefinition);
        return std::nullopt;
    }
    Json membership = Json::emptyObject();
    Json::Object& members = membership.objectMut();
    members.reserve(2);
    members.emplace_back("listId", Json(std::move(*listId)));
    members.emplace_back("level", Json(level));
    return membership;
}

std::optional<std::string> DocxImporter::listIdFor(const std::string& numId, int level) {
    const auto num = nums.find(numId);
    if (num == nums.end() || !abstractNums.contains(num->second.abstractNumId)) return std::nullopt;
    const NumDefinition& definition = num->second;
    const auto open = [this, &numId](std::string id) {
        if (lists.emplace(id, numId).second) listOrder.push_back(id);
        return id;
    };
    if (!definition.levelOverrides.empty() || readingStyles) return open("num" + numId);

    // The instance's own list, unless a run has counted in it already (the instance opened the
    // abstract definition's list, and restarts later): then a list named after it that no
    // instance names.
    const auto openUncounted = [&] {
        std::string id = "num" + numId;
        for (int again = 2; countedLists.contains(id); ++again) {
            const std::string other = numId + "-" + std::to_string(again);
            // A name that another w:num would take, or another list holds, is passed over.
            if (!nums.contains(other) && !lists.contains("num" + other)) id = "num" + other;
        }
        countedLists.insert(id);
        return open(std::move(id));
    };
    level = std::clamp(level, 0, 8);
    std::vector<CountingRun>& runs = countingRuns[definition.abstractNumId];
    // An item of a shallower level ends the restarted runs of deeper items.
    while (!runs.empty() && runs.back().fromLevel > level) runs.pop_back();
    const bool restart = definition.startOverrides[static_cast<std::size_t>(level)] && restartsSpent.insert(numId).second;
    const auto at = static_cast<std::size_t>(level);
    if (runs.empty() || (restart && level == 0)) {
        runs.assign(1, CountingRun{openUncounted(), 0, {}});
    } else if (restart && runs.back().counts[at] > 0) {
        // The list would count this level on from its earlier items.
        CountingRun deeper{openUncounted(), level, {}};
        std::copy_n(runs.back().counts.begin(), at, deeper.counts.begin());
        numbersAbove[deeper.listId].assign(deeper.counts.begin(), deeper.counts.begin() + level);
        runs.push_back(std::move(deeper));
    }
    CountingRun& run = runs.back();
    ++run.counts[at];
    std::fill(run.counts.begin() + level + 1, run.counts.end(), 0);
    return run.listId;
}

std::optional<Json> DocxImporter::listOfStyle(std::string_view style) {
    auto found = styleLists.find(style);
    // The model numbers a paragraph of a style the document does not define as "Normal".
    if (found == styleLists.end()) found = styleLists.find("Normal");
    if (found == styleLists.end() || !found->second) return std::nullopt;
    const StyleList& list = *found->second;
    std::optional<std::string> listId = listIdFor(list.numId, list.level);
    if (!listId || *listId == list.listId) return std::nullopt;
    return Json::object({{"listId", std::move(*listId)}, {"level", list.level}});
}

const Json* DocxImporter::listLevel(const std::string& listId, int level) const {
    const auto list = lists.find(listId);
    if (list == lists.end() || level < 0 || level > 8) return nullptr;
    const NumDefinition& num = nums.at(list->second);
    if (const auto override = num.levelOverrides.find(level); override != num.levelOverrides.end())
        return &override->second;
    const Json::Array& levels = abstractNums.find(num.abstractNumId)->second;
    return static_cast<std::size_t>(level) < levels.size() ? &levels[static_cast<std::size_t>(level)] : nullptr;
}

std::vector<Json> DocxImporter::takeListDefinitions() {
    std::vector<Json> definitions;
    definitions.reserve(listOrder.size());
    for (const std::string& id : listOrder) {
        NumDefinition& num = nums.at(lists.at(id));
        // Every list keeps its own nine levels: the abstract definition's are copied whole, and
        // an override, which belongs to this list alone, moves into its place.
        Json::Array levels = abstractNums.find(num.abstractNumId)->second;
        for (auto& [index, level] : num.levelOverrides) levels[static_cast<std::size_t>(index)] = std::move(level);
        num.levelOverrides.clear();
        if (const auto above = numbersAbove.find(id); above != numbersAbove.end()) writeNumbersAbove(above->second, levels);
        Json array(std::move(levels));
        const Json& firstFormat = array.at(0)["fmt"];
        std::string type = firstFormat.isString() ? firstFormat.stringRef() : std::string("decimal");
        Json definition = Json::emptyObject();
        Json::Object& members = definition.objectMut();
        members.reserve(3);
        members.emplace_back("id", Json(id));
        members.emplace_back("type", Json(std::move(type)));
        members.emplace_back("levels", std::move(array));
        definitions.push_back(std::move(definition));
    }
    lists.clear();
    return definitions;
}

} // namespace nolvar::docx
