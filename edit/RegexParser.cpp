// compileRegex: a recursive-descent parser from a UTF-32 pattern to the node graph. Only the
// first error is kept, and every loop stops once there is one, so the error reported is the
// first in reading order. Group nesting is counted and capped, which bounds the recursion.
#include <map>
#include <optional>
#include <variant>

#include "core/Unicode.h"
#include "edit/Regex.h"

namespace nolvar::edit {
namespace {

// Largest count a {m,n} quantifier can hold: a bigger number is clamped to it, not refused. It is
// low enough that ten times it plus one more digit still fits an int.
constexpr int kQuantifierCeiling = 1000000;

bool isHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The caller must have checked `c` with isHexDigit: whatever is not a digit or a lowercase letter
// is taken for 'A' to 'F'.
std::uint32_t hexValue(char32_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Nullopt is no error here: it tells parseEscape and parseClassAtom to go on to the other escapes.
// The second field is the negation, so "\D" is the Digit item with true.
std::optional<ClassItem> classEscapeItem(char32_t c)
{
    switch (c) {
    case 'd': return ClassItem{ClassItemKind::Digit, false};
    case 'D': return ClassItem{ClassItemKind::Digit, true};
    case 'w': return ClassItem{ClassItemKind::Word, false};
    case 'W': return ClassItem{ClassItemKind::Word, true};
    case 's': return ClassItem{ClassItemKind::Space, false};
    case 'S': return ClassItem{ClassItemKind::Space, true};
    default: return std::nullopt;
    }
}

// Names are compared exactly, case included, and several share one kind: "N", "Number" and "Nd"
// all give Number. An unlisted or empty name gives nullopt, which parsePropertyName turns into an
// error.
std::optional<ClassItemKind> propertyKind(std::u32string_view name)
{
    static const std::pair<std::u32string_view, ClassItemKind> names[] = {
        {U"L", ClassItemKind::Letter},  {U"Letter", ClassItemKind::Letter},
        {U"Alphabetic", ClassItemKind::Letter}, {U"N", ClassItemKind::Number},
        {U"Number", ClassItemKind::Number}, {U"Nd", ClassItemKind::Number},
        {U"Lu", ClassItemKind::Upper},  {U"Uppercase_Letter", ClassItemKind::Upper},
        {U"Uppercase", ClassItemKind::Upper}, {U"Ll", ClassItemKind::Lower},
        {U"Lowercase_Letter", ClassItemKind::Lower}, {U"Lowercase", ClassItemKind::Lower},
    };
    for (const auto& [n, kind] : names)
        if (n == name) return kind;
    return std::nullopt;
}

// A class member: one code point or a class item.
using ClassAtom = std::variant<std::uint32_t, ClassItem>;

// Parses one pattern with a single cursor, `position_`. It keeps a view of the pattern and a
// reference to the program, so both must outlive it. A parse method that returns a null node has
// always raised an error first.
class RegexParser {
public:
    RegexParser(std::u32string_view pattern, RegexProgram& program) : pattern_(pattern), program_(program) {}

    std::string error;

    // The root group, filled; the caller checks `error`.
    RegexNode* parseRoot()
    {
        RegexNode* root = program_.newNode(RegexNodeKind::Group);
        parseAlternation(root);
        // parseAlternation consumes each '|' and otherwise stops only at the end, at a ')' or on
        // an error. With no error, anything left must be a ')' that no group opened, as in "a)b".
        if (error.empty() && !atEnd()) raise("Unmatched ')'");
        return root;
    }

private:
    std::u32string_view pattern_;
    RegexProgram& program_;
    // Index of the next code point to read. It never passes the pattern's size, which startsWith
    // needs because substr throws beyond it.
    std::size_t position_ = 0;
    // Groups and lookarounds now open; the root is not counted. Error paths may leave it raised,
    // since parsing ends there.
    int depth_ = 0;
    // Name to group number counted from 1, which leaves 0 free for a name not found.
    std::map<std::u32string, int> groupNames_;

    bool atEnd() const { return position_ >= pattern_.size(); }
    // Past the end this returns a value above every Unicode code point, so a comparison with a
    // syntax character simply fails and most callers need no end check of their own.
    char32_t peek(std::size_t ahead = 0) const
    {
        return position_ + ahead < pattern_.size() ? pattern_[position_ + ahead] : char32_t(0xFFFFFFFF);
    }
    bool startsWith(std::u32string_view text) const { return pattern_.substr(position_).starts_with(text); }

    // Returns null so that a parse method can raise and leave in one statement. Later messages are
    // dropped.
    RegexNode* raise(std::string_view message)
    {
        if (error.empty()) error = message;
        return nullptr;
    }

    RegexNode* literal(std::uint32_t c)
    {
        RegexNode* node = program_.newNode(RegexNodeKind::Literal);
        node->codePoint = c;
        return node;
    }

    // Adds one entry per alternative, empty ones too: "a||b" gives three, the middle one being
    // just a GroupEnd. A group therefore has at least one alternative, and the matcher fails a
    // group that has none.
    void parseAlternation(RegexNode* group)
    {
        group->alternatives.push_back(parseSequence(group));
        while (error.empty() && peek() == '|') {
            ++position_;
            group->alternatives.push_back(parseSequence(group));
        }
    }

    // Chains the terms through `next` and closes the chain with a GroupEnd of its own: "ab"
    // becomes a, b, GroupEnd. The '|' or ')' that stopped it is left for the caller.
    RegexNode* parseSequence(RegexNode* group)
    {
        RegexNode* first = nullptr;
        RegexNode* last = nullptr;
        while (error.empty() && !atEnd() && peek() != '|' && peek() != ')') {
            RegexNode* term = parseTerm();
            // A null term means an error was raised, so the loop condition ends the loop on the
            // next test.
            if (!term) continue;
            if (last) last->next = term;
            else first = term;
            last = term;
        }
        RegexNode* close = program_.newNode(RegexNodeKind::GroupEnd);
        // The matcher reads the capture index through this link when it reaches the end of an
        // alternative. What follows the group is not linked here; the matcher keeps it in a Then
        // frame.
        close->group = group;
        if (last) last->next = close;
        return first ? first : close;
    }

    // Enters one level of group nesting; false (with the error raised) past the cap.
    bool enterGroup()
    {
        // Counts before testing, so exactly kMaxRegexNesting open levels are accepted. Each caller
        // lowers `depth_` again once its body is parsed.
        if (++depth_ > kMaxRegexNesting) {
            raise("Pattern nested too deeply");
            return false;
        }
        return true;
    }

    RegexNode* parseTerm()
    {
        const char32_t c = peek();
        // Anchors, word boundaries and lookarounds return before parseQuantifier is reached, so
        // they cannot be repeated: in "^*" the '*' starts a new term and raises "Nothing to
        // repeat".
        if (c == '^' || c == '$') {
            ++position_;
            return program_.newNode(c == '^' ? RegexNodeKind::TextStart : RegexNodeKind::TextEnd);
        }
        if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
            const bool boundary = peek(1) == 'b';
            position_ += 2;
            return program_.newNode(boundary ? RegexNodeKind::WordBoundary : RegexNodeKind::NotWordBoundary);
        }
        // These must be tried before parseAtom, because parseGroup takes "(?<" as the start of a
        // group name and would read "(?<=a)" as a name with no '>'.
        for (std::u32string_view opener : {U"(?=", U"(?!", U"(?<=", U"(?<!"}) {
            if (startsWith(opener)) return parseLookaround(opener);
        }
        RegexNode* atom = parseAtom();
        if (!atom || !error.empty()) return atom;
        return parseQuantifier(atom);
    }

    RegexNode* parseLookaround(std::u32string_view opener)
    {
        position_ += opener.size();
        if (!enterGroup()) return nullptr;
        RegexNode* node = program_.newNode(RegexNodeKind::Lookaround);
        // Both lookahead openers are three characters long, both lookbehind openers four.
        node->ahead = opener.size() == 3;
        node->negative = opener.back() == '!';
        // The body is a group without a capture, so alternatives work inside it. Nothing sets its
        // `next`: when the body ends, the matcher falls back to the frame that settles the
        // assertion.
        node->body = program_.newNode(RegexNodeKind::Group);
        parseAlternation(node->body);
        --depth_;
        if (!error.empty()) return nullptr;
        if (peek() != ')') return raise("Unterminated group");
        ++position_;
        return node;
    }

    // '|' and ')' never arrive here because parseSequence stops at them. ']', '{' and '}' have no
    // case of their own and become literals.
    RegexNode* parseAtom()
    {
        const char32_t c = peek();
        switch (c) {
        case '(': return parseGroup();
        case '*': case '+': case '?': return raise("Nothing to repeat");
        case '.': ++position_; return program_.newNode(RegexNodeKind::AnyChar);
        case '[': return parseClass();
        case '\\': return parseEscape();
        default: ++position_; return literal(c);
        }
    }

    RegexNode* parseGroup()
    {
        ++position_; // "("
        int groupIndex = -1;
        if (peek() == '?') {
            if (peek(1) == ':') {
                position_ += 2;
            } else if (peek(1) == '<') {
                position_ += 2;
                const std::size_t nameStart = position_;
                while (!atEnd() && peek() != '>') ++position_;
                // Only a missing '>' or an empty name is refused; the characters of the name are
                // not checked.
                if (atEnd() || position_ == nameStart) return raise("Invalid capture group name");
                const std::u32string name(pattern_.substr(nameStart, position_ - nameStart));
                ++position_; // ">"
                // The number is taken at the opening parenthesis, before the body is parsed, so
                // groups count in the order they open: in "(a(b))" the outer one is 0 and the
                // inner one 1. Back-references count from 1, so "\2" means the inner one.
                groupIndex = program_.groupCount++;
                // A repeated name replaces the earlier entry, so a later "\k<name>" means the
                // latest group of that name. Storing it before the body is parsed lets the body
                // refer to its own group.
                groupNames_[name] = groupIndex + 1;
            } else {
                return raise("Invalid group");
            }
        } else {
            groupIndex = program_.groupCount++;
        }
        if (!enterGroup()) return nullptr;
        RegexNode* group = program_.newNode(RegexNodeKind::Group);
        group->groupIndex = groupIndex;
        parseAlternation(group);
        --depth_;
        if (!error.empty()) return nullptr;
        if (peek() != ')') return raise("Unterminated group");
        ++position_;
        return group;
    }

    // Reads a decimal number at the position; nullopt (position unchanged) when there is no digit.
    std::optional<int> readNumber()
    {
        if (atEnd() || peek() < '0' || peek() > '9') return std::nullopt;
        int value = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            // Clamping at every digit keeps the product from overflowing: for "12345678", the
            // seventh digit gives 1234567, cut to 1000000, and the eighth gives 10000008, cut
            // again.
            value = std::min(kQuantifierCeiling, value * 10 + int(peek() - '0'));
            ++position_;
        }
        return value;
    }

    // Returns the atom itself when no quantifier follows, else a Repeat around it. A `max` of -1
    // means no upper bound. One quantifier is read per atom, so the second '*' of "a**" raises
    // "Nothing to repeat".
    RegexNode* parseQuantifier(RegexNode* atom)
    {
        int min = 0;
        int max = -1;
        const char32_t c = peek();
        if (c == '*') {
            ++position_;
        } else if (c == '+') {
            min = 1;
            ++position_;
        } else if (c == '?') {
            max = 1;
            ++position_;
        } else if (c == '{') {
            const std::size_t start = position_;
            ++position_;
            // "{3}" gives 3 and 3, "{3,}" gives 3 and -1, "{3,5}" gives 3 and 5. The first number
            // is required, so "{,5}" is plain text.
            const std::optional<int> m = readNumber();
            bool ok = m.has_value();
            if (ok) {
                min = *m;
                max = *m;
                if (peek() == ',') {
                    ++position_;
                    max = -1;
                    if (const std::optional<int> n = readNumber()) max = *n;
                }
                ok = peek() == '}';
            }
            if (!ok) {
                position_ = start; // the "{" is read again as a literal
                return atom;
            }
            ++position_;
            // An open upper bound must be left out of this test, or "{3,}" would fail because -1
            // is less than 3.
            if (max != -1 && max < min) return raise("Numbers out of order in quantifier");
        } else {
            return atom;
        }
        RegexNode* repeat = program_.newNode(RegexNodeKind::Repeat);
        // parseSequence links only the Repeat into the chain, so the atom gets no `next` and the
        // matcher returns to the repeat after each iteration.
        repeat->body = atom;
        repeat->min = min;
        repeat->max = max;
        if (peek() == '?') {
            repeat->greedy = false;
            ++position_;
        }
        return repeat;
    }

    // Lets an escape such as "\d" outside brackets share the CharClass path, which also makes it a
    // single-character body for the matcher's fast repeat.
    RegexNode* classNode(ClassItem item)
    {
        RegexNode* node = program_.newNode(RegexNodeKind::CharClass);
        node->items.push_back(item);
        return node;
    }

    // After "\p" or "\P": "{name}".
    std::optional<ClassItem> parsePropertyName(bool negated)
    {
        // The braces are required: "\pL" is an error, not a short form.
        if (peek() != '{') {
            raise("Invalid property name");
            return std::nullopt;
        }
        ++position_;
        const std::size_t start = position_;
        while (!atEnd() && peek() != '}') ++position_;
        if (atEnd()) {
            raise("Invalid property name");
            return std::nullopt;
        }
        const auto kind = propertyKind(pattern_.substr(start, position_ - start));
        ++position_;
        if (!kind) {
            raise("Invalid property name");
            return std::nullopt;
        }
        return ClassItem{*kind, negated};
    }

    // The escapes that stand for one code point, the same in and out of a class. The position
    // is just after the code point `c` that followed the backslash. Nullopt after an error.
    std::optional<std::uint32_t> codePointEscape(char32_t c)
    {
        switch (c) {
        // Takes no further digits, so "\012" is a NUL followed by the text "12".
        case '0': return 0x0000;
        case 'f': return 0x000C;
        case 'n': return 0x000A;
        case 'r': return 0x000D;
        case 't': return 0x0009;
        case 'v': return 0x000B;
        case 'c':
            // Keeping the low five bits gives upper and lower case the same control code: 'J'
            // (0x4A) and 'j' (0x6A) both give 10. Without a letter the escape is a plain 'c' and
            // nothing more is consumed.
            if (isAsciiLetter(peek())) return std::uint32_t(pattern_[position_++]) & 31;
            return 'c';
        case 'x':
            // Both digits are needed: "\x41" is 4 * 16 + 1 = 65, while "\x4" is a literal 'x'
            // followed by '4'.
            if (isHexDigit(peek()) && isHexDigit(peek(1))) {
                const std::uint32_t value = hexValue(peek()) * 16 + hexValue(peek(1));
                position_ += 2;
                return value;
            }
            return 'x';
        case 'u': return unicodeEscape();
        // Any other character stands for itself, which is how "\." becomes a literal dot.
        default: return c;
        }
    }

    // Four hex digits after the position, or nullopt (position unchanged).
    std::optional<std::uint32_t> fourHex(std::size_t at) const
    {
        // Works from an index instead of the cursor, so unicodeEscape can look at a second escape
        // before deciding to consume it.
        if (at + 4 > pattern_.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            if (!isHexDigit(pattern_[i])) return std::nullopt;
            value = value * 16 + hexValue(pattern_[i]);
        }
        return value;
    }

    std::optional<std::uint32_t> unicodeEscape()
    {
        if (peek() == '{') {
            ++position_;
            std::uint32_t value = 0;
            bool digits = false;
            while (isHexDigit(peek())) {
                // Saturates one above the last code point, so a long run of digits cannot wrap
                // around to a valid value, and leading zeros do no harm.
                value = std::min<std::uint32_t>(0x110000, value * 16 + hexValue(peek()));
                digits = true;
                ++position_;
            }
            if (!digits || peek() != '}' || value > 0x10FFFF) {
                raise("Invalid Unicode escape");
                return std::nullopt;
            }
            ++position_;
            return value;
        }
        const std::optional<std::uint32_t> value = fourHex(position_);
        if (!value) return 'u';
        position_ += 4;
        if (core::isHighSurrogate(*value) && peek() == '\\' && peek(1) == 'u') {
            const std::optional<std::uint32_t> low = fourHex(position_ + 2);
            if (low && core::isLowSurrogate(*low)) {
                position_ += 6;
                return core::joinSurrogates(*value, *low);
            }
        }
        return value;
    }

    // codePointEscape has to come last because it accepts any character; tried earlier, it would
    // turn "\d" or "\1" into literals.
    RegexNode* parseEscape()
    {
        ++position_; // the backslash
        if (atEnd()) return raise("\\ at end of pattern");
        const char32_t c = pattern_[position_++];
        if (const auto item = classEscapeItem(c)) return classNode(*item);
        if (c == 'p' || c == 'P') {
            const auto item = parsePropertyName(c == 'P');
            return item ? classNode(*item) : nullptr;
        }
        if (c >= '1' && c <= '9') {
            // Reading stops once the number reaches 100, so at most three digits are taken:
            // "\1234" is a reference to 123 followed by a literal '4'. Whether the group exists is
            // not checked; the matcher lets a reference beyond the last group match nothing and go
            // on.
            int number = int(c - '0');
            while (number < 100 && peek() >= '0' && peek() <= '9') number = number * 10 + int(pattern_[position_++] - '0');
            RegexNode* node = program_.newNode(RegexNodeKind::BackReference);
            node->backrefIndex = number;
            return node;
        }
        if (c == 'k' && peek() == '<') {
            ++position_;
            const std::size_t start = position_;
            while (!atEnd() && peek() != '>') ++position_;
            if (atEnd()) return raise("Invalid named reference");
            const std::u32string name(pattern_.substr(start, position_ - start));
            ++position_;
            RegexNode* node = program_.newNode(RegexNodeKind::BackReference);
            const auto found = groupNames_.find(name);
            // Only names already read are in the map, so an unknown name, or one whose group comes
            // later, gets 0. The matcher treats that as an empty match, not a failure.
            node->backrefIndex = found == groupNames_.end() ? 0 : found->second;
            return node;
        }
        const auto value = codePointEscape(c);
        return value ? literal(*value) : nullptr;
    }

    // One member of a class; nullopt after an error.
    std::optional<ClassAtom> parseClassAtom()
    {
        // The caller must make sure a code point is left. '[' and '-' get no special treatment
        // here; parseClass decides when a '-' forms a range.
        const char32_t c = pattern_[position_++];
        if (c != '\\') return ClassAtom(std::uint32_t(c));
        if (atEnd()) {
            raise("\\ at end of pattern");
            return std::nullopt;
        }
        const char32_t e = pattern_[position_++];
        if (const auto item = classEscapeItem(e)) return ClassAtom(*item);
        if (e == 'p' || e == 'P') {
            const auto item = parsePropertyName(e == 'P');
            if (!item) return std::nullopt;
            return ClassAtom(*item);
        }
        // Inside a class "\b" is a backspace; the word boundary exists only outside, in parseTerm.
        if (e == 'b') return ClassAtom(std::uint32_t(0x0008));
        const auto value = codePointEscape(e);
        if (!value) return std::nullopt;
        return ClassAtom(*value);
    }

    // A single code point is stored as a range of length one, so `ranges` holds every plain
    // member.
    static void addAtom(RegexNode* node, const ClassAtom& atom)
    {
        if (const auto* c = std::get_if<std::uint32_t>(&atom)) node->ranges.push_back({*c, *c});
        else node->items.push_back(std::get<ClassItem>(atom));
    }

    RegexNode* parseClass()
    {
        ++position_; // "["
        RegexNode* node = program_.newNode(RegexNodeKind::CharClass);
        if (peek() == '^') {
            node->negated = true;
            ++position_;
        }
        while (true) {
            if (atEnd()) return raise("Unterminated character class");
            // Tested before any member is read, so "[]" is a complete class without members, and a
            // literal ']' must be escaped.
            if (peek() == ']') {
                ++position_;
                return node;
            }
            const std::optional<ClassAtom> atom = parseClassAtom();
            if (!atom) return nullptr;
            const auto* lo = std::get_if<std::uint32_t>(&*atom);
            // The '-' starts a range only after a plain code point and with a member behind it. In
            // "[\d-z]" and "[a-]" the left side is added alone, and the '-' is read next as an
            // ordinary member.
            if (!lo || peek() != '-' || position_ + 1 >= pattern_.size() || peek(1) == ']') {
                addAtom(node, *atom);
                continue;
            }
            ++position_; // "-"
            const std::optional<ClassAtom> upper = parseClassAtom();
            if (!upper) return nullptr;
            if (const auto* hi = std::get_if<std::uint32_t>(&*upper)) {
                // The ends are compared after escapes are decoded, so "[\x41-Z]" is the range 0x41
                // to 0x5A. Equal ends are accepted.
                if (*lo > *hi) return raise("Range out of order in character class");
                node->ranges.push_back({*lo, *hi});
            } else {
                // A class item cannot end a range, so "[a-\d]" becomes three members: 'a', '-' and
                // the digits.
                node->ranges.push_back({*lo, *lo});
                node->ranges.push_back({'-', '-'});
                addAtom(node, *upper);
            }
        }
    }
};

} // namespace

// Returns null and fills `error` on failure. On success `error` is left as it was, so callers
// should test the pointer, not the string.
std::unique_ptr<RegexProgram> compileRegex(std::u32string_view pattern, RegexFlags flags, std::string& error)
{
    auto program = std::make_unique<RegexProgram>();
    program->caseInsensitive = flags.caseInsensitive;
    program->ignoreAccents = flags.ignoreAccents;
    program->wholeWord = flags.wholeWord;
    RegexParser parser(pattern, *program);
    RegexNode* root = parser.parseRoot();
    // Must come before the root is used: after an error parseRoot still returns a node, but its
    // graph is incomplete.
    if (!parser.error.empty()) {
        error = parser.error;
        return nullptr;
    }
    program->root = flags.wholeWord ? program->wrapWholeWord(root) : root;
    // Runs once the flags and the final root, wrapped or not, are in place.
    program->prepare();
    return program;
}

} // namespace nolvar::edit
