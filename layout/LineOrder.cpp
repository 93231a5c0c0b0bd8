#include "layout/LineOrder.h"

#include <algorithm>
#include <cstdint>

#include "core/Bidi.h"

namespace nolvar::layout {

namespace {

bool isJustifiedSpace(char16_t c) { return c == u' ' || c == u'\u00A0'; }

// One run of equal level within one fragment.
struct Piece {
    std::size_t fragment = 0;
    std::size_t from = 0; // units of the fragment's text, end exclusive
    std::size_t to = 0;
    std::uint8_t level = 0;
    double width = 0.0;
    bool trailing = false; // whitespace at the line's end
};

bool splits(const LineFragment& f)
{
    return f.kind == FragmentKind::Text && !f.text.empty() && f.end - f.start == static_cast<int>(f.text.size());
}

std::vector<Piece> cutIntoPieces(const std::vector<LineFragment>& line, const TextLevels& levels)
{
    const auto levelAt = [&](int position) {
        return position >= 0 && static_cast<std::size_t>(position) < levels.units.size()
                   ? levels.units[static_cast<std::size_t>(position)]
                   : levels.paragraph;
    };
    std::vector<std::vector<std::uint8_t>> unitLevels(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const LineFragment& f = line[i];
        if (!splits(f)) continue;
        for (std::size_t u = 0; u < f.text.size(); ++u) unitLevels[i].push_back(levelAt(f.start + static_cast<int>(u)));
    }
    // Spaces at the line's end take the paragraph's level.
    std::vector<std::size_t> trailingFrom(line.size(), SIZE_MAX);
    for (std::size_t i = line.size(); i-- > 0;) {
        const LineFragment& f = line[i];
        if (f.kind != FragmentKind::Text) break;
        if (f.text.empty()) continue;
        if (!splits(f)) break;
        std::size_t u = f.text.size();
        while (u > 0 && f.text[u - 1] == u' ') --u;
        for (std::size_t k = u; k < f.text.size(); ++k) unitLevels[i][k] = levels.paragraph;
        if (u < f.text.size()) trailingFrom[i] = u;
        if (u > 0) break;
    }

    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const LineFragment& f = line[i];
        if (!splits(f)) {
            pieces.push_back({i, 0, f.text.size(), levelAt(f.start), f.width, false});
            continue;
        }
        const std::vector<std::uint8_t>& l = unitLevels[i];
        std::size_t from = 0;
        for (std::size_t u = 1; u <= l.size(); ++u) {
            if (u < l.size() && l[u] == l[from] && u != trailingFrom[i]) continue;
            pieces.push_back({i, from, u, l[from], 0.0, from >= trailingFrom[i]});
            from = u;
        }
    }
    return pieces;
}

// The widths of pieces cut from one fragment, the longest taking what the others leave. The
// longest is most often the whole line but for its trailing spaces or a number: the short pieces
// are the ones whose widths the measurer has seen before, and the long one is never shaped again.
void measurePieces(std::vector<Piece>& pieces, const std::vector<LineFragment>& line, Measurer& measurer)
{
    for (std::size_t a = 0; a < pieces.size();) {
        std::size_t b = a + 1;
        while (b < pieces.size() && pieces[b].fragment == pieces[a].fragment) ++b;
        const LineFragment& f = line[pieces[a].fragment];
        if (b - a == 1) {
            pieces[a].width = f.width;
        } else {
            std::size_t longest = a;
            for (std::size_t k = a; k < b; ++k)
                if (pieces[k].to - pieces[k].from >= pieces[longest].to - pieces[longest].from) longest = k;
            double sum = 0.0;
            for (std::size_t k = a; k < b; ++k) {
                if (k == longest) continue;
                const std::u16string_view text = std::u16string_view(f.text).substr(pieces[k].from, pieces[k].to - pieces[k].from);
                double w = 0.0;
                const bool atStart = pieces[k].from == 0;
                const bool atEnd = pieces[k].to == f.text.size();
                if (f.context && (atStart || atEnd))
                    w = measurer.textWidthInContext(text, f.format,
                                                    atStart ? f.context->view().beforeOnly() : f.context->view().afterOnly());
                else
                    w = measurer.textWidth(text, f.format);
                if (f.spaceExtra != 0)
                    w += f.spaceExtra * static_cast<double>(std::count_if(text.begin(), text.end(), isJustifiedSpace));
                pieces[k].width = w;
                sum += w;
            }
            pieces[longest].width = f.width - sum;
        }
        a = b;
    }
}

LineFragment pieceFragment(const LineFragment& f, const Piece& piece, bool whole)
{
    LineFragment out = f;
    out.rightToLeft = piece.level % 2 == 1;
    if (whole) return out;
    out.text = f.text.substr(piece.from, piece.to - piece.from);
    if (out.context) out.context = f.context->narrowed(piece.from == 0, piece.to == f.text.size());
    out.start = f.start + static_cast<int>(piece.from);
    out.end = f.start + static_cast<int>(piece.to);
    out.width = piece.width;
    return out;
}

} // namespace

std::u16string paragraphText(const model::Block& block)
{
    std::u16string text;
    for (const model::Inline& run : block.runs) {
        switch (run.kind) {
        case model::InlineKind::Text: text += run.text; break;
        case model::InlineKind::Tab: text += u'\t'; break;
        case model::InlineKind::Break: text += u'\u2028'; break;
        default: text += u'\uFFFC'; break;
        }
    }
    return text;
}

namespace {

// The hyphen rides along as a fragment of its own: text, no positions of its own (so it is never
// cut), at the level of the letter it follows.
LineFragment hyphenMarker(const LineFragment& last, const HyphenSlot& hyphen)
{
    LineFragment marker;
    marker.kind = FragmentKind::Text;
    marker.run = last.run;
    marker.start = std::max(last.start, last.end - 1);
    marker.end = marker.start;
    marker.text = SharedText(u"-");
    marker.x = hyphen.x;
    marker.width = hyphen.width;
    marker.format = last.format;
    return marker;
}

bool isHyphenMarker(const LineFragment& f) { return f.kind == FragmentKind::Text && f.start == f.end && !f.text.empty(); }

void reorder(std::vector<LineFragment>& line, const TextLevels& levels, Measurer& measurer, const LineSpan& span)
{
    std::vector<Piece> pieces = cutIntoPieces(line, levels);
    if (std::none_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.level % 2 == 1; })) return;
    measurePieces(pieces, line, measurer);

    std::vector<std::size_t> perFragment(line.size(), 0);
    for (const Piece& p : pieces) ++perFragment[p.fragment];

    std::vector<LineFragment> out;
    out.reserve(pieces.size());
    const bool rightToLeft = levels.paragraph % 2 == 1;
    // A tab takes the paragraph's level, so in a right-to-left paragraph the line's stretches
    // between tabs run from the right: the line is the mirror image, within its span, of the
    // line as it was laid out from the left. A stop thus stands as far from the right indent as
    // it would from the left one, and the text before the first tab starts at the right indent.
    const bool mirrored = rightToLeft && std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
        return line[p.fragment].kind == FragmentKind::Tab;
    });
    const double mirror = span.left + span.right;
    std::vector<std::size_t> groupStarts; // where each tab and stretch begins in `out`
    for (std::size_t a = 0; a < pieces.size();) {
        groupStarts.push_back(out.size());
        // A tab stands where it is (or where its mirror image is); the stretch up to the next tab
        // keeps its room.
        if (line[pieces[a].fragment].kind == FragmentKind::Tab) {
            out.push_back(line[pieces[a].fragment]);
            if (mirrored) out.back().x = mirror - (out.back().x + out.back().width);
            ++a;
            continue;
        }
        std::size_t b = a;
        while (b < pieces.size() && line[pieces[b].fragment].kind != FragmentKind::Tab) ++b;
        std::vector<std::uint8_t> stretchLevels;
        double hanging = 0.0;
        for (std::size_t k = a; k < b; ++k) {
            stretchLevels.push_back(pieces[k].level);
            if (pieces[k].trailing && rightToLeft) hanging += pieces[k].width;
        }
        const LineFragment& last = line[pieces[b - 1].fragment];
        double x = mirrored ? mirror - (last.x + last.width) : line[pieces[a].fragment].x - hanging;
        for (const std::size_t k : core::visualOrder(stretchLevels)) {
            const Piece& piece = pieces[a + k];
            LineFragment f = pieceFragment(line[piece.fragment], piece, perFragment[piece.fragment] == 1);
            f.x = x;
            x += f.width;
            out.push_back(std::move(f));
        }
        a = b;
    }
    if (mirrored) {
        // The fragments go left to right, as in every other reordered line.
        std::vector<LineFragment> leftToRight;
        leftToRight.reserve(out.size());
        groupStarts.push_back(out.size());
        for (std::size_t g = groupStarts.size() - 1; g-- > 0;)
            for (std::size_t k = groupStarts[g]; k < groupStarts[g + 1]; ++k) leftToRight.push_back(std::move(out[k]));
        out = std::move(leftToRight);
    }
    line = std::move(out);
}

} // namespace

void orderLine(std::vector<LineFragment>& line, const TextLevels& levels, Measurer& measurer, const LineSpan& span,
               HyphenSlot* hyphen)
{
    if (line.empty()) return;
    if (hyphen) line.push_back(hyphenMarker(line.back(), *hyphen));
    reorder(line, levels, measurer, span);
    if (!hyphen) return;
    const auto marker = std::find_if(line.begin(), line.end(), isHyphenMarker);
    if (marker == line.end()) return;
    hyphen->x = marker->x;
    line.erase(marker);
}

void LineOrder::apply(std::vector<LineFragment>& line, const model::Block& block, Measurer& measurer,
                      const LineSpan& span, HyphenSlot* hyphen)
{
    if (state_ == State::Unknown) {
        const bool any = std::any_of(block.runs.begin(), block.runs.end(), [](const model::Inline& run) {
            return run.kind == model::InlineKind::Text && core::mayTakeRightToLeft(run.text);
        });
        state_ = any ? State::Bidirectional : State::LeftToRight;
        if (any) levels_ = measurer.textLevels(paragraphText(block));
    }
    if (state_ == State::Bidirectional) orderLine(line, levels_, measurer, span, hyphen);
}

} // namespace nolvar::layout
