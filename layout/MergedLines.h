// MergedLines: the lines of a cell merged down over rows that no page holds yet, as pagination
// hands them on from page to page. A cell merged over hundreds of pages holds thousands of
// lines; a page takes those it may keep from where the previous page stopped, and a break
// hands the rest on by moving one offset, not each line: every line is placed once, on the
// page that keeps it.
//
// A line taken gets what placing it where the cell first stood gave it (its column, its
// floating images positioned on that page) and then the moves since, as if it had been placed
// there and moved along with the others. The cell's lines stack down in order, each block's
// below the one before, so the next line is the highest of those left and the last the lowest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "layout/Page.h"
#include "layout/SectionGeometry.h"

namespace nolvar::layout {

class MergedLines {
public:
    MergedLines() = default;
    // `blocks` as measured: line y from the row's top, x from the table's origin. The row's top
    // stood at `rowY`, in the column at `columnX` of a page of `geometry`, where the cell was
    // placed first.
    MergedLines(std::vector<PageBlock> blocks, double rowY, double columnX, const SectionGeometry& geometry);
    // Moved from, it is done and has no line left.
    MergedLines(MergedLines&& other) noexcept;
    MergedLines& operator=(MergedLines&& other) noexcept;

    // Nothing is left, not even a block without lines.
    bool done() const { return block_ >= blocks_.size(); }
    // A line is left.
    bool hasLine() const { return linesLeft_ > 0; }
    // The next thing left is a line (else a block without lines, or nothing).
    bool atLine() const { return !done() && line_ < blocks_[block_].lines.size(); }

    // The index among the cell's blocks, and the id, of the block the next thing left is in.
    std::size_t block() const { return block_; }
    const std::string& blockId() const;
    // Where the next line stands now (with atLine).
    double nextY() const;
    // Where the bottom of the last line stands now (with hasLine).
    double lastBottom() const;

    // Moves all that is left down by dy and right by dx.
    void move(double dy, double dx);
    // The next line, placed where it stands now (with atLine).
    LayoutLine take();
    // Passes over a block without lines (with !atLine, !done).
    void skipBlock();

private:
    // Steps past the block the cursor is in when it has no lines left after the one taken.
    void leaveSpentBlock();

    std::vector<PageBlock> blocks_;
    std::size_t block_ = 0;
    std::size_t line_ = 0;
    std::size_t linesLeft_ = 0;
    // The last line: its block and its index there.
    std::size_t lastBlock_ = 0;
    std::size_t lastLine_ = 0;
    // Where the cell was placed first.
    double firstY_ = 0.0;
    double firstColumnX_ = 0.0;
    SectionGeometry geometry_;
    // From a measured line's y to where it stands now; the column moves since the first place.
    double dy_ = 0.0;
    double dx_ = 0.0;
};

} // namespace nolvar::layout
