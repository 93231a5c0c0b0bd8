#include "layout/LineBytes.h"

#include <algorithm>
#include <string>

#include "layout/LineBreaks.h"
#include "layout/ParagraphLayouter.h"

namespace nolvar::layout {

namespace {

constexpr std::uint64_t kOverhead = 16; // what the allocator adds to every block

template <typename Char>
std::uint64_t textBytes(const std::basic_string<Char>& text)
{
    constexpr std::size_t kInline = 15 / sizeof(Char);
    return text.capacity() > kInline ? (text.capacity() + 1) * sizeof(Char) + kOverhead : 0;
}

std::uint64_t formatBytes(const model::CharFormat& format)
{
    return textBytes(format.font) + textBytes(format.underline) + textBytes(format.color) +
           textBytes(format.highlight) + textBytes(format.link) + textBytes(format.linkTip) +
           textBytes(format.changeAuthor);
}

} // namespace

std::uint64_t lineBytes(const LayoutLine& line)
{
    // The line itself lives in a list: a paragraph's measured lines are trimmed to their number
    // once it is done, a page's copies grow by doubling; a quarter more on average.
    std::uint64_t bytes = sizeof(LayoutLine) * 5 / 4 + textBytes(line.blockId) + kOverhead;
    bytes += line.fragments.capacity() * sizeof(LineFragment) + kOverhead;
    // Texts and formats are shared with the paragraph's runs, which the layout charged once;
    // only pictures' names are the fragment's own.
    for (const LineFragment& fragment : line.fragments)
        bytes += textBytes(fragment.mediaId) + textBytes(fragment.alt);
    bytes += line.objects.capacity() * sizeof(AnchoredObject);
    if (line.label) bytes += textBytes(line.label->text) + formatBytes(line.label->format);
    return bytes;
}

std::uint64_t paragraphWorkBytes(const model::Block& block)
{
    // A resolved format per run, with its start and what its edge words continue into; an item
    // per run and per word or space chunk of its text, and per piece a word is cut into between
    // ideographs (about one a unit of theirs), in a list grown by doubling that is copied once
    // while floating objects are taken out (so up to three lists' worth at once).
    std::uint64_t items = 0;
    std::uint64_t bytes = 0;
    for (const model::Inline& run : block.runs) {
        items += 1 + 2 * static_cast<std::uint64_t>(std::count(run.text.begin(), run.text.end(), u' '));
        items += static_cast<std::uint64_t>(std::count_if(run.text.begin(), run.text.end(),
                                                          [](char16_t unit) { return unit >= kFirstIdeographicUnit; }));
        bytes += sizeof(model::CharFormat) + kOverhead + 2 * run.text.size() + sizeof(std::optional<RunWordContexts>) +
                 sizeof(int);
    }
    return bytes + 3 * items * sizeof(InlineItem);
}

} // namespace nolvar::layout
