// A stable text form of laid-out lines and pages, so layout tests compare whole results as
// text and a failure shows the difference. Numbers are printed with at most three decimals.
#pragma once

#include <string>
#include <vector>

#include "layout/Page.h"

namespace nolvar::test {

// "12.5", "0", "-3.333": at most three decimals, no trailing zeros.
std::string dumpNumber(double value);
// One line for the line, then one indented line per fragment and per extra.
std::string dumpLine(const layout::LayoutLine& line);
std::string dumpLines(const std::vector<layout::LayoutLine>& lines);
std::string dumpPage(const layout::Page& page);

} // namespace nolvar::test
