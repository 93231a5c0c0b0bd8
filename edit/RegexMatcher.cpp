// The matcher as a loop over three moves: enter a node, resume with what follows (the node's
// `next`, else the innermost continuation frame), and fail back to the latest choice point.
//
// Continuation frames are immutable once pushed and linked by index, so a choice point can keep
// the frame it resumes with; frames pushed after a choice point are dropped when it is taken.
// Captures and group starts change only through the trail, which every failure unwinds to the
// choice point's mark: a failed attempt leaves no trace, as in a recursive matcher.
//
// A lookaround pushes a barrier choice point and runs its body with a frame that points at the
// barrier. The body's success cuts every choice point above the barrier (a lookaround is
// atomic); the body's failure reaches the barrier itself, which tries the next start of a
// lookbehind or settles the assertion.
#include "edit/RegexMatcher.h"

#include <vector>

#include "core/Unicode.h"

namespace nolvar::edit {
namespace {

enum class FrameKind : std::uint8_t { Then, RepeatNext, Accept, LookaheadDone, LookbehindEnd };

struct Frame {
    const RegexNode* node;  // Then: the node to match next; RepeatNext: the Repeat node
    std::size_t position;   // RepeatNext: where the iteration began; LookbehindEnd: where the body must end
    std::int32_t next;      // the outer frame; -1 for none
    std::int32_t count;     // RepeatNext: iterations done; lookaround frames: the barrier's index
    FrameKind kind;
};

enum class ChoiceKind : std::uint8_t {
    GroupNext,       // aux: the next alternative
    FastGreedy,      // aux: the next count to try, counting down
    FastLazy,        // aux: the count just tried
    RepeatExit,      // greedy: leave the repeat at `position`
    RepeatMore,      // lazy: one more iteration; aux: iterations done
    LookBarrier,     // aux: the current start of a lookbehind body
};

struct Choice {
    const RegexNode* node;
    std::size_t position;
    std::size_t trailMark;
    std::size_t aux;
    std::int32_t frame;
    std::int32_t frameMark;
    ChoiceKind kind;
};

// slot >= 0: captures[slot] held {a, b}; slot < 0: groupStarts[-slot - 1] held a.
struct TrailEntry {
    std::int32_t slot;
    std::int64_t a;
    std::int64_t b;
};

struct Capture {
    std::int64_t start = -1;
    std::int64_t end = -1;
};

bool isWordChar(std::uint32_t c) { return c == '_' || core::isUnicodeLetterOrDigit(c); }

bool isLineEnd(std::uint32_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; }

bool isSingle(const RegexNode& node)
{
    return node.kind == RegexNodeKind::Literal || node.kind == RegexNodeKind::AnyChar ||
           node.kind == RegexNodeKind::CharClass;
}

// The heap stacks outlive one search: a paragraph searched match after match would otherwise
// allocate and fault in the same memory again for every call. Large stacks are released after
// the call that grew them.
struct MatcherStacks {
    std::vector<Frame> frames;
    std::vector<Choice> choices;
    std::vector<TrailEntry> trail;

    std::size_t bytes() const
    {
        return frames.capacity() * sizeof(Frame) + choices.capacity() * sizeof(Choice) +
               trail.capacity() * sizeof(TrailEntry);
    }
};

constexpr std::size_t kKeptStackBytes = std::size_t(64) << 20;

MatcherStacks& threadStacks()
{
    thread_local MatcherStacks stacks;
    return stacks;
}

class RegexMatcher {
public:
    RegexMatcher(const RegexProgram& program, std::u32string_view text, RegexLimits limits, MatcherStacks& stacks)
        : program_(program), text_(text), limits_(limits),
          captures_(std::size_t(program.groupCount)), groupStarts_(std::size_t(program.groupCount), -1),
          stacks_(stacks), frames_(stacks.frames), choices_(stacks.choices), trail_(stacks.trail)
    {
    }

    bool aborted = false;
    std::size_t matchEnd = 0;

    std::uint64_t steps() const { return steps_; }

    // Whether the program matches at `start`; resets captures and the stacks first.
    bool matchAt(std::size_t start)
    {
        for (Capture& c : captures_) c = {};
        frames_.clear();
        choices_.clear();
        trail_.clear();
        frames_.push_back({nullptr, 0, -1, 0, FrameKind::Accept});
        return run(program_.root, start, 0);
    }

    bool matchesSingle(const RegexNode& node, std::size_t p) const
    {
        if (p >= text_.size()) return false;
        const std::uint32_t c = text_[p];
        switch (node.kind) {
        case RegexNodeKind::Literal:
            return c == node.codePoint ||
                   ((program_.caseInsensitive || program_.ignoreAccents) && program_.foldCase(c) == node.foldedCodePoint);
        case RegexNodeKind::AnyChar: return !isLineEnd(c);
        case RegexNodeKind::CharClass: return program_.classMatches(node, c);
        default: return false;
        }
    }

private:
    enum class Move { Enter, Resume, Fail };

    const RegexProgram& program_;
    std::u32string_view text_;
    RegexLimits limits_;
    std::vector<Capture> captures_;
    std::vector<std::int64_t> groupStarts_;
    MatcherStacks& stacks_;
    std::vector<Frame>& frames_;
    std::vector<Choice>& choices_;
    std::vector<TrailEntry>& trail_;
    std::uint64_t steps_ = 0;

    // Counts `n` steps; false (and aborted) once the budget or the stack cap is passed.
    bool spend(std::uint64_t n)
    {
        steps_ += n;
        if (steps_ > limits_.steps) aborted = true;
        else if ((steps_ & 1023) < n && stacks_.bytes() > limits_.stackBytes) aborted = true;
        return !aborted;
    }

    std::int32_t pushFrame(FrameKind kind, const RegexNode* node, std::size_t position, std::int32_t next,
                           std::int32_t count)
    {
        frames_.push_back({node, position, next, count, kind});
        return std::int32_t(frames_.size() - 1);
    }

    std::size_t pushChoice(ChoiceKind kind, const RegexNode* node, std::size_t position, std::int32_t frame,
                           std::size_t aux)
    {
        choices_.push_back({node, position, trail_.size(), aux, frame, std::int32_t(frames_.size()), kind});
        return choices_.size() - 1;
    }

    void setGroupStart(int group, std::int64_t position)
    {
        trail_.push_back({-group - 1, groupStarts_[std::size_t(group)], 0});
        groupStarts_[std::size_t(group)] = position;
    }

    void setCapture(int group, Capture value)
    {
        Capture& slot = captures_[std::size_t(group)];
        trail_.push_back({group, slot.start, slot.end});
        slot = value;
    }

    void undoTo(std::size_t mark)
    {
        while (trail_.size() > mark) {
            const TrailEntry& e = trail_.back();
            if (e.slot >= 0) captures_[std::size_t(e.slot)] = {e.a, e.b};
            else groupStarts_[std::size_t(-e.slot - 1)] = e.a;
            trail_.pop_back();
        }
    }

    bool more(const RegexNode& repeat, std::size_t count) const
    {
        return repeat.max < 0 || count < std::size_t(repeat.max);
    }

    bool atBoundary(std::size_t p) const
    {
        const bool before = p > 0 && isWordChar(text_[p - 1]);
        const bool after = p < text_.size() && isWordChar(text_[p]);
        return before != after;
    }

    // The matching loop; `node`, `p` and `frame` are the current move's operands.
    bool run(const RegexNode* node, std::size_t p, std::int32_t frame)
    {
        Move move = Move::Enter;
        while (true) {
            switch (move) {
            case Move::Enter: move = enter(node, p, frame); break;
            case Move::Resume: move = resume(node, p, frame); break;
            case Move::Fail: move = backtrack(node, p, frame); break;
            }
            if (aborted) return false;
            if (finished_) {
                finished_ = false;
                return succeeded_;
            }
        }
    }

    bool finished_ = false;
    bool succeeded_ = false;

    Move finish(bool success)
    {
        finished_ = true;
        succeeded_ = success;
        return Move::Fail;
    }

    // One more iteration of a repeat's body.
    Move iterate(const RegexNode*& node, std::size_t p, std::int32_t& frame, const RegexNode* repeat, std::size_t count)
    {
        frame = pushFrame(FrameKind::RepeatNext, repeat, p, frame, std::int32_t(count + 1));
        node = repeat->body;
        return Move::Enter;
    }

    Move repeatStep(const RegexNode*& node, std::size_t p, std::int32_t& frame, const RegexNode* repeat,
                    std::size_t count)
    {
        if (count < std::size_t(repeat->min)) return iterate(node, p, frame, repeat, count);
        if (!repeat->greedy) {
            if (more(*repeat, count)) pushChoice(ChoiceKind::RepeatMore, repeat, p, frame, count);
            node = repeat->next;
            return Move::Resume;
        }
        if (!more(*repeat, count)) {
            node = repeat->next;
            return Move::Resume;
        }
        pushChoice(ChoiceKind::RepeatExit, repeat, p, frame, 0);
        return iterate(node, p, frame, repeat, count);
    }

    Move enterLookaround(const RegexNode*& node, std::size_t& p, std::int32_t& frame, const RegexNode* look,
                         std::size_t bodyStart, std::size_t position, std::int32_t outer)
    {
        const std::size_t barrier = pushChoice(ChoiceKind::LookBarrier, look, position, outer, bodyStart);
        frame = pushFrame(look->ahead ? FrameKind::LookaheadDone : FrameKind::LookbehindEnd, look, position, -1,
                          std::int32_t(barrier));
        node = look->body;
        p = bodyStart;
        return Move::Enter;
    }

    Move enter(const RegexNode*& node, std::size_t& p, std::int32_t& frame)
    {
        if (!spend(1)) return Move::Fail;
        const RegexNode& n = *node;
        switch (n.kind) {
        case RegexNodeKind::Literal:
        case RegexNodeKind::AnyChar:
        case RegexNodeKind::CharClass:
            if (!matchesSingle(n, p)) return Move::Fail;
            ++p;
            node = n.next;
            return Move::Resume;
        case RegexNodeKind::TextStart:
            if (p != 0) return Move::Fail;
            node = n.next;
            return Move::Resume;
        case RegexNodeKind::TextEnd:
            if (p != text_.size()) return Move::Fail;
            node = n.next;
            return Move::Resume;
        case RegexNodeKind::WordBoundary:
        case RegexNodeKind::NotWordBoundary:
            if (atBoundary(p) != (n.kind == RegexNodeKind::WordBoundary)) return Move::Fail;
            node = n.next;
            return Move::Resume;
        case RegexNodeKind::WholeWordStart:
            if (p > 0 && isWordChar(text_[p - 1])) return Move::Fail;
            node = n.next;
            return Move::Resume;
        case RegexNodeKind::WholeWordEnd:
            if (p < text_.size() && isWordChar(text_[p])) return Move::Fail;
            node = n.next;
            return Move::Resume;
        case RegexNodeKind::Group: {
            if (n.alternatives.empty()) return Move::Fail;
            // A Then frame with no node would only pass on to the outer frame.
            if (n.next) frame = pushFrame(FrameKind::Then, n.next, 0, frame, 0);
            if (n.alternatives.size() > 1) pushChoice(ChoiceKind::GroupNext, &n, p, frame, 1);
            if (n.groupIndex >= 0) setGroupStart(n.groupIndex, std::int64_t(p));
            node = n.alternatives.front();
            return Move::Enter;
        }
        case RegexNodeKind::GroupEnd:
            if (n.group->groupIndex >= 0) {
                const int g = n.group->groupIndex;
                setCapture(g, {groupStarts_[std::size_t(g)], std::int64_t(p)});
            }
            node = nullptr;
            return Move::Resume;
        case RegexNodeKind::Lookaround:
            return enterLookaround(node, p, frame, &n, p, p, frame);
        case RegexNodeKind::BackReference: return enterBackReference(node, p);
        case RegexNodeKind::Repeat:
            if (isSingle(*n.body)) return enterFastRepeat(node, p, frame);
            return repeatStep(node, p, frame, &n, 0);
        }
        return Move::Fail;
    }

    Move enterBackReference(const RegexNode*& node, std::size_t& p)
    {
        const RegexNode& n = *node;
        node = n.next;
        const int index = n.backrefIndex;
        if (index < 1 || index > program_.groupCount) return Move::Resume;
        const Capture c = captures_[std::size_t(index - 1)];
        if (c.start < 0 || c.end < 0) return Move::Resume;
        const std::size_t length = c.end > c.start ? std::size_t(c.end - c.start) : 0;
        if (length > text_.size() - p) return Move::Fail;
        // Each compared code point is a step: a long capture compared at many places is real work.
        if (!spend(length)) return Move::Fail;
        for (std::size_t i = 0; i < length; ++i) {
            if (!program_.charsEqual(text_[std::size_t(c.start) + i], text_[p + i])) return Move::Fail;
        }
        p += length;
        return Move::Resume;
    }

    Move enterFastRepeat(const RegexNode*& node, std::size_t& p, std::int32_t frame)
    {
        const RegexNode& n = *node;
        const std::size_t min = std::size_t(n.min);
        if (n.greedy) {
            std::size_t limit = text_.size() - p;
            if (n.max >= 0 && std::size_t(n.max) < limit) limit = std::size_t(n.max);
            std::size_t j = 0;
            while (j < limit && matchesSingle(*n.body, p + j)) ++j;
            // Each code point examined is a step: a scan to the end of a long paragraph at every
            // start is real work.
            if (!spend(j)) return Move::Fail;
            if (j < min) return Move::Fail;
            if (j > min) pushChoice(ChoiceKind::FastGreedy, &n, p, frame, j - 1);
            p += j;
        } else {
            if (min > text_.size() - p || !spend(min)) return Move::Fail;
            for (std::size_t k = 0; k < min; ++k)
                if (!matchesSingle(*n.body, p + k)) return Move::Fail;
            pushChoice(ChoiceKind::FastLazy, &n, p, frame, min);
            p += min;
        }
        node = n.next;
        return Move::Resume;
    }

    Move resume(const RegexNode*& node, std::size_t& p, std::int32_t& frame)
    {
        if (node) return Move::Enter;
        if (frame < 0) return finish(true);
        const Frame f = frames_[std::size_t(frame)];
        switch (f.kind) {
        case FrameKind::Then:
            node = f.node;
            frame = f.next;
            return Move::Resume;
        case FrameKind::RepeatNext:
            if (p == f.position && f.count > f.node->min) return Move::Fail;
            frame = f.next;
            return repeatStep(node, p, frame, f.node, std::size_t(f.count));
        case FrameKind::Accept:
            matchEnd = p;
            return finish(true);
        case FrameKind::LookaheadDone:
        case FrameKind::LookbehindEnd: {
            if (f.kind == FrameKind::LookbehindEnd && p != f.position) return Move::Fail;
            const std::size_t barrier = std::size_t(f.count);
            const Choice b = choices_[barrier];
            choices_.resize(barrier);
            frames_.resize(std::size_t(b.frameMark));
            if (b.node->negative) {
                undoTo(b.trailMark);
                return Move::Fail;
            }
            node = b.node->next;
            p = b.position;
            frame = b.frame;
            return Move::Resume;
        }
        }
        return Move::Fail;
    }

    Move backtrack(const RegexNode*& node, std::size_t& p, std::int32_t& frame)
    {
        if (choices_.empty()) return finish(false);
        const Choice c = choices_.back();
        choices_.pop_back();
        undoTo(c.trailMark);
        frames_.resize(std::size_t(c.frameMark));
        frame = c.frame;
        const RegexNode& n = *c.node;
        switch (c.kind) {
        case ChoiceKind::GroupNext:
            if (c.aux + 1 < n.alternatives.size()) pushChoice(ChoiceKind::GroupNext, &n, c.position, frame, c.aux + 1);
            if (n.groupIndex >= 0) setGroupStart(n.groupIndex, std::int64_t(c.position));
            node = n.alternatives[c.aux];
            p = c.position;
            return Move::Enter;
        case ChoiceKind::FastGreedy:
            if (c.aux > std::size_t(n.min)) pushChoice(ChoiceKind::FastGreedy, &n, c.position, frame, c.aux - 1);
            node = n.next;
            p = c.position + c.aux;
            return Move::Resume;
        case ChoiceKind::FastLazy:
            if (!more(n, c.aux) || !spend(1) || !matchesSingle(*n.body, c.position + c.aux)) return Move::Fail;
            pushChoice(ChoiceKind::FastLazy, &n, c.position, frame, c.aux + 1);
            node = n.next;
            p = c.position + c.aux + 1;
            return Move::Resume;
        case ChoiceKind::RepeatExit:
            node = n.next;
            p = c.position;
            return Move::Resume;
        case ChoiceKind::RepeatMore:
            p = c.position;
            return iterate(node, p, frame, &n, c.aux);
        case ChoiceKind::LookBarrier:
            if (!n.ahead && c.aux > 0) return enterLookaround(node, p, frame, &n, c.aux - 1, c.position, c.frame);
            if (!n.negative) return Move::Fail;
            node = n.next;
            p = c.position;
            return Move::Resume;
        }
        return Move::Fail;
    }
};

} // namespace

RegexMatch regexSearch(const RegexProgram& program, std::u32string_view text, std::size_t start, RegexLimits limits)
{
    RegexMatch result;
    if (!program.root) return result;
    MatcherStacks& stacks = threadStacks();
    RegexMatcher matcher(program, text, limits, stacks);
    const RegexNode* leading = program.leadingLiteral;
    for (std::size_t s = start; s <= text.size(); ++s) {
        if (leading) {
            for (; s < text.size(); ++s) {
                const char32_t c = text[s];
                if (c < 128 ? program.leadingAscii[c] : matcher.matchesSingle(*leading, s)) break;
            }
            if (s == text.size()) break;
        }
        if (matcher.matchAt(s)) {
            result.start = s;
            result.end = matcher.matchEnd;
            result.found = true;
            break;
        }
        if (matcher.aborted) {
            result.aborted = true;
            break;
        }
        if (program.leadingRun) {
            std::size_t end = s;
            while (end < text.size() && matcher.matchesSingle(*program.leadingRun->body, end)) ++end;
            if (end > s) s = end;
        }
    }
    result.steps = matcher.steps();
    if (stacks.bytes() > kKeptStackBytes) stacks = MatcherStacks();
    return result;
}

} // namespace nolvar::edit
