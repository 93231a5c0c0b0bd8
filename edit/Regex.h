// The search's own regular-expression language and its compiled form. A pattern (UTF-32) is
// parsed into a graph of nodes owned by a RegexProgram; RegexMatcher.h runs the graph. Errors are
// values: compileRegex hands back null and an English message that only tests and developers
// see (find shows its own sentence instead).
//
// Nesting of groups and lookarounds is capped (kMaxRegexNesting), so the recursive-descent
// parser stays far from the end of the native stack whatever the pattern.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::edit {

struct RegexFlags {
    bool caseInsensitive = false;
    bool ignoreAccents = false;
    bool wholeWord = false;
};

enum class RegexNodeKind : std::uint8_t {
    Literal = 0,
    AnyChar = 1,
    CharClass = 2,
    TextStart = 3,
    TextEnd = 4,
    WordBoundary = 5,
    NotWordBoundary = 6,
    WholeWordStart = 7,
    WholeWordEnd = 8,
    Group = 9,
    GroupEnd = 10,
    Lookaround = 11,
    BackReference = 12,
    Repeat = 13,
};

enum class ClassItemKind : std::uint8_t {
    Digit = 0,  // \d: 0-9 only
    Word = 1,   // \w: ASCII letters, digits and "_" only
    Space = 2,  // \s
    Letter = 3, // \p{L}
    Number = 4, // \p{N}
    Upper = 5,  // \p{Lu}
    Lower = 6,  // \p{Ll}
};

struct ClassItem {
    ClassItemKind kind = ClassItemKind::Digit;
    bool negated = false;
};

struct ClassRange {
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;

    friend bool operator==(const ClassRange&, const ClassRange&) = default;
};

struct RegexNode {
    explicit RegexNode(RegexNodeKind k) : kind(k) {}

    RegexNodeKind kind;
    std::uint32_t codePoint = 0;        // Literal
    std::vector<ClassRange> ranges;     // CharClass, inclusive
    std::vector<ClassItem> items;       // CharClass
    bool negated = false;               // CharClass "[^...]"
    int groupIndex = -1;                // Group: -1 when it does not capture
    std::vector<RegexNode*> alternatives; // Group: the first node of each alternative
    RegexNode* group = nullptr;         // GroupEnd: the group it closes
    bool ahead = true;                  // Lookaround: false for (?<= (?<!
    bool negative = false;              // Lookaround: true for (?! (?<!
    RegexNode* body = nullptr;          // Repeat: the atom; Lookaround: its group
    int min = 0;                        // Repeat
    int max = -1;                       // Repeat: -1 unbounded
    bool greedy = true;                 // Repeat
    int backrefIndex = 0;               // BackReference: 1-based group number
    RegexNode* next = nullptr;          // the following node of the same sequence

    // Filled once the program's flags are known (RegexProgram::prepare): a Literal's folded
    // code point; a CharClass's ranges sorted and merged for binary search; and, without case,
    // the folds of every code point of its small ranges, merged the same way, so matching never
    // walks a range.
    std::uint32_t foldedCodePoint = 0;
    std::vector<ClassRange> sortedRanges;
    std::vector<ClassRange> foldedSmallRanges;
};

// Ranges at most this wide (hi - lo) also match, without case, by the folds of their members.
inline constexpr std::uint32_t kFoldedRangeSpan = 512;

// Deeper nesting of groups and lookarounds fails to compile.
inline constexpr int kMaxRegexNesting = 1000;

struct RegexProgram {
    std::vector<std::unique_ptr<RegexNode>> nodes; // every node, in creation order
    RegexNode* root = nullptr;
    int groupCount = 0;
    bool caseInsensitive = false;
    bool ignoreAccents = false;
    bool wholeWord = false;
    // The literal every match begins with, when there is one (set by prepare): a search skips
    // the places where it cannot match, testing ASCII through the table.
    const RegexNode* leadingLiteral = nullptr;
    std::array<bool, 128> leadingAscii{};
    // The unbounded repeat of one character every match begins with, as in "[a-z ]+zeta", when
    // nothing after it depends on where the match began (no back-reference): once a start has
    // failed, every later start inside the run it covered tries only places already tried and
    // fails too, so a search goes on after the run (set by prepare).
    const RegexNode* leadingRun = nullptr;

    RegexNode* newNode(RegexNodeKind kind);
    // A non-capturing group around WholeWordStart, `oldRoot`, WholeWordEnd; returns it.
    RegexNode* wrapWholeWord(RegexNode* oldRoot);
    // Computes the folded data of every node for the program's flags; compileRegex and
    // compileLiteral call it last.
    void prepare();

    // Accent folding (Latin-1) when ignoreAccents, then case folding when caseInsensitive.
    std::uint32_t foldCase(std::uint32_t c) const noexcept;
    bool charsEqual(std::uint32_t a, std::uint32_t b) const noexcept;
    bool classMatches(const RegexNode& node, std::uint32_t c) const noexcept;
};

// Membership without any folding: a range holds c, or an item's test differs from its negation.
bool classContains(const RegexNode& node, std::uint32_t c) noexcept;

// Null on failure, with the parser's first error in `error`.
std::unique_ptr<RegexProgram> compileRegex(std::u32string_view pattern, RegexFlags flags, std::string& error);

// Every code point literal; never fails.
std::unique_ptr<RegexProgram> compileLiteral(std::u32string_view text, RegexFlags flags);

} // namespace nolvar::edit
