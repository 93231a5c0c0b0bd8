// A document formats most of its runs with a handful of w:rPr: a word cut into runs by revision
// marks, or text that alternates two faces, repeats the same few hundred bytes of markup over
// hundreds of thousands of runs. Each distinct one is read and resolved once, and its runs take
// copies of what it gave.
//
// What the reading depends on beside the markup is fixed once the styles and the theme are read
// (the character styles, the style map, the theme's fonts and colours), except the paragraph's
// style, which the complex-script values fall back to: it is part of the key. The warnings a
// w:rPr gives are listed once per import, so a run that finds its w:rPr here has nothing left to
// add.
#include "docx/DocxImporter.h"

#include <cstdint>
#include <utility>

namespace nolvar::docx {

namespace {

// Past this many distinct keys the memo starts afresh: a document whose every run is formatted
// apart holds no more than this beside its records.
constexpr std::size_t kMemoEntries = 4096;

// Each piece with its length before it, so that no two different lists of pieces make one key.
void appendPiece(std::string& key, std::string_view piece) {
    const auto size = static_cast<std::uint32_t>(piece.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(piece);
}

} // namespace

// Everything readRunProperties reads of a w:rPr: its element children, each with its namespace,
// its name and its attributes (namespace, name as written, value). Text between them and what
// they hold are not read.
void appendRunPropsMarkup(std::string& key, const io::XmlNode& rPr) {
    for (const io::XmlNode* child : rPr.elements()) {
        appendPiece(key, child->namespaceUri());
        appendPiece(key, child->qualifiedName());
        for (const io::XmlAttribute& attribute : child->attributes) {
            appendPiece(key, attribute.namespaceUri());
            appendPiece(key, attribute.qualifiedName());
            appendPiece(key, attribute.value);
        }
        appendPiece(key, {}); // the end of the child's attributes
    }
}

const ResolvedRunProps& DocxImporter::resolvedRunProperties(const io::XmlNode& rPr) {
    runPropsKey.clear();
    const auto script = reinterpret_cast<std::uintptr_t>(paragraphScript);
    runPropsKey.append(reinterpret_cast<const char*>(&script), sizeof script);
    appendRunPropsMarkup(runPropsKey, rPr);
    if (const auto found = runPropsMemo.find(std::string_view(runPropsKey)); found != runPropsMemo.end())
        return found->second;

    RunProps run = readRunProperties(rPr, true);
    ResolvedRunProps resolved;
    resolved.complexProps = resolveComplexScript(run);
    resolved.props = std::move(run.props);
    resolved.hidden = run.hidden;
    if (runPropsMemo.size() >= kMemoEntries) runPropsMemo.clear();
    return runPropsMemo.emplace(runPropsKey, std::move(resolved)).first->second;
}

} // namespace nolvar::docx
