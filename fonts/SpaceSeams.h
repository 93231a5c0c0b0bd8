// Where a line of one face may be shaped word by word. A line cut right after a space, before a
// character that no lookup of the face can tie to that space, shapes on each side exactly as it
// does whole: every substitution or positioning that could reach across the cut would have to
// match the space's glyph (or a glyph it may become) together with the next character's glyph
// (or one it may become), and the face's own lookups say which glyphs each of them matches; for a
// pair lookup, which names nearly every glyph of a face that kerns, the pairs it holds say it. So
// the painters can draw a line from the words already shaped instead of shaping it again.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct hb_font_t;
struct hb_set_t;
struct hb_feature_t;

namespace nolvar::fonts {

class PairAdjustments;

class SpaceSeams {
public:
    // The lookups `font` applies to text of `script` (an hb_script_t) set left to right (or
    // right to left) in the default language with `features`.
    SpaceSeams(hb_font_t* font, std::uint32_t script, const hb_feature_t* features, unsigned featureCount,
               bool rightToLeft = false);
    ~SpaceSeams();
    SpaceSeams(const SpaceSeams&) = delete;
    SpaceSeams& operator=(const SpaceSeams&) = delete;

    // Whether a text may be cut between a U+0020 and `codePoint`. Never before a space, a mark,
    // a control or an ignorable character, nor in a face shaped by tables this analysis does not
    // read (the old kerning table without positioning lookups, or the other platform's tables).
    bool safeBefore(std::uint32_t codePoint);

    // Whether texts of `script` (an hb_script_t) are shaped by the shaper that works lookup by
    // lookup over the whole text, with no syllables or joining of its own.
    static bool plainScript(std::uint32_t script);
    // Whether texts of `script` set right to left are shaped by a shaper whose own work (the
    // joining of Arabic letters, the points of Hebrew ones) never reaches across a space: the
    // space joins nothing and takes no mark.
    static bool rightToLeftScript(std::uint32_t script);

private:
    bool computeSafe(std::uint32_t codePoint) const;
    // Adds to `glyphs` every glyph a substitution may turn one of them into, until none is new.
    void closeOverSubstitutions(hb_set_t* glyphs) const;
    // Whether every pair lookup that names the space leaves the space and each of `glyphs` alone.
    bool pairsLeaveAlone(const hb_set_t* glyphs) const;

    hb_font_t* font_;
    bool usable_ = false;
    std::vector<hb_set_t*> substitutionInputs_;
    std::vector<hb_set_t*> substitutionOutputs_;
    hb_set_t* spaces_ = nullptr; // the space's glyph and every glyph it may become
    hb_set_t* risky_ = nullptr;  // every glyph of a lookup, other than a pair lookup, that may match the space's glyphs
    std::unique_ptr<PairAdjustments> pairs_;
    std::vector<unsigned> pairLookups_; // the pair lookups that name a space glyph
    std::unordered_map<std::uint32_t, bool> answers_;
};

} // namespace nolvar::fonts
