// The Office Math reader: an m:oMath or m:oMathPara element of the parser's tree turned into the
// editor's linear math notation ("(1)/(2)", "x^(2)", "∑_(i) x"), and the math AST of the run
// built from it tidied so that it writes back as the same Office Math.
//
// The reader keeps the skeleton (fractions, scripts, radicals, n-ary operators, limits,
// functions, delimiters, arrays) and drops presentation (run styles, delimiter characters,
// accents, bars, boxes, pre-scripts, radical degrees, matrix structure). Names are resolved
// against the namespace declarations of the tree itself, so any prefix bound to the Office Math
// namespace reads the same. Nothing here fails: unknown or malformed markup gives empty text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace juce {
class XmlElement;
}

namespace nolvar::io {
struct XmlNode;
}

namespace nolvar::docx {

// Prefix → namespace URI; "" is the default namespace.
using OmmlScope = std::map<std::string, std::string, std::less<>>;

struct OmmlName {
    std::string_view namespaceUri; // empty when the prefix is bound to nothing; a view into the scope
    std::string localName;
};

// "m" bound to the Office Math namespace and "w" to the WordprocessingML main namespace.
OmmlScope ommlStartScope();
// The start scope extended with the declarations of the node's ancestors, outermost first, so
// that an equation sees the prefixes its document declares (on the root, say) under any name.
OmmlScope ommlScopeAt(const io::XmlNode& node);
// The parent scope with the element's "xmlns" and "xmlns:*" attributes added (later ones win).
OmmlScope extendOmmlScope(const juce::XmlElement& element, const OmmlScope& parent);
// The namespace and local name of a qualified name. An unprefixed attribute, and a prefix the
// scope does not bind, have no namespace; an unprefixed element takes the default namespace.
OmmlName resolveOmmlName(std::string_view qualified, const OmmlScope& scope, bool attribute);

// The equation subtree as a JUCE element (what the readers below walk): attributes in document
// order, a repeated name keeping its first value.
std::unique_ptr<juce::XmlElement> juceElementOf(const io::XmlNode& node);

// The linear text of the element, trimmed; the scope is that of the element's parent.
std::string ommlToLinear(const juce::XmlElement& element, const OmmlScope& outer = ommlStartScope());

// `text` ready to carry a script: trimmed, and put in parentheses unless it is made only of
// letters, digits, ',' and '.' (and the digit-like characters) or already starts with '(' and
// ends with ')'.
std::string wrapScriptBase(std::string_view text);

} // namespace nolvar::docx
