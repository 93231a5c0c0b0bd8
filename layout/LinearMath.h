// The linear math notation: a one-line text such as x^2 + sqrt(a/b) or sum_(i=1)^n i, cut into
// tokens and parsed into the math AST, a Json tree of objects whose first member "t" names the
// node ("seq", "group", "frac", "sup", "sub", "sqrt", "num", "sym", "func", "op").
//
// Parsing never fails: unknown characters become "op" items, missing operands become an empty
// "op" (after "^" or "_") or the denominator 1 (after "/"), unbalanced parentheses are allowed.
// The tree is bounded: at most 100 nested groups and square roots, at most 4096 items a
// sequence, and a "^", "_" or "/" link is taken only while the open groups plus the height of
// the node it extends stay below 100, so every reader may recurse over it and the document
// reader (512 levels) can open what is saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"

namespace nolvar::layout {

enum class MathTokenKind : std::int32_t {
    Number = 0,
    Identifier = 1,
    Operator = 2,
    OpenParen = 3,
    CloseParen = 4,
    Caret = 5,
    Underscore = 6,
    Slash = 7,
};

struct MathToken {
    MathTokenKind kind = MathTokenKind::Operator;
    std::u16string text;
};

// The space units of the notation: U+0009..U+000D, U+0020, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
bool isMathSpace(char16_t unit);
// A-Z, a-z and the Spanish letters Á É Í Ñ Ó Ú á é í ñ ó ú.
bool isMathLetter(char16_t unit);

std::vector<MathToken> tokenizeLinear(std::u16string_view text);

// The AST of a UTF-8 source (malformed bytes read as U+FFFD); always a "seq" object.
core::Json parseLinearMath(std::string_view source);

// Tidies an AST in place, bottom-up, into what it shows: the five big operators ∑ ∏ ∫ ⋂ ⋃
// written as characters become upright "sym" nodes, and the group that the notation needs
// around a script, a numerator or a denominator becomes its single item or a "seq", so its
// parentheses are not drawn (x^(2) shows x², (1)/(2) a bare fraction). Parentheses elsewhere
// stay a group.
void simplifyMathAst(core::Json& ast);
void simplifyMathGroup(core::Json* node);

// {"t": type, "text": text}.
core::Json makeAstNode(std::string_view type, std::string_view text);

// Deepest nesting the parser lets groups, roots and chains reach.
inline constexpr int kMathDepthLimit = 100;
// Most items one sequence holds.
inline constexpr int kMathSequenceLimit = 4096;

} // namespace nolvar::layout
