// Complex-script bold, italic and size. A run marked right to left (w:rtl) or complex script
// (w:cs) is drawn by Word with w:bCs, w:iCs and w:szCs, wherever they come from: the run, its
// character style, its paragraph style or the document defaults. Writers such as LibreOffice
// give an Arabic or Hebrew run, or the Normal style, only those, so reading w:b, w:i and w:sz
// alone would draw the text at the wrong size. The model has one bold, italic and size per run:
// the import resolves the complex-script ones at the run, where they differ from the Latin ones.
#include "docx/DocxImporter.h"

#include "model/Props.h"

#include <set>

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

void DocxImporter::resolveComplexScript(RunProps& run) const {
    ComplexScript complex = run.complex;
    if (run.characterStyle)
        if (const auto found = styleScripts.find(*run.characterStyle); found != styleScripts.end())
            complex.inherit(found->second.complex);
    if (paragraphScript) complex.inherit(paragraphScript->complex);
    if (!complex.complex()) return;

    // The run's Latin value: its own or its character style's (both in its props), else its
    // paragraph style's.
    const auto settle = [&](std::string_view key, const auto& ownValue, const auto& value, const auto& paragraphValue) {
        if (!value) return;
        if (!ownValue) {
            const Json* latin = run.props.find(key);
            if (latin && latin->isBool() && latin->asBool() == *value) return;
            if (latin && latin->isNumber() && latin->asNumber() == *value) return;
            if (!latin && paragraphScript && paragraphValue == value) return;
        }
        run.props.set(key, *value);
    };
    const ScriptProps none;
    const ScriptProps& paragraph = paragraphScript ? *paragraphScript : none;
    settle("bold", run.complex.bold, complex.bold, paragraph.bold);
    settle("italic", run.complex.italic, complex.italic, paragraph.italic);
    settle("size", run.complex.size, complex.size, paragraph.size);
}

} // namespace nolvar::docx
