// Media type sniffing and media file names. Images are identified by their bytes, never by a
// file name or a declared type: each probe validates a header far enough to trust it and
// reports the MIME type, the extension and the pixel size. Every read is bounds-checked before
// it happens; sizes are computed in 64 bits. Nothing here decodes pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace nolvar::io {

inline constexpr std::uint64_t kMaxSniffedImageSide = 65535;
inline constexpr std::uint64_t kMaxSniffedImagePixels = 1073741824; // 2^30

// What a probe recognised. Only makeImageInfo creates one, so every ImageInfo has sides of 1
// to kMaxSniffedImageSide and at most kMaxSniffedImagePixels pixels.
struct ImageInfo {
    std::string mime; // "image/png", "image/jpeg", … "image/svg+xml"
    std::string ext;  // without the dot: "png", "jpg", "gif", "webp", "bmp", "emf", "wmf", "svg"
    std::int32_t width = 0;
    std::int32_t height = 0;

    ImageInfo(const ImageInfo&) = default;
    ImageInfo(ImageInfo&&) noexcept = default;
    ImageInfo& operator=(const ImageInfo&) = default;
    ImageInfo& operator=(ImageInfo&&) noexcept = default;

private:
    ImageInfo() = default;
    friend std::optional<ImageInfo> makeImageInfo(std::string_view, std::string_view,
                                                  std::uint64_t, std::uint64_t);
};

std::optional<ImageInfo> makeImageInfo(std::string_view mime, std::string_view ext,
                                       std::uint64_t width, std::uint64_t height);

// The probes in the order sniffImage tries them; the first that accepts the data wins.
std::optional<ImageInfo> sniffImage(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffPng(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffJpeg(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffGif(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffWebp(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffBmp(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffEmf(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffWmf(std::span<const std::uint8_t> bytes);
std::optional<ImageInfo> sniffSvg(std::span<const std::uint8_t> bytes);

// Whole pixels: not finite or at most 0 gives 0; otherwise capped at 1e9, rounded half away
// from zero and at least 1.
std::uint64_t roundPixels(double value);

// A CSS length in pixels (units none, px, pt, pc, mm, cm, in); nothing for a null pointer, a
// number that is not finite and above 0, or any other unit.
std::optional<double> parseCssLength(const std::string_view* value);

// The width and height of an SVG view box ("min-x min-y width height"), both above 0.
std::optional<std::pair<double, double>> parseViewBox(const std::string_view* value);

// A name derived from the content, so identical images share one: 16 hexadecimal digits of a
// 64-bit hash, ".", and the extension without leading dots in lower case.
std::string mediaFileName(std::span<const std::uint8_t> bytes, std::string_view extension);

// The MIME type of an image extension (leading dots ignored, any ASCII case); "" otherwise.
std::string mimeForExtension(std::string_view extension);

struct MetafileScan {
    std::uint32_t records = 0;
    std::uint32_t unknownRecords = 0;
    std::uint32_t drawingRecords = 0;
    bool hasEmfPlus = false;
};

// Record counts of an EMF (tried first) or a WMF; none for anything else.
std::optional<MetafileScan> scanMetafile(std::span<const std::uint8_t> bytes);
std::optional<MetafileScan> scanEmf(std::span<const std::uint8_t> bytes);
// A placeable or plain WMF header.
bool isWmfHeader(std::span<const std::uint8_t> bytes);

// The WMF record functions the program knows, and those among them that draw; the scan and
// the player count records by the same tables.
bool isKnownWmfFunction(std::uint16_t function);
bool isWmfDrawingFunction(std::uint16_t function);

} // namespace nolvar::io
