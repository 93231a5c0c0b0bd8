// Helpers of the metafile tests: builders for EMF and WMF files and records, a small
// canvas fixture, and pixel readers.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "media/MetafileCanvas.h"
#include "media/MetafileRecord.h"
#include "testing/ByteWriter.h"
#include "testing/Scratch.h"

namespace nolvar::test {

// One EMF record: type, size (filled in), then the body. The body is padded to 4 bytes.
Bytes emfRecord(std::uint32_t type, const Bytes& body);
Bytes emfRecord(std::uint32_t type, std::initializer_list<std::int32_t> fields);

// An EMF: header (bounds and frame as given, a 96-dpi device) + records + EOF.
struct EmfFile {
    std::int32_t bounds[4] = {0, 0, 99, 99};    // device units, inclusive
    std::int32_t frame[4] = {0, 0, 2646, 2646}; // 0.01 mm: 100 px at 96 dpi
    std::int32_t device[2] = {1920, 1080};
    std::int32_t millimetres[2] = {508, 286}; // 1920 / 508 ≈ 3.78 px/mm
    std::uint16_t handles = 16;
    std::vector<Bytes> records;
    bool eof = true;

    EmfFile& add(const Bytes& record)
    {
        records.push_back(record);
        return *this;
    }
    EmfFile& add(std::uint32_t type, std::initializer_list<std::int32_t> fields)
    {
        return add(emfRecord(type, fields));
    }
    Bytes bytes() const;
};

// One WMF record: size in words, function, then 16-bit parameters.
Bytes wmfRecord(std::uint16_t function, std::initializer_list<std::int32_t> params);
Bytes wmfRecord(std::uint16_t function, const Bytes& paramBytes);

struct WmfFile {
    bool placeable = true;
    std::int16_t box[4] = {0, 0, 1440, 1440}; // left, top, right, bottom
    std::uint16_t inch = 1440;
    std::uint16_t objects = 8;
    std::vector<Bytes> records;
    bool eof = true;

    WmfFile& add(const Bytes& record)
    {
        records.push_back(record);
        return *this;
    }
    WmfFile& add(std::uint16_t function, std::initializer_list<std::int32_t> params)
    {
        return add(wmfRecord(function, params));
    }
    Bytes bytes() const;
};

// A DIB (BITMAPINFOHEADER + pixels) of 24-bit rows, bottom-up, from top-down 0xRRGGBB pixels.
Bytes dib24(int width, int height, const std::vector<std::uint32_t>& topDownRgb);
// A 32-bit BI_RGB DIB from top-down 0xAARRGGBB values stored as they are.
Bytes dib32(int width, int height, const std::vector<std::uint32_t>& topDownArgb, bool topDown);

// A canvas on a transparent image with the identity device transform.
struct CanvasFixture {
    explicit CanvasFixture(int width = 100, int height = 100, double pixelScale = 1.0, std::uint32_t handles = 8);
    juce::Image image;
    std::unique_ptr<media::MetafileCanvas> canvas;
};

// Straight (unpremultiplied) 0xAARRGGBB.
std::uint32_t argbAt(const juce::Image& image, int x, int y);
// Pixels whose alpha is above 0 in the image, and their bounding box.
int paintedCount(const juce::Image& image);
juce::Rectangle<int> paintedBounds(const juce::Image& image);

void writePng(const juce::Image& image, const std::filesystem::path& path);

// How far an image composited over white is from a reference raster of the same size inside a
// rectangle given in units of a drawing of drawingWidth x drawingHeight that both images show.
struct RegionDifference {
    double meanAbs = 0;  // mean absolute channel difference, 0..255
    double farShare = 0; // share of pixels whose largest channel difference exceeds 64
};
RegionDifference compareRegion(const juce::Image& ours, const juce::Image& reference, juce::Rectangle<double> region,
                               double drawingWidth, double drawingHeight);
juce::Image loadPng(const std::filesystem::path& path);

// The metafile fixtures folder.
std::filesystem::path fixture(const std::string& name);

} // namespace nolvar::test
