#include "layout/Page.h"

namespace nolvar::layout {

void LayoutLine::shiftX(double dx)
{
    if (dx == 0.0) return;
    for (auto& fragment : fragments) fragment.x += dx;
    if (label) label->x += dx;
    for (auto& object : objects) object.x += dx;
    if (decoration) decoration->decorationX += dx;
    if (hyphen) hyphen->hyphenX += dx;
}

} // namespace nolvar::layout
