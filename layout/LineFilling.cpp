#include "layout/ParagraphLayouter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "layout/EquationLayout.h"
#include "layout/Hyphenation.h"
#include "layout/LineBreaks.h"
#include "layout/LineBytes.h"

namespace nolvar::layout {

namespace {

constexpr double kFitTolerance = 0.001;

// The character boundaries of a text, found lazily: a high surrogate with a unit after it takes
// that unit along, so a pair is never split.
class CharacterBoundaries {
public:
    explicit CharacterBoundaries(std::u16string_view text) : text_(text) {}

    // The end of the first `count` characters; the text's length when it has fewer.
    std::size_t end(std::size_t count)
    {
        while (ends_.size() < count && walked_ < text_.size()) {
            walked_ += (core::isHighSurrogate(text_[walked_]) && walked_ + 1 < text_.size()) ? 2 : 1;
            ends_.push_back(walked_);
        }
        return count == 0 ? 0 : ends_[std::min(count, ends_.size()) - 1];
    }
    std::size_t known() const { return ends_.size(); }

private:
    std::u16string_view text_;
    std::size_t walked_ = 0;
    std::vector<std::size_t> ends_;
};

// Where a cut between letters at `units` of `text` goes instead when a soft hyphen touches it:
// before the letter the soft hyphen follows. After a soft hyphen the line would show a hyphen
// there is no room for, and a soft hyphen never begins a line. `units` when no soft hyphen
// touches it, or when nothing would be left before it.
std::size_t cutBesideSoftHyphens(std::u16string_view text, std::size_t units)
{
    std::size_t at = units;
    while (at > 0 && at < text.size() && (text[at - 1] == kSoftHyphen || text[at] == kSoftHyphen))
        at -= (at >= 2 && core::isLowSurrogate(text[at - 1]) && core::isHighSurrogate(text[at - 2])) ? 2 : 1;
    return at == 0 ? units : at;
}

// The longest of `heads` (ascending) above `from` and at most `to` whose width, as `widthOf`
// gives it, is at most `room`. It gallops down from the longest, which nearly always fits when
// the piece fits without a hyphen, then bisects: widths never shrink as a head grows.
template <class Width>
std::optional<int> lastHeadWithin(const std::vector<int>& heads, int from, int to, double room, Width&& widthOf)
{
    const auto first = std::upper_bound(heads.begin(), heads.end(), from);
    const auto count = std::upper_bound(first, heads.end(), to) - first;
    const auto fits = [&](std::ptrdiff_t i) { return widthOf(first[i]) <= room; };
    std::ptrdiff_t good = -1; // known to fit
    std::ptrdiff_t bad = count; // known not to fit, or past the last
    for (std::ptrdiff_t back = 0; bad > 0; back = 2 * back + 1) {
        const std::ptrdiff_t probe = std::max<std::ptrdiff_t>(count - 1 - back, 0);
        if (fits(probe)) {
            good = probe;
            break;
        }
        bad = probe;
    }
    if (good < 0) return std::nullopt;
    while (bad - good > 1) {
        const std::ptrdiff_t middle = good + (bad - good) / 2;
        if (fits(middle)) good = middle;
        else bad = middle;
    }
    return first[good];
}

} // namespace

double measureTextLimited(std::u16string_view text, const model::CharFormat& format, double limit,
                          Measurer& measurer, bool& truncated, const TextContext* context)
{
    truncated = false;
    if (text.size() <= 1024)
        return context ? measurer.textWidthInContext(text, format, *context) : measurer.textWidth(text, format);
    double sum = 0.0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = std::min(from + 256, text.size());
        if (to < text.size() && core::isLowSurrogate(text[to])) ++to;
        const std::u16string_view piece = text.substr(from, to - from);
        if (context && (from == 0 || to == text.size()))
            sum += measurer.textWidthInContext(piece, format, from == 0 ? context->beforeOnly() : context->afterOnly());
        else
            sum += measurer.textWidth(piece, format);
        from = to;
        if (from >= text.size()) break;
        if (sum > limit) {
            truncated = true;
            break;
        }
    }
    return sum;
}

namespace {

// The syllable breaks of the first word of `text` (its first stretch of letters), counted from
// the text's start, so leading punctuation such as an opening parenthesis stays with the head.
std::vector<int> syllableHeads(std::u16string_view text)
{
    std::size_t b = 0;
    std::size_t count = 0;
    while (b < text.size()) {
        const std::uint32_t c = core::codePointAt(text, b, &count);
        if (core::isUnicodeLetter(c)) break;
        b += count;
    }
    if (b >= text.size()) return {};
    std::size_t e = b;
    while (e < text.size()) {
        const std::uint32_t c = core::codePointAt(text, e, &count);
        if (!core::isUnicodeLetter(c)) break;
        e += count;
    }
    std::vector<int> heads = hyphenationPoints(text.substr(b, e - b));
    for (int& head : heads) head += static_cast<int>(b);
    return heads;
}

// The lengths of the heads of `text` that may be kept before a hyphen, ascending: after its soft
// hyphens always, which the writer placed, and at its first word's syllables when the paragraph
// is hyphenated. Both break the same way: the head ends the line and a hyphen is drawn after it.
std::vector<int> hyphenHeads(std::u16string_view text, bool syllables)
{
    std::vector<int> soft = softHyphenHeads(text);
    if (!syllables) return soft;
    std::vector<int> heads = syllableHeads(text);
    if (soft.empty()) return heads;
    std::vector<int> both;
    both.reserve(heads.size() + soft.size());
    std::set_union(heads.begin(), heads.end(), soft.begin(), soft.end(), std::back_inserter(both));
    return both;
}

} // namespace

int hyphenateToFit(std::u16string_view text, const model::CharFormat& format, double available, Measurer& measurer,
                   bool syllables, const TextContext* context)
{
    if (available <= 0) return 0;
    int result = 0;
    for (const int head : hyphenHeads(text, syllables)) {
        const std::u16string_view kept = text.substr(0, static_cast<std::size_t>(head));
        const double w = context ? measurer.textWidthInContext(kept, format, context->beforeOnly())
                                 : measurer.textWidth(kept, format);
        if (w > available + kFitTolerance) break;
        result = head;
    }
    return result;
}

void ParagraphLayouter::placeAtPen(LineFragment& fragment)
{
    fragment.x = penX;
    penX += fragment.width;
    lastRun = fragment.run;
    lastFormatSet = true;
}

void ParagraphLayouter::addFragment(LineFragment&& fragment)
{
    placeAtPen(fragment);
    fragments.push_back(std::move(fragment));
}

const std::shared_ptr<const std::u16string>& ParagraphLayouter::runText(int run)
{
    auto& text = runTexts[static_cast<std::size_t>(run)];
    if (!text) {
        const std::u16string& source = block->runs[static_cast<std::size_t>(run)].text;
        core::chargeWork(2 * source.size() + 64);
        text = std::make_shared<const std::u16string>(source);
    }
    return text;
}

void ParagraphLayouter::addTextFragment(const InlineItem& item, int start, int end, std::size_t offset,
                                        std::size_t length, double fragmentWidth)
{
    // Lines that will not be justified merge touching text of one run when they finish; doing it
    // as the text comes gives the same fragment (the same widths summed in the same order)
    // without building one per word and space. The pieces of a word cut between ideographs make
    // one fragment on any line, as the word did before it was cut.
    if ((mergesAsItGoes || item.continuesWord) && !fragments.empty()) {
        LineFragment& last = fragments.back();
        if (last.kind == FragmentKind::Text && last.run == item.run && last.end == start && last.spaceExtra == 0) {
            const std::shared_ptr<const std::u16string>& whole = runText(item.run);
            if (!last.text.extendWith(whole.get(), offset, length)) last.text.append(SharedText(whole, offset, length));
            last.end = end;
            last.width += fragmentWidth;
            penX += fragmentWidth;
            return;
        }
    }
    LineFragment& f = fragments.emplace_back();
    f.kind = FragmentKind::Text;
    f.run = item.run;
    f.start = start;
    f.end = end;
    f.text = SharedText(runText(item.run), offset, length);
    f.width = fragmentWidth;
    f.format = runFormats[static_cast<std::size_t>(item.run)];
    placeAtPen(f);
}

void ParagraphLayouter::addItem(const InlineItem& item)
{
    switch (item.kind) {
    case ItemKind::Tab: {
        const LineBox box = lineBox(finishedLines());
        const double x = box.start + penX;
        double stop = 0.0;
        const auto custom = std::find_if(tabStops.begin(), tabStops.end(), [&](double s) { return s > x + kFitTolerance; });
        if (custom != tabStops.end()) stop = *custom;
        else stop = (std::floor(x / defaultTab + kFitTolerance) + 1) * defaultTab;
        double w = stop - x;
        if (w > box.available - penX) w = std::max(box.available - penX, 0.0);
        LineFragment f;
        f.kind = FragmentKind::Tab;
        f.run = item.run;
        f.start = item.start;
        f.end = item.end;
        f.width = w;
        f.format = runFormats[static_cast<std::size_t>(item.run)];
        addFragment(std::move(f));
        return;
    }
    case ItemKind::Break:
        lastFormatSet = true;
        lastRun = item.run;
        finishLine(item.end, false);
        if (item.breakType == BreakType::Page) pendingPageBreak = true;
        else if (item.breakType == BreakType::Column) pendingColumnBreak = true;
        return;
    case ItemKind::Image:
    case ItemKind::Field:
    case ItemKind::Equation:
        addInlineObject(item);
        return;
    case ItemKind::Text:
        if (item.isSpace) {
            const std::u16string_view text = itemText(item);
            const double w = spaceWidth(item, text);
            addTextFragment(item, item.start, item.end, static_cast<std::size_t>(item.offset), text.size(), w);
        } else {
            addText(item);
        }
        return;
    }
}

double ParagraphLayouter::spaceWidth(const InlineItem& item, std::u16string_view text)
{
    // Half the items are one space between words: measured once per run.
    if (text.size() != 1) return measurer->textWidth(text, *item.format);
    std::optional<double>& known = singleSpaceWidths[static_cast<std::size_t>(item.run)];
    if (!known) known = measurer->textWidth(text, *item.format);
    return *known;
}

const RunWordContexts& ParagraphLayouter::wordContexts(int run)
{
    std::optional<RunWordContexts>& known = runContexts[static_cast<std::size_t>(run)];
    if (!known) {
        known = runWordContexts(*block, runFormats, static_cast<std::size_t>(run),
                                static_cast<std::size_t>(runStarts[static_cast<std::size_t>(run)]));
        for (const auto* context : {&known->start, &known->end})
            if (*context) core::chargeWork((*context)->bytes() + 64);
        if (known->both && known->both != known->start && known->both != known->end)
            core::chargeWork(known->both->bytes() + 64);
        // Asked in the order of the text, for the runs of the line being filled: those far behind
        // are let go (a fragment keeps the context it took), and found again should they be
        // asked, so a word cut into a run a letter does not hold every run's context at once.
        constexpr int kKept = 1024;
        if (run >= kKept) runContexts[static_cast<std::size_t>(run - kKept)].reset();
    }
    return *known;
}

std::optional<TextContext> ParagraphLayouter::contextOf(int run, std::size_t from, std::size_t length)
{
    const std::size_t size = block->runs[static_cast<std::size_t>(run)].text.size();
    // Only text at a run's edge has any: the rest never asks for the run's neighbours.
    if (!wordsRunOn || (from != 0 && from + length != size)) return std::nullopt;
    const std::shared_ptr<const WordContext>& context = wordContexts(run).of(from, length, size);
    if (!context) return std::nullopt;
    return context->view();
}

double ParagraphLayouter::itemWidth(const InlineItem& item, std::size_t from, std::size_t length)
{
    const std::u16string_view text = itemText(item).substr(from, length);
    if (const std::optional<TextContext> context = contextOf(item.run, static_cast<std::size_t>(item.offset) + from, length))
        return measurer->textWidthInContext(text, *item.format, *context);
    return measurer->textWidth(text, *item.format);
}

bool ParagraphLayouter::continuesAcrossRuns(std::size_t index) const
{
    if (index == 0 || index >= items.size()) return false;
    const InlineItem& before = items[index - 1];
    const InlineItem& item = items[index];
    return before.kind == ItemKind::Text && !before.isSpace && item.kind == ItemKind::Text && !item.isSpace
        && before.end == item.start && before.run != item.run && !breaksAtRunCut(itemText(before), itemText(item));
}

double ParagraphLayouter::wholeWidth(const InlineItem& item, double limit)
{
    const std::u16string_view text = itemText(item);
    const std::optional<TextContext> context = contextOf(item.run, static_cast<std::size_t>(item.offset), text.size());
    bool truncated = false;
    return measureTextLimited(text, *item.format, limit, *measurer, truncated, context ? &*context : nullptr);
}

double ParagraphLayouter::wordEnd(std::size_t index, double end, double limit)
{
    for (std::size_t j = index + 1; end <= limit && continuesAcrossRuns(j); ++j)
        end += wholeWidth(items[j], limit - end);
    return end;
}

std::optional<ParagraphLayouter::PlannedHyphen> ParagraphLayouter::hyphenateAcrossRuns(std::size_t index, std::size_t from,
                                                                                       double room, bool syllables)
{
    const std::u16string_view first = itemText(items[index]).substr(from);
    // The width of the k-th item of the word, whole, each as it will be placed.
    const auto pieceWidth = [&](std::size_t k, double limit) {
        return k == 0 && from > 0 ? itemWidth(items[index], from, first.size()) : wholeWidth(items[index + k], limit);
    };
    // The items a head may end in: with syllables all of the word's, whose every letter counts
    // where its syllables fall; else only those the room reaches, as a soft hyphen past it ends
    // no head that fits (and a long word in runs of a letter is asked at every line).
    std::size_t count = 0;
    bool soft = false;
    double reached = 0.0; // the width of the whole items counted
    for (std::size_t j = index; j == index || continuesAcrossRuns(j); ++j) {
        ++count;
        if (syllables) continue;
        soft = soft || (j == index ? first : itemText(items[j])).find(kSoftHyphen) != std::u16string_view::npos;
        reached += pieceWidth(j - index, room - reached + kFitTolerance);
        if (reached > room + kFitTolerance) break;
    }
    // Without syllables only a soft hyphen breaks the word: most words have none, and are not
    // copied to find out.
    if (!syllables && !soft) return std::nullopt;
    std::u16string word(first);
    std::vector<std::size_t> starts{0}; // where each item's units begin in `word`
    for (std::size_t j = index + 1; j < index + count; ++j) {
        starts.push_back(word.size());
        word += itemText(items[j]);
    }
    // Held only while the word is looked at.
    const std::uint64_t held = 2 * word.size() + 8 * starts.size() + 64;
    core::chargeWork(held);
    std::optional<PlannedHyphen> planned;
    std::size_t k = 0;       // the item the head ends in
    double wholeItems = 0.0; // the width of the items before it, each as it will be placed
    for (const int head : hyphenHeads(word, syllables)) {
        const auto units = static_cast<std::size_t>(head);
        while (k + 1 < starts.size() && starts[k + 1] < units) {
            wholeItems += pieceWidth(k, std::numeric_limits<double>::infinity());
            ++k;
        }
        const InlineItem& item = items[index + k];
        const double hyphen = measurer->textWidth(u"-", *item.format);
        const std::size_t skipped = k == 0 ? from : 0; // the item's units placed before
        const std::size_t kept = units - starts[k];
        const double available = room - hyphen;
        if (available <= 0 || wholeItems + itemWidth(item, skipped, kept) > available + kFitTolerance) break;
        planned = PlannedHyphen{index + k, static_cast<int>(skipped + kept), hyphen};
    }
    core::releaseWork(held);
    return planned;
}

bool ParagraphLayouter::softHyphenAhead(std::size_t index)
{
    if (index < softScan.from || index > softScan.last) {
        std::size_t j = index;
        while (itemText(items[j]).find(kSoftHyphen) == std::u16string_view::npos && continuesAcrossRuns(j + 1)) ++j;
        softScan = {index, j};
    }
    return itemText(items[softScan.last]).find(kSoftHyphen) != std::u16string_view::npos;
}

void ParagraphLayouter::addText(const InlineItem& item)
{
    const std::u16string_view text = itemText(item);
    const model::CharFormat& format = *item.format;
    const auto offset = static_cast<std::size_t>(item.offset);
    // Only a word at an edge of its run may continue into another: most words are inside theirs.
    const bool atRunEdge =
        wordsRunOn && (offset == 0 || offset + text.size() == block->runs[static_cast<std::size_t>(item.run)].text.size());
    int consumed = 0;
    int position = item.start;
    bool truncated = false;
    double available = lineBox(finishedLines()).available;
    // The units from `from` to the item's end, in their context.
    const auto restContext = [&](std::size_t from) {
        return atRunEdge ? contextOf(item.run, offset + from, text.size() - from) : std::nullopt;
    };
    const std::optional<TextContext> whole = restContext(0);
    double w = measureTextLimited(text, format, available + kFitTolerance, *measurer, truncated, whole ? &*whole : nullptr);

    // A word cut into runs (by revision marks, proofing marks, a change of format) is one word:
    // the cut is no place to break a line unless the text there allows one. When it does not
    // fit whole after the pen, it is hyphenated as a whole, or else starts the next line, unless
    // it is longer than a line anyway.
    const auto index = static_cast<std::size_t>(&item - items.data());
    // A plan is for a later piece of the word being placed; one that piece passed by (its line
    // broken before it) would only stand in the way of the next.
    if (plannedHyphen && plannedHyphen->item < index) plannedHyphen.reset();
    const bool goesOn = continuesAcrossRuns(index + 1);
    const bool goesOnFrom = continuesAcrossRuns(index);
    // What is left of a word longer than a line, from `from` units of this item on, ends the
    // line at a soft hyphen where it does not fit after the pen, before any cut where its runs
    // meet. Its syllables are not looked for, being those of a piece, not of the word.
    const auto planRest = [&](std::size_t from, double restWidth) {
        if (softHyphenAhead(index)
            && wordEnd(index, penX + restWidth, available + kFitTolerance) > available + kFitTolerance)
            plannedHyphen = hyphenateAcrossRuns(index, from, available - penX, false);
    };
    if (goesOn && !goesOnFrom) {
        const double fresh = lineBox(finishedLines() + 1).available + kFitTolerance;
        const double end = wordEnd(index, penX + w, std::max(available, fresh) + kFitTolerance);
        if (end > available + kFitTolerance) {
            plannedHyphen = hyphenateAcrossRuns(index, 0, available - penX, hyphenate);
            if (!plannedHyphen && !fragments.empty()) {
                // Longer than a line, it starts the next one when it may take a hyphen there,
                // as a word in one run does, rather than being cut where its runs meet.
                if (end - penX > fresh)
                    plannedHyphen = hyphenateAcrossRuns(index, 0, fresh - kFitTolerance, hyphenate);
                if (plannedHyphen || end - penX <= fresh) {
                    finishLine(position, false);
                    available = lineBox(finishedLines()).available;
                }
            }
        }
    } else if (goesOnFrom && !plannedHyphen) {
        planRest(0, w);
    }

    double hyphen = 0.0;
    const auto takePlanned = [&] {
        if (!plannedHyphen || plannedHyphen->item != index) return false;
        consumed = plannedHyphen->units;
        hyphen = plannedHyphen->hyphen;
        plannedHyphen.reset();
        return true;
    };
    if (!takePlanned() && (hyphenate || text.find(kSoftHyphen) != std::u16string_view::npos) && !goesOn
        && !goesOnFrom && w + penX > available + kFitTolerance) {
        hyphen = measurer->textWidth(u"-", format);
        consumed = hyphenateToFit(text, format, available - penX - hyphen, *measurer, hyphenate,
                                  whole ? &*whole : nullptr);
    }
    for (int placed = 0; consumed > placed; placed = consumed) {
        const auto piece = static_cast<std::size_t>(consumed - placed);
        const double pieceWidth = itemWidth(item, static_cast<std::size_t>(placed), piece);
        addTextFragment(item, position, position + static_cast<int>(piece), offset + static_cast<std::size_t>(placed),
                        piece, pieceWidth);
        hyphenFormat = runFormats[static_cast<std::size_t>(item.run)];
        hyphenWidth = hyphen;
        finishLine(position + static_cast<int>(piece), false);
        // The word's hyphen may fall where its next run begins.
        if (static_cast<std::size_t>(consumed) == text.size()) return;
        position += static_cast<int>(piece);
        available = lineBox(finishedLines()).available;
        const std::optional<TextContext> rest = restContext(static_cast<std::size_t>(consumed));
        w = measureTextLimited(text.substr(consumed), format, available + kFitTolerance, *measurer, truncated,
                               rest ? &*rest : nullptr);
        if (goesOn && !plannedHyphen) {
            planRest(static_cast<std::size_t>(consumed), w);
            takePlanned();
        }
    }

    if (w + penX > available + kFitTolerance) {
        if (!fragments.empty()) finishLine(position, false);
        const double limit = lineBox(finishedLines()).available + kFitTolerance;
        if (truncated && w <= limit) {
            const std::optional<TextContext> rest = restContext(static_cast<std::size_t>(consumed));
            w = measureTextLimited(text.substr(consumed), format, limit, *measurer, truncated, rest ? &*rest : nullptr);
        }
        if (w > limit) {
            // The syllables of a piece of a word in several runs are not the word's.
            cutByCharacters(item, text, consumed, position, hyphenate && !goesOn && !goesOnFrom);
            return;
        }
    }
    addTextFragment(item, position, item.end, static_cast<std::size_t>(item.offset + consumed),
                                 text.size() - static_cast<std::size_t>(consumed), w);
}

// Places a word longer than a line piece by piece, each piece the longest prefix that fits.
// The search starts from the previous piece's length, since a long word's lines hold about as
// many characters each, and gallops outwards from it before bisecting: with widths that never
// shrink as a prefix grows this is the prefix a character-by-character walk would find, in two
// or three measurements a line for most words. A piece that ends where the word may take a
// hyphen, with room for it, is preferred to the longest one.
void ParagraphLayouter::cutByCharacters(const InlineItem& item, std::u16string_view text, int consumed, int position,
                                        bool syllables)
{
    const int length = static_cast<int>(text.size());
    std::size_t hint = 1;
    bool probed = false;
    // Most words longer than a line have no soft hyphen and are not hyphenated.
    const std::vector<int> heads =
        syllables || text.find(kSoftHyphen, static_cast<std::size_t>(consumed)) != std::u16string_view::npos
            ? hyphenHeads(text, syllables)
            : std::vector<int>();
    const double hyphen = heads.empty() ? 0.0 : measurer->textWidth(u"-", *item.format);
    std::vector<std::pair<std::size_t, double>> widths; // measured on the line being cut, by units
    while (consumed < length) {
        const double available = lineBox(finishedLines()).available;
        const std::u16string_view rest = text.substr(consumed);
        const double limit = available - penX + kFitTolerance;
        CharacterBoundaries bounds(rest);
        widths.clear();
        const auto widthOf = [&](std::size_t units) {
            for (const auto& [known, w] : widths)
                if (known == units) return w;
            const double w = itemWidth(item, static_cast<std::size_t>(consumed), units);
            widths.emplace_back(units, w);
            return w;
        };
        const auto fits = [&](std::size_t characters) { return widthOf(bounds.end(characters)) <= limit; };

        std::size_t good = 0; // characters known to fit
        std::size_t bad = 0;  // characters known not to fit; 0 while unknown (or all fit)
        bounds.end(hint);
        const std::size_t start = std::min(hint, bounds.known());
        if (fits(start)) {
            good = start;
            for (std::size_t step = 1;; step *= 2) {
                std::size_t probe = good + step;
                bounds.end(probe);
                const bool pastEnd = probe > bounds.known();
                if (pastEnd) probe = bounds.known();
                if (probe == good) break; // the whole rest fits
                if (!fits(probe)) {
                    bad = probe;
                    break;
                }
                good = probe;
                if (pastEnd) break;
            }
        } else {
            bad = start;
            for (std::size_t step = 1; bad > step; step *= 2) {
                const std::size_t probe = bad - step;
                if (fits(probe)) {
                    good = probe;
                    break;
                }
                bad = probe;
            }
        }
        while (bad != 0 && bad - good > 1) {
            const std::size_t middle = good + (bad - good) / 2;
            if (fits(middle)) good = middle;
            else bad = middle;
        }
        std::size_t units = bounds.end(good);
        if (good == 0) {
            if (!fragments.empty()) {
                finishLine(position, false);
                continue;
            }
            units = bounds.end(1);
        } else {
            hint = good;
        }
        // Where the rest goes on to the next line, a break the word allows, with its hyphen,
        // comes before a cut between letters.
        bool hyphenated = false;
        if (good != 0 && units < rest.size()) {
            const auto headWidth = [&](int head) { return widthOf(static_cast<std::size_t>(head - consumed)); };
            if (const std::optional<int> head =
                    lastHeadWithin(heads, consumed, consumed + static_cast<int>(units), limit - hyphen, headWidth)) {
                units = static_cast<std::size_t>(*head - consumed);
                hyphenated = true;
            } else {
                units = cutBesideSoftHyphens(rest, units);
            }
        }
        const int count = static_cast<int>(units);
        addTextFragment(item, position, position + count, static_cast<std::size_t>(item.offset + consumed),
                                     units, widthOf(units));
        position += count;
        consumed += count;
        if (consumed >= length) break;
        if (hyphenated) {
            hyphenFormat = runFormats[static_cast<std::size_t>(item.run)];
            hyphenWidth = hyphen;
        }
        finishLine(position, false);
        if (!probed) {
            // Once the first line shows how much a line takes, what the whole word will need
            // (its lines in the measure cache and their copies on pages) must fit the budget
            // before it is built, so a word too long to lay out is refused at once.
            probed = true;
            const std::uint64_t perLine = 2 * lineBytes(lines.back());
            const std::uint64_t need = perLine * static_cast<std::uint64_t>(length - consumed) / static_cast<std::uint64_t>(count);
            core::chargeWork(need);
            core::releaseWork(need);
        }
    }
}

void ParagraphLayouter::addInlineObject(const InlineItem& item)
{
    const model::Inline& run = block->runs[static_cast<std::size_t>(item.run)];
    LineFragment f;
    f.run = item.run;
    f.start = item.start;
    f.end = item.end;
    if (item.kind != ItemKind::Image) f.text = SharedText(runText(item.run), 0, run.text.size());
    f.format = runFormats[static_cast<std::size_t>(item.run)];
    const InlineObject* image = item.kind == ItemKind::Image ? &objects[static_cast<std::size_t>(item.object)] : nullptr;
    switch (item.kind) {
    case ItemKind::Image:
        f.kind = FragmentKind::Image;
        f.width = image->width;
        f.height = image->height;
        f.mediaId = image->mediaId;
        f.alt = image->alt;
        f.wrap = image->wrap == "topAndBottom" ? ImageWrap::TopAndBottom : ImageWrap::Inline;
        break;
    case ItemKind::Equation:
        f.kind = FragmentKind::Equation;
        f.box = layoutEquation(run.src, *item.format, *measurer);
        if (f.box) {
            f.width = f.box->width;
            f.ascent = f.box->ascent;
            f.descent = f.box->descent;
        }
        break;
    default:
        f.kind = FragmentKind::Field;
        f.width = measurer->textWidth(f.text, *item.format);
        break;
    }
    const bool alone = image && image->wrap == "topAndBottom";
    if (alone && !fragments.empty()) finishLine(item.start, false);
    const LineBox box = lineBox(finishedLines());
    if (!alone && f.width + penX > box.available + kFitTolerance && !fragments.empty()) finishLine(item.start, false);
    addFragment(std::move(f));
    if (alone) finishLine(item.end, false);
}

} // namespace nolvar::layout
