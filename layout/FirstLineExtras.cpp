#include "layout/ParagraphLayouter.h"

#include <algorithm>

#include "core/Unicode.h"

namespace nolvar::layout {

void ParagraphLayouter::prepareDropCap()
{
    if (!para.dropCap || items.empty()) return;
    InlineItem& first = items.front();
    if (first.kind != ItemKind::Text || first.isSpace || first.end <= first.start) return;
    const std::u16string_view text = itemText(first);
    PreparedDropCap cap;
    cap.lines = std::clamp(para.dropCap->lines, 2, 10);
    cap.mode = para.dropCap->mode == "in-margin" ? "in-margin" : "in-text";
    cap.length = (core::isHighSurrogate(text.front()) && text.size() >= 2) ? 2 : 1;
    cap.text = std::u16string(text.substr(0, static_cast<std::size_t>(cap.length)));
    cap.format = *first.format;
    cap.format.size = cap.lines * (first.format->size > 0 ? first.format->size : 11.0);
    cap.width = measurer->textWidth(cap.text, cap.format);
    cap.indent = cap.width + 8;

    first.offset += cap.length;
    first.start += cap.length;
    if (first.start >= first.end) items.erase(items.begin());

    dropCapLines = cap.lines;
    dropCapIndent = cap.mode == "in-margin" ? 0.0 : cap.indent;
    dropCap = std::move(cap);
}

void ParagraphLayouter::placeDropCap()
{
    double x = firstLineIndent + leftIndent;
    if (dropCap->mode == "in-margin") x -= dropCap->indent;
    const FontMetrics m = measurer->fontMetrics(dropCap->format);
    LineFragment f;
    f.kind = FragmentKind::DropCap;
    f.run = 0;
    f.start = 0;
    f.end = dropCap->length;
    f.text = dropCap->text;
    f.x = x;
    f.width = dropCap->width;
    f.format = dropCap->format;
    f.dropCapAscent = m.ascent;
    LayoutLine& line = lines.front();
    line.fragments.insert(line.fragments.begin(), std::move(f));
    line.dropCap = LineDropCap{dropCap->mode, dropCap->lines};
}

void ParagraphLayouter::prepareListLabel()
{
    ListLabel l = resolver->listLabel(*block);
    if (!l.present) return;
    labelFormat = l.format;
    labelWidth = measurer->textWidth(l.text, labelFormat);
    labelX = firstLineIndent + leftIndent;
    const double space = measurer->textWidth(u" ", labelFormat);
    labelTextStart = std::max(labelX + labelWidth + space, leftIndent);
    label = std::move(l);
}

void ParagraphLayouter::placeListLabel()
{
    lines.front().label = LineLabel{label->text, labelFormat, labelX, labelWidth};
}

} // namespace nolvar::layout
