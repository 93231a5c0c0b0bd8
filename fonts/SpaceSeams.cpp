#include "fonts/SpaceSeams.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include "fonts/PairAdjustments.h"

namespace nolvar::fonts {

namespace {

bool intersects(const hb_set_t* small, const hb_set_t* large)
{
    hb_codepoint_t g = HB_SET_VALUE_INVALID;
    while (hb_set_next(small, &g))
        if (hb_set_has(large, g)) return true;
    return false;
}

// Characters HarfBuzz may hide, merge into the character before them or give no glyph of their
// own: a cut before one of them is never taken.
bool startsAWord(std::uint32_t c)
{
    if (c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD) return false;
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0) return false; // fillers that are letters
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
    case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
    case HB_UNICODE_GENERAL_CATEGORY_SURROGATE:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR: return false;
    default: return true;
    }
}

// Whether the face's positioning table has a kerning feature.
bool positioningKerns(hb_face_t* face)
{
    hb_tag_t tags[64];
    for (unsigned start = 0;;) {
        unsigned count = 64;
        const unsigned total = hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, start, &count, tags);
        for (unsigned i = 0; i < count; ++i)
            if (tags[i] == HB_TAG('k', 'e', 'r', 'n')) return true;
        start += count;
        if (count == 0 || start >= total) return false;
    }
}

} // namespace

bool SpaceSeams::plainScript(std::uint32_t script)
{
    switch (static_cast<hb_script_t>(script)) {
    case HB_SCRIPT_INVALID:
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC: return true;
    default: return false;
    }
}

bool SpaceSeams::rightToLeftScript(std::uint32_t script)
{
    switch (static_cast<hb_script_t>(script)) {
    case HB_SCRIPT_ARABIC:
    case HB_SCRIPT_HEBREW: return true;
    default: return false;
    }
}

SpaceSeams::SpaceSeams(hb_font_t* font, std::uint32_t script, const hb_feature_t* features, unsigned featureCount,
                       bool rightToLeft)
    : font_(font)
{
    hb_face_t* face = hb_font_get_face(font);
    if (hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face))
        return;
    hb_blob_t* kern = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
    const bool oldKerning = hb_blob_get_length(kern) > 0;
    hb_blob_destroy(kern);
    // Unless the positioning lookups kern, the old table kerns, pair by pair, which nothing here
    // reads.
    if (oldKerning && !(hb_ot_layout_has_positioning(face) && positioningKerns(face))) return;

    hb_codepoint_t space = 0;
    hb_font_get_nominal_glyph(font, 0x20, &space);

    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    props.script = static_cast<hb_script_t>(script);
    props.language = hb_language_get_default();
    hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &props, features, featureCount, nullptr);

    struct Lookup {
        hb_tag_t table;
        unsigned index;
        hb_set_t* all;
    };
    std::vector<Lookup> lookups;
    for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_set_t* indexes = hb_set_create();
        hb_ot_shape_plan_collect_lookups(plan, table, indexes);
        hb_codepoint_t index = HB_SET_VALUE_INVALID;
        while (hb_set_next(indexes, &index)) {
            hb_set_t* before = hb_set_create();
            hb_set_t* input = hb_set_create();
            hb_set_t* after = hb_set_create();
            hb_set_t* output = hb_set_create();
            hb_ot_layout_lookup_collect_glyphs(face, table, index, before, input, after, output);
            hb_set_t* all = hb_set_create();
            for (const hb_set_t* part : {before, input, after, output}) hb_set_union(all, part);
            hb_set_destroy(before);
            hb_set_destroy(after);
            if (table == HB_OT_TAG_GSUB) {
                substitutionInputs_.push_back(input);
                substitutionOutputs_.push_back(output);
            } else {
                hb_set_destroy(input);
                hb_set_destroy(output);
            }
            lookups.push_back({table, index, all});
        }
        hb_set_destroy(indexes);
    }
    hb_shape_plan_destroy(plan);

    spaces_ = hb_set_create();
    hb_set_add(spaces_, space);
    closeOverSubstitutions(spaces_);
    risky_ = hb_set_create();
    pairs_ = std::make_unique<PairAdjustments>(face);
    for (const Lookup& lookup : lookups) {
        if (intersects(spaces_, lookup.all)) {
            // A kerning lookup names nearly every glyph; which pairs it holds is read instead.
            if (lookup.table == HB_OT_TAG_GPOS && pairs_->isPairLookup(lookup.index))
                pairLookups_.push_back(lookup.index);
            else
                hb_set_union(risky_, lookup.all);
        }
        hb_set_destroy(lookup.all);
    }
    usable_ = true;
}

SpaceSeams::~SpaceSeams()
{
    for (hb_set_t* set : substitutionInputs_) hb_set_destroy(set);
    for (hb_set_t* set : substitutionOutputs_) hb_set_destroy(set);
    hb_set_destroy(risky_);
    hb_set_destroy(spaces_);
}

void SpaceSeams::closeOverSubstitutions(hb_set_t* glyphs) const
{
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < substitutionInputs_.size(); ++i) {
            if (!intersects(glyphs, substitutionInputs_[i])) continue;
            const unsigned before = hb_set_get_population(glyphs);
            hb_set_union(glyphs, substitutionOutputs_[i]);
            grew = grew || hb_set_get_population(glyphs) != before;
        }
    }
}

bool SpaceSeams::safeBefore(std::uint32_t codePoint)
{
    if (!usable_) return false;
    if (const auto it = answers_.find(codePoint); it != answers_.end()) return it->second;
    const bool safe = computeSafe(codePoint);
    answers_.emplace(codePoint, safe);
    return safe;
}

bool SpaceSeams::computeSafe(std::uint32_t codePoint) const
{
    if (!startsAWord(codePoint)) return false;
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(font_, codePoint, &glyph) || glyph == 0) return false;
    hb_set_t* glyphs = hb_set_create();
    hb_set_add(glyphs, glyph);
    closeOverSubstitutions(glyphs);
    const bool safe = !intersects(glyphs, risky_) && pairsLeaveAlone(glyphs);
    hb_set_destroy(glyphs);
    return safe;
}

bool SpaceSeams::pairsLeaveAlone(const hb_set_t* glyphs) const
{
    if (pairLookups_.empty()) return true;
    hb_face_t* face = hb_font_get_face(font_);
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(glyphs, &glyph)) {
        // A pair skips marks to find its second glyph: one the face calls a mark would let the
        // space pair with whatever follows it.
        if (hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK) return false;
        for (const unsigned lookup : pairLookups_) {
            hb_codepoint_t space = HB_SET_VALUE_INVALID;
            while (hb_set_next(spaces_, &space))
                if (!pairs_->leavesAlone(lookup, space, glyph)) return false;
        }
    }
    return true;
}

} // namespace nolvar::fonts
