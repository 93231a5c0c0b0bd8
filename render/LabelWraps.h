// LabelWraps: the lines diagram box labels wrap into, with their shapings, remembered for a
// whole export. A label's lines follow from its text, the font it is shaped in and the room it
// has, nothing else; a document of diagrams repeats its labels in every diagram and on every
// page, so each is wrapped and its lines looked up once instead of once a box.
//
// Bounded by the bytes its entries hold (estimated from their sizes): an entry that would pass
// the cap empties the memo first, as the measurer's per-font maps are emptied, and a label whose
// lines alone would pass it is wrapped and not kept. What it holds is charged against the
// command's work budget and given back when forgotten; a charge the budget refuses empties the
// memo and leaves that label unkept, so remembering never refuses an export.
//
// One memo serves one measurer, whose shaping the lines come from.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/ShapedText.h"
#include "fonts/TextCache.h"

namespace nolvar::render {

inline constexpr std::size_t kLabelWrapsByteCap = std::size_t{16} << 20;

// One line of a label: its text, and that text shaped in the label's font (the measurer's
// shared object, as shapeWithSpec gives it).
struct LabelLine {
    std::u16string text;
    std::shared_ptr<const fonts::ShapedText> shaped;
};

class LabelWraps {
public:
    using Lines = std::vector<LabelLine>;

    explicit LabelWraps(std::size_t byteCap = kLabelWrapsByteCap) : byteCap_(byteCap) {}
    ~LabelWraps();
    LabelWraps(const LabelWraps&) = delete;
    LabelWraps& operator=(const LabelWraps&) = delete;

    // The lines of `text` in `spec` within `room`: the remembered ones, or those `wrap()` gives
    // (kept for the next time). Valid until the next call.
    template <typename Wrap>
    const Lines& linesOf(std::u16string_view text, const fonts::FontSpec& spec, double room, Wrap&& wrap)
    {
        const Probe probe = probeOf(text, spec, room);
        if (const auto it = map_.find(probe); it != map_.end()) return it->second;
        return keep(probe, std::forward<Wrap>(wrap)());
    }

    std::size_t size() const noexcept { return map_.size(); }
    // The estimated bytes of the entries held, which is what is charged for them.
    std::size_t bytes() const noexcept { return held_; }
    std::size_t byteCap() const noexcept { return byteCap_; }
    void clear() noexcept;

private:
    // A label looked up: the measurer's text key of the label in its font, the room, and the
    // hash of all three worked out once.
    struct Probe {
        fonts::TextKeyView view;
        double room = 0;
        std::size_t hash = 0;
    };
    struct Stored {
        fonts::TextKey key; // its hash is the probe's, room included
        double room = 0;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const Stored& s) const noexcept { return s.key.hash; }
        std::size_t operator()(const Probe& p) const noexcept { return p.hash; }
    };
    struct Equal {
        using is_transparent = void;
        static bool same(const fonts::TextKeyView& a, double roomA, std::size_t hashA, const fonts::TextKeyView& b,
                         double roomB, std::size_t hashB) noexcept
        {
            return hashA == hashB && std::bit_cast<std::uint64_t>(roomA) == std::bit_cast<std::uint64_t>(roomB)
                && fonts::TextKeyEqual::same(a, b);
        }
        bool operator()(const Stored& a, const Stored& b) const noexcept
        {
            return same(a.key.view(), a.room, a.key.hash, b.key.view(), b.room, b.key.hash);
        }
        bool operator()(const Probe& a, const Stored& b) const noexcept
        {
            return same(a.view, a.room, a.hash, b.key.view(), b.room, b.key.hash);
        }
        bool operator()(const Stored& a, const Probe& b) const noexcept { return (*this)(b, a); }
    };

    static Probe probeOf(std::u16string_view text, const fonts::FontSpec& spec, double room) noexcept;
    const Lines& keep(const Probe& probe, Lines lines);

    std::unordered_map<Stored, Lines, Hash, Equal> map_;
    Lines unkept_; // the last lines not kept, for the caller to read
    std::size_t byteCap_;
    std::size_t held_ = 0;
};

} // namespace nolvar::render
