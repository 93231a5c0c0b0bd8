#include "fonts/PairAdjustments.h"

#include <bit>
#include <optional>
#include <utility>

#include <hb.h>

#include "core/ByteOrder.h"

namespace nolvar::fonts {

namespace {

constexpr std::uint16_t kPairAdjustment = 2;
constexpr std::uint16_t kExtension = 9;
constexpr std::uint16_t kIgnoreBaseGlyphs = 0x0002;
constexpr std::uint16_t kIgnoreLigatures = 0x0004;

} // namespace

// Big-endian reads that fail, rather than read past the table, once any offset is out of it.
struct PairAdjustments::Reader {
    const std::uint8_t* data;
    std::size_t size;
    bool ok = true;

    std::uint16_t u16(std::size_t at)
    {
        if (at > size || size - at < 2) {
            ok = false;
            return 0;
        }
        return static_cast<std::uint16_t>(core::readBe16(data + at));
    }
    std::uint32_t u32(std::size_t at) { return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2); }

    // The coverage index of `glyph` in the coverage table at `at`, if it is covered.
    std::optional<std::uint32_t> coverageIndex(std::size_t at, std::uint32_t glyph)
    {
        const std::uint16_t format = u16(at);
        const std::uint16_t count = u16(at + 2);
        for (std::uint32_t i = 0; ok && i < count; ++i) {
            if (format == 1) {
                if (u16(at + 4 + 2 * std::size_t{i}) == glyph) return i;
            } else if (format == 2) {
                const std::size_t range = at + 4 + 6 * std::size_t{i};
                const std::uint16_t first = u16(range), last = u16(range + 2);
                if (glyph >= first && glyph <= last) return u16(range + 4) + (glyph - first);
            } else {
                ok = false;
            }
        }
        return std::nullopt;
    }

    // The class of `glyph` in the class definition at `at`; 0 for a glyph it does not list.
    std::uint32_t classOf(std::size_t at, std::uint32_t glyph)
    {
        const std::uint16_t format = u16(at);
        if (format == 1) {
            const std::uint16_t first = u16(at + 2), count = u16(at + 4);
            return glyph >= first && glyph - first < count ? u16(at + 6 + 2 * std::size_t{glyph - first}) : 0;
        }
        if (format != 2) return 0;
        const std::uint16_t count = u16(at + 2);
        for (std::size_t i = 0; ok && i < count; ++i) {
            const std::size_t range = at + 4 + 6 * i;
            if (glyph >= u16(range) && glyph <= u16(range + 2)) return u16(range + 4);
        }
        return 0;
    }

    // Whether the value record at `at` of `format` moves nothing: every value zero, no device.
    bool movesNothing(std::size_t at, std::uint16_t format)
    {
        for (int field = 0; field < std::popcount(format); ++field)
            if (u16(at + 2 * static_cast<std::size_t>(field)) != 0) return false;
        return ok;
    }

    // The subtable a lookup's subtable stands for, past any extension, and its type.
    std::pair<std::uint16_t, std::size_t> resolve(std::uint16_t type, std::size_t at)
    {
        if (type != kExtension) return {type, at};
        if (u16(at) != 1) ok = false;
        return {u16(at + 2), at + u32(at + 4)};
    }
};

PairAdjustments::PairAdjustments(hb_face_t* face)
    : blob_(hb_face_reference_table(face, HB_TAG('G', 'P', 'O', 'S')))
{
    unsigned length = 0;
    data_ = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(blob_, &length));
    size_ = data_ ? length : 0;
}

PairAdjustments::~PairAdjustments() { hb_blob_destroy(blob_); }

std::size_t PairAdjustments::lookupAt(unsigned index) const
{
    Reader read{data_, size_};
    const std::size_t list = read.u16(8);
    if (list == 0 || index >= read.u16(list)) return 0;
    const std::size_t at = list + read.u16(list + 2 + 2 * std::size_t{index});
    return read.ok ? at : 0;
}

bool PairAdjustments::isPairLookup(unsigned index) const
{
    const std::size_t lookup = lookupAt(index);
    if (lookup == 0) return false;
    Reader read{data_, size_};
    const std::uint16_t type = read.u16(lookup);
    const std::uint16_t flags = read.u16(lookup + 2);
    const std::uint16_t count = read.u16(lookup + 4);
    if ((type != kPairAdjustment && type != kExtension) || (flags & (kIgnoreBaseGlyphs | kIgnoreLigatures)) != 0)
        return false;
    for (std::size_t i = 0; read.ok && i < count; ++i)
        if (read.resolve(type, lookup + read.u16(lookup + 6 + 2 * i)).first != kPairAdjustment) return false;
    return read.ok;
}

bool PairAdjustments::leavesAlone(unsigned index, std::uint32_t first, std::uint32_t second) const
{
    const std::size_t lookup = lookupAt(index);
    if (lookup == 0) return false;
    Reader read{data_, size_};
    const std::uint16_t type = read.u16(lookup);
    const std::uint16_t count = read.u16(lookup + 4);
    // Subtables are tried in order; the first whose pair matches is the one that applies.
    for (std::size_t i = 0; read.ok && i < count; ++i) {
        const auto [subtype, at] = read.resolve(type, lookup + read.u16(lookup + 6 + 2 * i));
        if (subtype != kPairAdjustment) return false;
        const std::uint16_t format = read.u16(at);
        const std::optional<std::uint32_t> covered = read.coverageIndex(at + read.u16(at + 2), first);
        if (!read.ok) return false;
        if (!covered) continue;
        const std::uint16_t format1 = read.u16(at + 4), format2 = read.u16(at + 6);
        // A pair that positions its second glyph also consumes it: that glyph starts no pair.
        const std::size_t valueBytes = 2 * static_cast<std::size_t>(std::popcount(format1) + std::popcount(format2));
        if (format == 1) {
            if (*covered >= read.u16(at + 8)) return false;
            const std::size_t set = at + read.u16(at + 10 + 2 * std::size_t{*covered});
            const std::uint16_t pairs = read.u16(set);
            for (std::size_t p = 0; read.ok && p < pairs; ++p) {
                const std::size_t record = set + 2 + p * (2 + valueBytes);
                if (read.u16(record) == second) return format2 == 0 && read.movesNothing(record + 2, format1);
            }
            continue;
        }
        if (format != 2) return false;
        const std::uint32_t class1 = read.classOf(at + read.u16(at + 8), first);
        const std::uint32_t class2 = read.classOf(at + read.u16(at + 10), second);
        const std::uint16_t class1Count = read.u16(at + 12), class2Count = read.u16(at + 14);
        if (!read.ok || class1 >= class1Count || class2 >= class2Count) return false;
        // Every second glyph has a class, so a covered first glyph always matches here.
        const std::size_t record = at + 16 + (std::size_t{class1} * class2Count + class2) * valueBytes;
        return format2 == 0 && read.movesNothing(record, format1);
    }
    return read.ok;
}

} // namespace nolvar::fonts
