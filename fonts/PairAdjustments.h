// The pair adjustments of a face's positioning table, read from the table itself. HarfBuzz lists
// every glyph a pair lookup names, but not which pairs it holds, and a face's kerning lookup
// names nearly every glyph: these answers say whether a lookup's pairs touch two given glyphs.
// Whatever cannot be read counts as an adjustment, so a damaged table only makes answers
// cautious.
#pragma once

#include <cstddef>
#include <cstdint>

struct hb_blob_t;
struct hb_face_t;

namespace nolvar::fonts {

class PairAdjustments {
public:
    explicit PairAdjustments(hb_face_t* face);
    ~PairAdjustments();
    PairAdjustments(const PairAdjustments&) = delete;
    PairAdjustments& operator=(const PairAdjustments&) = delete;

    // Whether positioning lookup `index` holds pair adjustments only (directly or through
    // extensions) and skips no base glyph or ligature on its way from one glyph to the next.
    bool isPairLookup(unsigned index) const;

    // Whether pair lookup `index`, applied at glyph `first` followed by glyph `second`, leaves
    // both where they are and goes on with `second` as the first of the next pair: no pair of it
    // matches them, or the one that does moves neither and does not consume the second.
    bool leavesAlone(unsigned index, std::uint32_t first, std::uint32_t second) const;

private:
    struct Reader;
    // The offset of lookup `index`'s table in the positioning table, or 0.
    std::size_t lookupAt(unsigned index) const;

    hb_blob_t* blob_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace nolvar::fonts
