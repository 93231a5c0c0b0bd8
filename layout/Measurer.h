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

// A measurer caches what it computes, so its operations are not const; one thread at a time
// uses a given measurer.
class Measurer {
public:
    virtual ~Measurer() = default;

    // Advance width in px of the text drawn in the format (capitals applied as displayed).
    virtual double textWidth(std::u16string_view text, const model::CharFormat& format) = 0;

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
