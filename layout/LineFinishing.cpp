#include "layout/ParagraphLayouter.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "layout/LineBreaks.h"
#include "layout/LineBytes.h"

namespace nolvar::layout {

namespace {

bool isJustifiedSpace(char16_t c) { return c == u' ' || c == u'\u00A0'; }

std::size_t countJustifiedSpaces(std::u16string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isJustifiedSpace));
}

bool onlySpaces(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' '; });
}

double fragmentPrefixWidth(const LineFragment& fragment, std::size_t n, Measurer& measurer)
{
    if (n == 0) return 0.0;
    const std::u16string_view prefix = std::u16string_view(fragment.text).substr(0, n);
    double w = 0.0;
    if (fragment.context) {
        const TextContext context = fragment.context->view();
        w = measurer.textWidthInContext(prefix, fragment.format, n == fragment.text.size() ? context : context.beforeOnly());
    } else {
        w = measurer.textWidth(prefix, fragment.format);
    }
    if (fragment.spaceExtra != 0) w += fragment.spaceExtra * static_cast<double>(countJustifiedSpaces(prefix));
    return w;
}

} // namespace

void mergeTextFragmentsInPlace(std::vector<LineFragment>& fragments)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        LineFragment& f = fragments[i];
        if (kept > 0) {
            LineFragment& last = fragments[kept - 1];
            if (last.kind == FragmentKind::Text && f.kind == FragmentKind::Text && last.run == f.run &&
                last.end == f.start && last.spaceExtra == 0 && f.spaceExtra == 0) {
                last.text.append(f.text);
                last.end = f.end;
                last.width += f.width;
                continue;
            }
        }
        if (kept != i) fragments[kept] = std::move(f);
        ++kept;
    }
    fragments.erase(fragments.begin() + static_cast<std::ptrdiff_t>(kept), fragments.end());
}

std::vector<LineFragment> mergeTextFragments(std::vector<LineFragment> fragments)
{
    mergeTextFragmentsInPlace(fragments);
    return fragments;
}

namespace {

bool plainText(const LineFragment& f)
{
    return f.kind == FragmentKind::Text && !f.text.empty() && f.end - f.start == static_cast<int>(f.text.size());
}

} // namespace

std::shared_ptr<const WordContext> ParagraphLayouter::fragmentContext(const LineFragment& f, int lastRun)
{
    const auto first = static_cast<std::size_t>(f.run);
    const auto last = static_cast<std::size_t>(lastRun);
    const std::size_t lastSize = block->runs[last].text.size();
    const auto from = static_cast<std::size_t>(f.start - runStarts[first]);
    const auto to = static_cast<std::size_t>(f.end - runStarts[last]);
    if (first == last) {
        if (from != 0 && to != lastSize) return nullptr;
        return wordContexts(f.run).of(from, to - from, lastSize);
    }
    // Pieces of several runs joined: the side before from the first run, the side after from
    // the last.
    const std::shared_ptr<const WordContext>& before = from == 0 ? wordContexts(f.run).start : nullptr;
    const std::shared_ptr<const WordContext>& after = to == lastSize ? wordContexts(lastRun).end : nullptr;
    if (!before || !after) return before ? before : after;
    core::chargeWork(sizeof(WordContext) + 64);
    return WordContext::joined(*before, *after);
}

void ParagraphLayouter::joinWords(std::vector<LineFragment>& line)
{
    if (!wordsRunOn) return;
    // Whether `next` continues the word of `f` into a run of the same format, across a cut its
    // letters reach over. Justification has spread no space yet.
    const auto continues = [&](const LineFragment& f, const LineFragment& next) {
        return plainText(next) && f.end == next.start && f.run != next.run && wordContexts(next.run).start
            && f.format.get() == next.format.get() && measurer->shapesAcross(f.text, next.text);
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < line.size();) {
        LineFragment& f = line[i];
        std::size_t j = i + 1;
        if (plainText(f)) {
            while (j < line.size() && continues(line[j - 1], line[j])) ++j;
            const int lastRun = line[j - 1].run;
            if (j > i + 1) {
                // One text, built once.
                std::u16string text(f.text.view());
                for (std::size_t k = i + 1; k < j; ++k) {
                    text.append(line[k].text.view());
                    f.width += line[k].width;
                }
                core::chargeWork(2 * text.size() + 64);
                f.text = SharedText(std::move(text));
                f.end = line[j - 1].end;
            }
            f.context = fragmentContext(f, lastRun);
        }
        if (kept != i) line[kept] = std::move(f);
        ++kept;
        i = j;
    }
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(kept), line.end());
}

double ParagraphLayouter::trailingSpaceWidth(const std::vector<LineFragment>& line)
{
    double trailing = 0.0;
    for (auto f = line.rbegin(); f != line.rend(); ++f) {
        if (f->kind != FragmentKind::Text) break;
        if (f->text.empty()) continue;
        const std::size_t length = f->text.size();
        std::size_t j = 0;
        while (j < length && f->text[length - 1 - j] == u' ') ++j;
        if (j == 0) break;
        trailing += fragmentPrefixWidth(*f, length, *measurer) - fragmentPrefixWidth(*f, length - j, *measurer);
        if (!onlySpaces(f->text)) break;
    }
    return trailing;
}

void ParagraphLayouter::justify(std::vector<LineFragment>& line, double available, double used) const
{
    // Spaces at the line's end (the trailing run of space-only or empty text fragments) do
    // not stretch.
    std::size_t eligible = line.size();
    while (eligible > 0) {
        const LineFragment& f = line[eligible - 1];
        if (f.kind != FragmentKind::Text || !onlySpaces(f.text)) break;
        --eligible;
    }
    std::vector<std::size_t> spaces(line.size(), 0);
    std::size_t total = 0;
    for (std::size_t i = 0; i < eligible; ++i) {
        if (line[i].kind != FragmentKind::Text) continue;
        spaces[i] = countJustifiedSpaces(line[i].text);
        total += spaces[i];
    }
    if (total == 0) return;
    const double extra = (available - used) / static_cast<double>(total);
    double running = 0.0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        line[i].x += running;
        if (spaces[i] == 0) continue;
        const double added = static_cast<double>(spaces[i]) * extra;
        line[i].spaceExtra = extra;
        line[i].width += added;
        running += added;
    }
}

void ParagraphLayouter::finishLine(int end, bool paragraphEnd)
{
    if (fragments.empty()) {
        LineFragment empty;
        empty.kind = FragmentKind::Text;
        empty.run = lastRun;
        empty.start = end;
        empty.end = end;
        empty.format = lastFormatSet ? runFormats[static_cast<std::size_t>(lastRun)] : paragraphFormat;
        fragments.push_back(std::move(empty));
    }
    // A line that ends just after a soft hyphen shows it as a hyphen, however it came to break
    // there: the filler plans such a break as a hyphenation point, with room for the hyphen, but
    // a word longer than the line, or a picture or tab that does not fit after it, may end a line
    // there too. A break item takes a position, so the line it ends does not end at the text.
    if (!hyphenFormat && !paragraphEnd) {
        const LineFragment& last = fragments.back();
        if (last.kind == FragmentKind::Text && last.end == end && !last.text.empty()
            && last.text.view().back() == kSoftHyphen) {
            hyphenFormat = last.format;
            hyphenWidth = measurer->textWidth(u"-", last.format);
        }
    }
    const bool justifying = alignment == "justify" && !paragraphEnd;
    // The line is worked on in the paragraph's scratch list, which keeps its room from line to
    // line; the line keeps a list of exactly its own size.
    std::vector<LineFragment>& line = fragments;
    if (!justifying) mergeTextFragmentsInPlace(line);
    joinWords(line);

    const LineBox box = lineBox(finishedLines());
    const double contentEnd = line.back().x + line.back().width;
    const double hyphenW = hyphenFormat ? hyphenWidth : 0.0;
    // Only centred, right-aligned and justified lines read the trailing spaces' width: other
    // lines skip measuring their whole text twice.
    const bool readsTrailing = alignment == "center" || alignment == "right" || justifying;
    const double used = contentEnd - (readsTrailing ? trailingSpaceWidth(line) : 0.0) + hyphenW;
    double shift = 0.0;
    if (alignment == "center") shift = std::max((box.available - used) * 0.5, 0.0);
    else if (alignment == "right") shift = std::max(box.available - used, 0.0);
    else if (justifying && box.available - used > 0.001) justify(line, box.available, used);
    for (auto& f : line) f.x += box.start + shift;
    std::optional<HyphenSlot> hyphen;
    if (hyphenFormat) hyphen = HyphenSlot{line.back().x + line.back().width, hyphenW};
    lineOrder.apply(line, *block, *measurer, LineSpan{box.start, box.start + box.available}, hyphen ? &*hyphen : nullptr);

    double maxAscent = 0.0;
    double maxDescent = 0.0;
    double maxHeight = 0.0;
    // Neighbouring fragments mostly share their run's format: its metrics are asked for once.
    const SharedFormat* metricsFormat = nullptr;
    FontMetrics metrics;
    for (const auto& f : line) {
        if (f.kind == FragmentKind::Image && f.height != 0) {
            maxHeight = std::max(maxHeight, f.height);
            maxAscent = std::max(maxAscent, f.height);
        } else if (f.kind == FragmentKind::Equation) {
            maxAscent = std::max(maxAscent, f.ascent);
            maxDescent = std::max(maxDescent, f.descent);
            maxHeight = std::max(maxHeight, f.ascent + f.descent);
        } else {
            if (!metricsFormat || !metricsFormat->sameAs(f.format)) {
                metrics = measurer->fontMetrics(f.format);
                metricsFormat = &f.format;
            }
            const FontMetrics& m = metrics;
            maxAscent = std::max(maxAscent, m.ascent);
            maxDescent = std::max(maxDescent, m.descent);
            maxHeight = std::max(maxHeight, m.height);
        }
    }
    if (!(maxHeight > 0)) {
        const FontMetrics m = measurer->fontMetrics(paragraphFormat);
        maxAscent = m.ascent;
        maxDescent = m.descent;
        maxHeight = m.height;
    }
    const double natural = std::max(maxAscent + maxDescent, maxHeight);
    double height = natural * lineMultiplier;
    if (lineRule == "exact") height = lineValue;
    else if (lineRule == "atLeast") height = std::max(lineValue, natural);
    double baseline = (height - natural) * 0.5 + maxAscent;
    if (decoration && lines.empty()) {
        baseline += decoration->topExtent;
        height += decoration->topExtent;
    }
    if (decoration && paragraphEnd) height += decoration->bottomExtent;

    LayoutLine out;
    out.blockId = block->id;
    out.start = lineStart;
    out.end = end;
    out.y = y;
    out.height = height;
    out.baseline = baseline;
    out.paragraphEnd = paragraphEnd;
    out.startsPage = std::exchange(pendingPageBreak, false);
    out.startsColumn = std::exchange(pendingColumnBreak, false);
    if (decoration) {
        LineDecoration d;
        d.decorationX = decoration->decorationX;
        d.decorationWidth = decoration->decorationWidth;
        d.shading = decoration->shading;
        d.borders = decoration->borders;
        d.borderWidths = decoration->borderWidths;
        d.firstLine = lines.empty();
        d.lastLine = paragraphEnd;
        out.decoration = std::move(d);
    }
    if (hyphenFormat) {
        out.hyphen = LineHyphen{hyphen->x, hyphenW, *hyphenFormat};
        hyphenFormat.reset();
    }
    out.fragments.reserve(line.size());
    std::move(line.begin(), line.end(), std::back_inserter(out.fragments));
    line.clear();

    y += height;
    chargeLine(out);
    lines.push_back(std::move(out));
    penX = 0.0;
    lineStart = end;
}

} // namespace nolvar::layout
