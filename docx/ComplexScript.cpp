// Complex-script bold, italic and size. A run marked right to left (w:rtl) or complex script
// (w:cs) is drawn by Word with w:bCs, w:iCs and w:szCs, wherever they come from: the run, its
// character style, its paragraph style or the document defaults. Writers such as LibreOffice
// give an Arabic or Hebrew run, or the Normal style, only those, so reading w:b, w:i and w:sz
// alone would draw the text at the wrong size. Both also draw the letters of complex scripts
// (Arabic, Hebrew, Devanagari, Thai and the others of ComplexLetters.h) with those values in
// a run marked neither way. The model has one bold, italic and size per run: the import
// resolves the complex-script ones at the run, where they differ from the Latin ones, and
// gives a run that is not marked runs of its own for its stretches of complex-script letters.
#include "docx/DocxImporter.h"

#include "docx/ComplexLetters.h"
#include "model/Props.h"

#include <set>
#include <utility>
#include <vector>

namespace nolvar::docx {

using core::Json;

namespace {

// As far up a chain as the character styles are gathered (Styles.cpp).
constexpr int kMaxStyleChain = 100;

template <typename T>
void fill(std::optional<T>& value, const std::optional<T>& under) {
    if (!value) value = under;
}

void fillLatin(ScriptProps& props, const Json& charProps) {
    if (const Json* bold = charProps.find("bold"); bold && !props.bold && bold->isBool()) props.bold = bold->asBool();
    if (const Json* italic = charProps.find("italic"); italic && !props.italic && italic->isBool())
        props.italic = italic->asBool();
    if (const Json* size = charProps.find("size"); size && !props.size && size->isNumber()) props.size = size->asNumber();
}

} // namespace

void ComplexScript::inherit(const ComplexScript& under) {
    fill(rtl, under.rtl);
    fill(cs, under.cs);
    fill(bold, under.bold);
    fill(italic, under.italic);
    fill(size, under.size);
}

void DocxImporter::resolveStyleScripts(const Json& entries, const std::map<std::string, ComplexScript, std::less<>>& own,
                                       const ComplexScript& documentDefaults) {
    std::map<std::string_view, const Json*, std::less<>> byId;
    for (const Json& entry : entries.arrayRef()) byId.insert_or_assign(entry["id"].stringRef(), &entry);
    const Json bottom = model::defaultCharProps();
    for (const auto& [id, entry] : byId) {
        ScriptProps resolved;
        std::set<std::string_view, std::less<>> visited;
        const Json* style = entry;
        for (int depth = 0; style && depth < kMaxStyleChain; ++depth) {
            const std::string& styleId = (*style)["id"].stringRef();
            if (!visited.insert(styleId).second) break;
            fillLatin(resolved, (*style)["char"]);
            if (const auto found = own.find(styleId); found != own.end()) resolved.complex.inherit(found->second);
            const Json& parent = (*style)["basedOn"];
            const auto next = parent.isString() ? byId.find(parent.stringRef()) : byId.end();
            style = next != byId.end() ? next->second : nullptr;
        }
        // Word lays the document defaults under every paragraph style; the model lays its own
        // defaults under every chain.
        if ((*entry)["type"].stringRef() == "paragraph") resolved.complex.inherit(documentDefaults);
        fillLatin(resolved, bottom);
        styleScripts.insert_or_assign(std::string(id), std::move(resolved));
    }
}

std::optional<Json> DocxImporter::resolveComplexScript(RunProps& run) const {
    ComplexScript complex = run.complex;
    if (run.characterStyle)
        if (const auto found = styleScripts.find(*run.characterStyle); found != styleScripts.end())
            complex.inherit(found->second.complex);
    if (paragraphScript) complex.inherit(paragraphScript->complex);
    // Bold and italic of complex script are switches of their own: where nothing up the chain
    // sets w:bCs or w:iCs they are off, whatever w:b and w:i say. The size has no such default:
    // without w:szCs the letters take the Latin one.
    if (!complex.bold) complex.bold = false;
    if (!complex.italic) complex.italic = false;

    // The values the complex-script letters take where they differ from what the run shows:
    // its own value or its character style's (both in its props), else its paragraph style's,
    // else `shownByDefault`.
    std::vector<std::pair<std::string_view, Json>> changes;
    const ScriptProps none;
    const ScriptProps& paragraph = paragraphScript ? *paragraphScript : none;
    const auto settle = [&](std::string_view key, const auto& ownValue, const auto& value, const auto& paragraphValue,
                            const auto& shownByDefault) {
        if (!value) return;
        if (!ownValue) {
            const Json* latin = run.props.find(key);
            if (latin && latin->isBool() && latin->asBool() == *value) return;
            if (latin && latin->isNumber() && latin->asNumber() == *value) return;
            if (!latin && (paragraphScript ? paragraphValue : shownByDefault) == value) return;
        }
        changes.emplace_back(key, Json(*value));
    };
    settle("bold", run.complex.bold, complex.bold, paragraph.bold, std::optional<bool>(false));
    settle("italic", run.complex.italic, complex.italic, paragraph.italic, std::optional<bool>(false));
    settle("size", run.complex.size, complex.size, paragraph.size, std::optional<double>());
    if (changes.empty()) return std::nullopt;

    // A run Word draws as complex script takes the values whole; any other gives them to its
    // complex-script letters only, which the run reader cuts out of its text.
    if (complex.complex()) {
        for (auto& [key, value] : changes) run.props.set(key, std::move(value));
        return std::nullopt;
    }
    Json letters = run.props;
    for (auto& [key, value] : changes) letters.set(key, std::move(value));
    if (letters == run.props) return std::nullopt;
    return letters;
}

void DocxImporter::cutComplexLetters(std::vector<Json>& runs, const Json* complexProps) {
    // From the first run cut in two on: every run, in order.
    std::vector<Json> cut;
    bool cutting = false;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        Json& item = runs[index];
        std::vector<ScriptStretch> stretches;
        if (item["t"].stringRef() == "text") {
            const std::string& text = item["text"].stringRef();
            const bool before = std::exchange(afterComplexLetter, endsAfterComplex(text, afterComplexLetter));
            // A run read inside this one (a ruby's base) has properties of its own and was cut
            // by its own reader.
            if (complexProps && !item.find("char") && (before || mayHoldComplexLetter(text)))
                stretches = scriptStretches(text, before);
        }
        if (stretches.size() == 1 && stretches.front().complex) item.set("char", *complexProps);
        if (stretches.size() > 1 && !cutting) {
            cutting = true;
            cut.reserve(runs.size() + stretches.size());
            for (std::size_t i = 0; i < index; ++i) cut.push_back(std::move(runs[i]));
        }
        if (!cutting) continue;
        if (stretches.size() <= 1) {
            cut.push_back(std::move(item));
            continue;
        }
        const std::string& text = item["text"].stringRef();
        for (const ScriptStretch& stretch : stretches) {
            if (&stretch != &stretches.front()) runItems.add(kRunItemRecordBytes);
            Json piece = Json::object({{"t", "text"}, {"text", text.substr(stretch.begin, stretch.end - stretch.begin)}});
            if (stretch.complex) piece.set("char", *complexProps);
            cut.push_back(std::move(piece));
        }
    }
    if (cutting) runs = std::move(cut);
}

} // namespace nolvar::docx
