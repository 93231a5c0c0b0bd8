// The compiled program's own operations: building nodes, the whole-word wrapper, literal
// programs, and the character tests that matching runs for every code point it reads.
#include <algorithm>

#include "core/Unicode.h"
#include "edit/CaseFolding.h"
#include "edit/Regex.h"

namespace nolvar::edit {
namespace {

bool isSpace(std::uint32_t c)
{
    if (c >= 0x09 && c <= 0x0D) return true;
    switch (c) {
    case 0x20: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Digit and Word cover ASCII only, while Letter, Number, Upper and Lower ask core's Unicode
// functions. An item's own negation is not applied here but in classContains.
bool itemTest(ClassItemKind kind, std::uint32_t c)
{
    switch (kind) {
    case ClassItemKind::Digit: return c >= '0' && c <= '9';
    case ClassItemKind::Word:
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    case ClassItemKind::Space: return isSpace(c);
    case ClassItemKind::Letter: return core::isUnicodeLetter(c);
    case ClassItemKind::Number: return core::isUnicodeLetterOrDigit(c) && !core::isUnicodeLetter(c);
    // A letter that has no other case is neither Upper nor Lower.
    case ClassItemKind::Upper: return core::isUnicodeLetter(c) && core::toLowerUnit(c) != c;
    case ClassItemKind::Lower: return core::isUnicodeLetter(c) && core::toUpperUnit(c) != c;
    }
    return false;
}

// Sorted, disjoint, non-adjacent ranges holding exactly the code points of the given ones.
std::vector<ClassRange> mergeRanges(std::vector<ClassRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const ClassRange& a, const ClassRange& b) { return a.lo < b.lo; });
    std::vector<ClassRange> merged;
    for (const ClassRange& r : ranges) {
        // The sum is taken in 64 bits so that a hi of 0xFFFFFFFF cannot wrap to 0. Adjacent ranges
        // join too: 0x61-0x63 and 0x64-0x66 become 0x61-0x66, since 0x64 <= 0x63 + 1.
        if (!merged.empty() && r.lo <= std::uint64_t(merged.back().hi) + 1)
            merged.back().hi = std::max(merged.back().hi, r.hi);
        else
            merged.push_back(r);
    }
    return merged;
}

// Needs the form mergeRanges gives: with disjoint ranges, only the last one starting at or before
// c can hold it. Given 0x30-0x39 and 0x61-0x7A, c = 0x41 picks the first, whose hi is too low.
bool sortedRangesHold(const std::vector<ClassRange>& ranges, std::uint32_t c)
{
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                     [](std::uint32_t v, const ClassRange& r) { return v < r.lo; });
    return it != ranges.begin() && std::prev(it)->hi >= c;
}

bool rangesHold(const RegexNode& node, std::uint32_t c)
{
    if (!node.sortedRanges.empty()) return sortedRangesHold(node.sortedRanges, c);
    for (const ClassRange& r : node.ranges)
        if (r.lo <= c && c <= r.hi) return true;
    return false;
}

// The literal every match must begin with, looking through single-alternative groups and
// zero-width assertions; null when there is none.
const RegexNode* findLeadingLiteral(const RegexNode* node)
{
    // The walk gives up after 64 steps and returns null. In a whole-word program it passes the
    // wrapper, WholeWordStart and the old root before it reaches a literal.
    for (int guard = 0; node && guard < 64; ++guard) {
        switch (node->kind) {
        case RegexNodeKind::Group:
            if (node->alternatives.size() != 1) return nullptr;
            node = node->alternatives.front();
            break;
        case RegexNodeKind::TextStart:
        case RegexNodeKind::WordBoundary:
        case RegexNodeKind::NotWordBoundary:
        case RegexNodeKind::WholeWordStart:
            node = node->next;
            break;
        case RegexNodeKind::Literal: return node;
        case RegexNodeKind::Repeat:
            // A repeat that may run zero times promises nothing: a+ yields the literal a, a*
            // yields null.
            return node->min >= 1 && node->body->kind == RegexNodeKind::Literal ? node->body : nullptr;
        default: return nullptr;
        }
    }
    return nullptr;
}

} // namespace

// The raw pointer stays good while nodes grows, because each node has its own allocation.
RegexNode* RegexProgram::newNode(RegexNodeKind kind)
{
    nodes.push_back(std::make_unique<RegexNode>(kind));
    return nodes.back().get();
}

// Overwrites oldRoot->next, so oldRoot must be the complete root. The caller stores the returned
// wrapper as root before prepare runs, or the leading shortcuts would be worked out from the old
// root.
RegexNode* RegexProgram::wrapWholeWord(RegexNode* oldRoot)
{
    RegexNode* wrapper = newNode(RegexNodeKind::Group);
    RegexNode* start = newNode(RegexNodeKind::WholeWordStart);
    RegexNode* end = newNode(RegexNodeKind::WholeWordEnd);
    RegexNode* close = newNode(RegexNodeKind::GroupEnd);
    close->group = wrapper;
    start->next = oldRoot;
    oldRoot->next = end;
    end->next = close;
    wrapper->alternatives.push_back(start);
    return wrapper;
}

// Derives folds, merged ranges and leading shortcuts from the nodes, root and flags, so all of
// these must be final first; a later change to them needs another call.
void RegexProgram::prepare()
{
    for (const auto& node : nodes) {
        if (node->kind == RegexNodeKind::Literal) node->foldedCodePoint = foldCase(node->codePoint);
        if (node->kind != RegexNodeKind::CharClass) continue;
        node->sortedRanges = mergeRanges(node->ranges);
        if (!caseInsensitive) continue;
        std::vector<std::uint32_t> folds;
        for (const ClassRange& r : node->ranges) {
            // A wide range is not expanded point by point; for it classMatches relies on testing
            // the folded, upper and lower forms of the character read.
            if (r.hi - r.lo > kFoldedRangeSpan) continue;
            for (std::uint32_t c = r.lo;; ++c) {
                folds.push_back(foldCase(c));
                if (c == r.hi) break;
            }
        }
        std::sort(folds.begin(), folds.end());
        folds.erase(std::unique(folds.begin(), folds.end()), folds.end());
        std::vector<ClassRange> points;
        points.reserve(folds.size());
        for (std::uint32_t f : folds) points.push_back({f, f});
        // Single points join into runs again: A-Z gives 26 folds, which merge into the one range
        // 0x61-0x7A.
        node->foldedSmallRanges = mergeRanges(std::move(points));
    }
    leadingRun = nullptr;
    if (root && root->kind == RegexNodeKind::Group && root->alternatives.size() == 1) {
        const RegexNode* first = root->alternatives[0];
        // Only a Repeat over a single-character node, standing first in the sole alternative,
        // qualifies. A whole-word program never does, since its first node is WholeWordStart.
        const bool single = first && first->kind == RegexNodeKind::Repeat && first->body && first->max == -1 &&
                            (first->body->kind == RegexNodeKind::Literal || first->body->kind == RegexNodeKind::AnyChar ||
                             first->body->kind == RegexNodeKind::CharClass);
        const bool backReference = std::any_of(nodes.begin(), nodes.end(), [](const auto& node) {
            return node->kind == RegexNodeKind::BackReference;
        });
        if (single && !backReference) leadingRun = first;
    }
    leadingLiteral = findLeadingLiteral(root);
    if (leadingLiteral) {
        // Filled only when there is a leading literal, so the entries must not be read while
        // leadingLiteral is null. Ignoring case, a leading k sets the entries of both k and K.
        for (std::uint32_t c = 0; c < 128; ++c) leadingAscii[c] = charsEqual(c, leadingLiteral->codePoint);
    }
}

std::uint32_t RegexProgram::foldCase(std::uint32_t c) const noexcept
{
    if (ignoreAccents) c = core::foldAccent(c);
    if (caseInsensitive) c = simpleCaseFold(c);
    return c;
}

bool RegexProgram::charsEqual(std::uint32_t a, std::uint32_t b) const noexcept
{
    return a == b || ((caseInsensitive || ignoreAccents) && foldCase(a) == foldCase(b));
}

bool classContains(const RegexNode& node, std::uint32_t c) noexcept
{
    if (rangesHold(node, c)) return true;
    for (const ClassItem& item : node.items)
        if (itemTest(item.kind, c) != item.negated) return true;
    return false;
}

// Negation is applied once, after every form of c has been tried. Ignoring case, [^a] read against
// A finds the folded a in the set, so r is true and the result false; negating each test
// separately would let A through.
bool RegexProgram::classMatches(const RegexNode& node, std::uint32_t c) const noexcept
{
    bool r = classContains(node, c);
    if (!r && (caseInsensitive || ignoreAccents)) {
        const std::uint32_t f = foldCase(c);
        r = classContains(node, f);
        if (!r && caseInsensitive) {
            r = classContains(node, core::toUpperUnit(f)) || classContains(node, core::toUpperUnit(c)) ||
                classContains(node, core::toLowerUnit(c)) || sortedRangesHold(node.foldedSmallRanges, f);
        }
        if (!r && ignoreAccents) r = classContains(node, core::foldAccent(c));
    }
    return r != node.negated;
}

// Chains the literals inside one group, so "ab" becomes Group, a, b, GroupEnd. With empty text,
// first stays at close and the group leads straight to its end.
std::unique_ptr<RegexProgram> compileLiteral(std::u32string_view text, RegexFlags flags)
{
    auto program = std::make_unique<RegexProgram>();
    program->caseInsensitive = flags.caseInsensitive;
    program->ignoreAccents = flags.ignoreAccents;
    program->wholeWord = flags.wholeWord;
    RegexNode* root = program->newNode(RegexNodeKind::Group);
    RegexNode* close = program->newNode(RegexNodeKind::GroupEnd);
    close->group = root;
    RegexNode* first = close;
    RegexNode* last = nullptr;
    for (char32_t c : text) {
        RegexNode* literal = program->newNode(RegexNodeKind::Literal);
        literal->codePoint = c;
        if (last) last->next = literal;
        else first = literal;
        last = literal;
    }
    if (last) last->next = close;
    root->alternatives.push_back(first);
    program->root = flags.wholeWord ? program->wrapWholeWord(root) : root;
    program->prepare();
    return program;
}

} // namespace nolvar::edit
