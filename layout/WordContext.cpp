#include "layout/WordContext.h"

#include <string_view>
#include <vector>

#include "core/Unicode.h"
#include "layout/DisplayText.h"

namespace nolvar::layout {

namespace {

// A run's sides reach at least kShapedUnits past its edges, to the ends of the window of
// kWindowUnits paragraph units it starts and ends in: the one-letter runs of a long word, each
// measured with its sides, then share one joined text, which the measurer shapes once.
constexpr std::size_t kShapedUnits = 16;
constexpr std::size_t kWindowUnits = 32;
constexpr std::size_t kContextUnits = 8;

// A unit that may belong to a script whose letters reach across runs (or be a mark, a joiner or
// a surrogate of one): everything from U+0300 but General Punctuation's spaces, dashes and
// quotation marks.
bool mayReach(char16_t unit)
{
    if (unit < 0x0300) return false;
    return unit < 0x2000 || unit > 0x206F || unit == 0x200C || unit == 0x200D;
}

bool mayReachAcross(char16_t previous, char16_t next)
{
    return previous != u' ' && next != u' ' && (mayReach(previous) || mayReach(next));
}

// The text beside the run on one side, in reading order, split between what is shaped with the
// run and what is read past it.
struct Gathered {
    std::u16string shaped;
    std::u16string context;

    bool empty() const { return shaped.empty() && context.empty(); }
};

// At most `room` units of `part` from the run's side: its end before the run, its start after.
// A surrogate pair is never cut.
std::u16string_view within(std::u16string_view part, std::size_t room, bool before)
{
    if (part.size() <= room) return part;
    if (before) {
        std::u16string_view tail = part.substr(part.size() - room);
        if (!tail.empty() && core::isLowSurrogate(tail.front())) tail.remove_prefix(1);
        return tail;
    }
    std::u16string_view head = part.substr(0, room);
    if (!head.empty() && core::isHighSurrogate(head.back())) head.remove_suffix(1);
    return head;
}

// The units shaped with the run on one side, `shaped` at most, and the units read past them.
Gathered walk(const model::Block& block, std::span<const SharedFormat> formats, std::size_t run, bool before,
              std::size_t shaped)
{
    Gathered side;
    const std::u16string& own = block.runs[run].text;
    if (own.empty()) return side;
    bool alike = true;
    bool first = true;
    for (std::size_t k = run;;) {
        if (before ? k == 0 : k + 1 >= block.runs.size()) break;
        k = before ? k - 1 : k + 1;
        const model::Inline& neighbour = block.runs[k];
        if (neighbour.kind != model::InlineKind::Text) break;
        const std::u16string_view text = neighbour.text;
        if (text.empty()) continue;
        if (first) {
            first = false;
            if (before ? !mayReachAcross(text.back(), own.front()) : !mayReachAcross(own.back(), text.front())) break;
        }
        // The word ends at a space: only what is beyond it on the run's side belongs to it.
        const std::size_t space = before ? text.rfind(u' ') : text.find(u' ');
        const bool ends = space != std::u16string_view::npos;
        std::u16string_view part = !ends ? text : before ? text.substr(space + 1) : text.substr(0, space);
        // The runs of a word cut by revision or language marks mostly share one resolved format.
        alike = alike && (formats[k].sameAs(formats[run]) || shapesAlike(formats[k], formats[run]));
        std::u16string& into = alike ? side.shaped : side.context;
        const std::size_t limit = alike ? shaped : kContextUnits;
        const std::u16string_view taken = within(part, limit - into.size(), before);
        if (before) into.insert(0, taken);
        else into.append(taken);
        if (ends || taken.size() < part.size() || (!alike && into.size() >= limit)) break;
    }
    return side;
}

} // namespace

TextContext WordContext::view() const noexcept
{
    TextContext v;
    if (before_) {
        v.contextBefore = before_->context;
        v.before = before_->shaped;
    }
    if (after_) {
        v.after = after_->shaped;
        v.contextAfter = after_->context;
    }
    return v;
}

std::shared_ptr<const WordContext> WordContext::narrowed(bool keepBefore, bool keepAfter) const
{
    std::shared_ptr<const Side> before = keepBefore ? before_ : nullptr;
    std::shared_ptr<const Side> after = keepAfter ? after_ : nullptr;
    if (!before && !after) return nullptr;
    return std::make_shared<const WordContext>(std::move(before), std::move(after));
}

std::shared_ptr<const WordContext> WordContext::joined(const WordContext& before, const WordContext& after)
{
    return std::make_shared<const WordContext>(before.before_, after.after_);
}

std::size_t WordContext::bytes() const noexcept
{
    std::size_t bytes = sizeof(WordContext) + 16;
    for (const auto* side : {before_.get(), after_.get()})
        if (side) bytes += sizeof(Side) + 16 + 2 * (side->shaped.size() + side->context.size());
    return bytes;
}

const std::shared_ptr<const WordContext>& RunWordContexts::of(std::size_t from, std::size_t length,
                                                             std::size_t size) const
{
    static const std::shared_ptr<const WordContext> none;
    const bool atStart = from == 0;
    const bool atEnd = from + length == size;
    if (atStart && atEnd) return both;
    if (atStart) return start;
    if (atEnd) return end;
    return none;
}

bool shapesAlike(const model::CharFormat& a, const model::CharFormat& b)
{
    return a.font == b.font && fontPixelSize(a) == fontPixelSize(b) && a.bold == b.bold && a.italic == b.italic
        && a.sub == b.sub && a.sup == b.sup && a.smallCaps == b.smallCaps && a.allCaps == b.allCaps
        && letterSpacing(a) == letterSpacing(b);
}

bool mayRunOnAcrossRuns(const model::Block& block)
{
    const std::u16string* previous = nullptr; // the last text run with text, while touching
    for (const model::Inline& run : block.runs) {
        if (run.kind != model::InlineKind::Text) {
            previous = nullptr;
            continue;
        }
        if (run.text.empty()) continue;
        if (previous && mayReachAcross(previous->back(), run.text.front())) return true;
        previous = &run.text;
    }
    return false;
}

RunWordContexts runWordContexts(const model::Block& block, std::span<const SharedFormat> formats, std::size_t run,
                                std::size_t start)
{
    RunWordContexts out;
    if (run >= block.runs.size() || block.runs[run].kind != model::InlineKind::Text) return out;
    const std::size_t end = start + block.runs[run].text.size();
    Gathered before = walk(block, formats, run, true, start % kWindowUnits + kShapedUnits);
    Gathered after = walk(block, formats, run, false, (kWindowUnits - end % kWindowUnits) % kWindowUnits + kShapedUnits);
    std::shared_ptr<const WordContext::Side> beforeSide, afterSide;
    if (!before.empty())
        beforeSide = std::make_shared<const WordContext::Side>(
            WordContext::Side{std::move(before.shaped), std::move(before.context)});
    if (!after.empty())
        afterSide = std::make_shared<const WordContext::Side>(
            WordContext::Side{std::move(after.shaped), std::move(after.context)});
    if (beforeSide) out.start = std::make_shared<const WordContext>(beforeSide, nullptr);
    if (afterSide) out.end = std::make_shared<const WordContext>(nullptr, afterSide);
    if (beforeSide && afterSide) out.both = std::make_shared<const WordContext>(beforeSide, afterSide);
    else out.both = out.start ? out.start : out.end;
    return out;
}

} // namespace nolvar::layout
