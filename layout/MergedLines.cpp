#include "layout/MergedLines.h"

#include <utility>

#include "core/Check.h"

namespace nolvar::layout {

MergedLines::MergedLines(std::vector<PageBlock> blocks, double rowY, double columnX, const SectionGeometry& geometry)
    : blocks_(std::move(blocks)), firstY_(rowY), firstColumnX_(columnX), geometry_(geometry), dy_(rowY)
{
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::size_t count = blocks_[b].lines.size();
        if (count == 0) continue;
        linesLeft_ += count;
        lastBlock_ = b;
        lastLine_ = count - 1;
    }
}

MergedLines::MergedLines(MergedLines&& other) noexcept { *this = std::move(other); }

MergedLines& MergedLines::operator=(MergedLines&& other) noexcept
{
    blocks_ = std::exchange(other.blocks_, {});
    block_ = std::exchange(other.block_, 0);
    line_ = std::exchange(other.line_, 0);
    linesLeft_ = std::exchange(other.linesLeft_, 0);
    lastBlock_ = other.lastBlock_;
    lastLine_ = other.lastLine_;
    firstY_ = other.firstY_;
    firstColumnX_ = other.firstColumnX_;
    geometry_ = std::move(other.geometry_);
    dy_ = other.dy_;
    dx_ = other.dx_;
    return *this;
}

const std::string& MergedLines::blockId() const
{
    core::check(!done(), "a merged cell's block asked for past its last");
    return blocks_[block_].blockId;
}

double MergedLines::nextY() const
{
    core::check(atLine(), "a merged cell's next line asked for where none is");
    return blocks_[block_].lines[line_].y + dy_;
}

double MergedLines::lastBottom() const
{
    core::check(hasLine(), "a merged cell's last line asked for where none is left");
    const LayoutLine& last = blocks_[lastBlock_].lines[lastLine_];
    return last.y + dy_ + last.height;
}

void MergedLines::move(double dy, double dx)
{
    dy_ += dy;
    dx_ += dx;
}

LayoutLine MergedLines::take()
{
    core::check(atLine(), "a merged cell's line taken where none is");
    LayoutLine& measured = blocks_[block_].lines[line_];
    const double y = measured.y;
    LayoutLine line = std::move(measured);
    line.placeInRow(firstY_, firstColumnX_, geometry_);
    line.y = y + dy_;
    line.shiftX(dx_);
    ++line_;
    --linesLeft_;
    leaveSpentBlock();
    return line;
}

void MergedLines::skipBlock()
{
    core::check(!done() && !atLine(), "a merged cell's block with lines passed over");
    ++block_;
    line_ = 0;
}

void MergedLines::leaveSpentBlock()
{
    if (line_ < blocks_[block_].lines.size()) return;
    // The lines were moved out one by one; their shells go with the block's list.
    blocks_[block_].lines = {};
    ++block_;
    line_ = 0;
}

} // namespace nolvar::layout
