// The text of a package part on its way out: gathered in a room charged against the command's
// work budget and handed on a mebibyte at a time, so that a large part (the body, the notes, a
// header holding many paragraphs, the comments) never exists whole in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/ChargedRoom.h"

namespace nolvar::docx {

// Where a part's pieces go: the package's deflate stream, or a text kept whole.
using PartSink = std::function<void(std::string_view piece)>;

class PartPieces {
public:
    explicit PartPieces(const PartSink& sink) : sink_(sink) {}
    PartPieces(const PartPieces&) = delete;
    PartPieces& operator=(const PartPieces&) = delete;

    void append(std::string_view piece)
    {
        room_.ensure(text_, piece.size());
        text_ += piece;
        if (text_.size() >= kPieceBytes) handOn();
    }

    // Hands on what is gathered; the last call after the part's closing tag.
    void handOn()
    {
        if (!text_.empty()) sink_(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

    const PartSink& sink_;
    std::string text_;
    core::ChargedRoom room_;
};

} // namespace nolvar::docx
