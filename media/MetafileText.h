// Metafile text output: decoding the strings and LOGFONTs of text records, and the text records
// of the EMF player. Text is shaped with the program's own fonts: a face that is not installed
// resolves through the installed-family lookup and its fallback chain, never to a typeface that
// draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/MetafileCanvas.h"
#include "media/MetafileRecord.h"

namespace nolvar::media {

// ExtTextOut options.
inline constexpr std::int32_t kEtoOpaque = 0x2;
inline constexpr std::int32_t kEtoClipped = 0x4;
inline constexpr std::int32_t kEtoGlyphIndex = 0x10;
inline constexpr std::int32_t kEtoNoRect = 0x100;
inline constexpr std::int32_t kEtoSmallChars = 0x200;
inline constexpr std::int32_t kEtoPdy = 0x2000;

// Text alignment flags.
inline constexpr std::int32_t kTaUpdateCp = 0x1;
inline constexpr std::int32_t kTaRight = 0x2;
inline constexpr std::int32_t kTaCenter = 0x6;
inline constexpr std::int32_t kTaBottom = 0x8;
inline constexpr std::int32_t kTaBaseline = 0x18;

inline constexpr std::uint64_t kMaxTextLength = 4096;

// One text record, ready to draw.
struct MetafileText {
    std::u16string text;
    double x = 0.0; // reference point, logical units
    double y = 0.0;
    std::int32_t options = 0;
    LogicalRect rect;
    bool hasRect = false;
    std::vector<double> dx; // advances in logical units, one per UTF-16 unit; may be empty
};

// 8-bit metafile text is Windows-1252: NUL and bytes past the record become spaces.
std::u16string decodeAnsi(const RecordBytes& record, std::uint64_t offset, std::uint64_t count);
// Little-endian UTF-16; NUL, unpaired surrogates and units past the record become spaces.
std::u16string decodeUtf16(const RecordBytes& record, std::uint64_t offset, std::uint64_t count);

// An EMF LOGFONTW (wide) or a WMF LOGFONT with an 8-bit face.
MetafileFont fontFromLogFont(const RecordBytes& logFont, bool wide);

// EMF EXTTEXTOUTA (83) and EXTTEXTOUTW (84).
void playExtTextOut(MetafileCanvas& canvas, const RecordBytes& record, bool wide);
// EMF SMALLTEXTOUT (108).
void playSmallTextOut(MetafileCanvas& canvas, const RecordBytes& record);
// EMF EXTCREATEFONTINDIRECTW (82).
void playCreateFont(MetafileCanvas& canvas, const RecordBytes& record);

} // namespace nolvar::media
