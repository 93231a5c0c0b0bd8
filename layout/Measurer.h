// Measurer: the one door through which the layout learns how wide a text is and how tall a
// line of a character format stands. The layout never touches a font; the implementation that
// measures with the installed fonts is fonts::JuceMeasurer (fonts/JuceMeasurer.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Props.h"

namespace nolvar::layout {

// Line metrics of a character format's primary font, in px. height is always ascent + descent.
struct FontMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    double height = 0.0;
};

// The bidirectional embedding levels of a paragraph's text, resolved over the whole paragraph.
struct TextLevels {
    std::uint8_t paragraph = 0;        // 1 when the first strong character is right to left
    std::vector<std::uint8_t> units;   // one per UTF-16 unit of the text
};

// The text a measured text continues into where a word runs on across the runs beside it: Arabic
// letters join across the boundary, a mark sits on the letter before it. `before` and `after`
// touch the text and are drawn in its face and size: shaped with it, as one text. Past them,
// `contextBefore` and `contextAfter` are in other faces: read by the shaper, never shaped. The
// order is contextBefore, before, the text, after, contextAfter. Views: the owner outlives the
// call.
struct TextContext {
    std::u16string_view contextBefore;
    std::u16string_view before;
    std::u16string_view after;
    std::u16string_view contextAfter;

    bool empty() const noexcept
    {
        return contextBefore.empty() && before.empty() && after.empty() && contextAfter.empty();
    }
    TextContext beforeOnly() const noexcept { return {contextBefore, before, {}, {}}; }
    TextContext afterOnly() const noexcept { return {{}, {}, after, contextAfter}; }
};

// A measurer caches what it computes, so its operations are not const; one thread at a time
// uses a given measurer.
class Measurer {
public:
    virtual ~Measurer() = default;

    // Advance width in px of the text drawn in the format (capitals applied as displayed).
    virtual double textWidth(std::u16string_view text, const model::CharFormat& format) = 0;

    // The width of the text as it is drawn between the text it continues into. Measurers that
    // shape nothing keep this answer: the text's own width.
    virtual double textWidthInContext(std::u16string_view text, const model::CharFormat& format,
                                      const TextContext& context)
    {
        (void)context;
        return textWidth(text, format);
    }

    // Whether shaping ties the end of `before` to the start of `after` standing right after it
    // (Arabic letters that join, a mark after its letter), so the two are shaped as one text.
    // Measurers that shape nothing tie nothing.
    virtual bool shapesAcross(std::u16string_view before, std::u16string_view after)
    {
        (void)before;
        (void)after;
        return false;
    }

    virtual FontMetrics fontMetrics(const model::CharFormat& format) = 0;

    // Forgets everything cached, the process-wide list of installed families included, so the
    // next measurement sees fonts installed meanwhile.
    virtual void clearCaches() = 0;

    // The installed family that draws the requested family.
    virtual std::string resolveFamily(std::string_view family) = 0;

    // The embedding levels of a paragraph's text (tabs as U+0009, objects as U+FFFC), its
    // direction taken from its first strong character. Measurers that shape nothing right to
    // left keep this answer: every unit left to right.
    virtual TextLevels textLevels(std::u16string_view text)
    {
        return {0, std::vector<std::uint8_t>(text.size(), 0)};
    }

    // Unique within the process, never reused: caches shared between measurers key on it,
    // because a new measurer may be built at the address of one that was destroyed. A copy
    // gets an id of its own.
    std::uint64_t measurerId() const noexcept { return id_; }

protected:
    Measurer() noexcept : id_(nextId()) {}
    Measurer(const Measurer&) noexcept : id_(nextId()) {}
    Measurer& operator=(const Measurer&) noexcept { return *this; }

private:
    static std::uint64_t nextId() noexcept
    {
        static std::atomic<std::uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::uint64_t id_;
};

} // namespace nolvar::layout
