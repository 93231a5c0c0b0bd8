// Where a word runs on across runs. Word cuts runs inside words all the time (revision marks,
// language marks, font hints), and in the scripts whose letters join (Arabic) or take marks a
// piece of a word shaped alone takes the forms of letters standing alone. So the text a run's
// first and last words continue into in the runs beside it goes with the run's text: the layout
// measures the words at a run's edges in it (Measurer::textWidthInContext) and hands it to the
// painters with each fragment (LineFragment::context), and both shape the same glyphs.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "layout/Measurer.h"
#include "layout/SharedFormat.h"
#include "model/Block.h"

namespace nolvar::layout {

// The texts of a TextContext, owned; shared by the fragments cut from a run, each side by the
// contexts that have it.
class WordContext {
public:
    // One side of the text: what is shaped with it, and what is read past that.
    struct Side {
        std::u16string shaped;
        std::u16string context;
    };

    WordContext(std::shared_ptr<const Side> before, std::shared_ptr<const Side> after)
        : before_(std::move(before)), after_(std::move(after))
    {
    }

    // Views into the sides, valid while this context lives.
    TextContext view() const noexcept;
    // The same context with its side before or after the text left out; null when nothing is left.
    std::shared_ptr<const WordContext> narrowed(bool keepBefore, bool keepAfter) const;
    // A context with the side before of `before` and the side after of `after`.
    static std::shared_ptr<const WordContext> joined(const WordContext& before, const WordContext& after);
    // Bytes this context and its sides take.
    std::size_t bytes() const noexcept;

private:
    std::shared_ptr<const Side> before_;
    std::shared_ptr<const Side> after_;
};

// The contexts of one run's text: at its start (the side before it), at its end (the side
// after it), and both, for a text that is the whole run. Each is null where nothing continues.
struct RunWordContexts {
    std::shared_ptr<const WordContext> start;
    std::shared_ptr<const WordContext> end;
    std::shared_ptr<const WordContext> both;

    // The context of the units [from, from + length) of a run text of `size` units: the side
    // before when they begin the run, the side after when they end it.
    const std::shared_ptr<const WordContext>& of(std::size_t from, std::size_t length, std::size_t size) const;
};

// Whether two formats draw in the same face and size and place glyphs alike: the fields that
// choose the font and its size (family, size, bold, italic, sub- and superscript) and those that
// change the glyphs or the text shaped (small and all capitals, letter spacing). Colour,
// underline, highlight, links and revisions only paint: runs that differ in them are shaped as
// one text.
bool shapesAlike(const model::CharFormat& a, const model::CharFormat& b);

// The text touching run `run`'s start and end in its paragraph, each side up to a U+0020 or a
// run that is not text: the units shaped with the run (runs that shapesAlike it, next to it) and
// 8 more read as context past them (the shaper reads five characters). The units shaped with it
// reach 16 past its edges and on to the ends of the 32-unit windows of the paragraph its edges
// stand in (`start` is the paragraph position of its first unit), so every run of a long word
// that starts and ends in one window is shaped with the same text. A side whose units at the
// boundary cannot belong to a script that reaches across runs (both below U+0300 or in General
// Punctuation, or either a space) is left out: text in Latin letters has none. `formats` are the
// runs' resolved formats.
RunWordContexts runWordContexts(const model::Block& block, std::span<const SharedFormat> formats, std::size_t run,
                                std::size_t start);

// Whether any run of the block may have a context: a text run touching the one before it
// (nothing but empty text runs between) where the units on either side of the cut pass the test
// above. A paragraph in Latin letters has none, and its layout asks nothing more.
bool mayRunOnAcrossRuns(const model::Block& block);

} // namespace nolvar::layout
