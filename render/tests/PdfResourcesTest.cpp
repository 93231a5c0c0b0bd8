/*
 * Checks how drawing resources end up in a PDF: opacities, gradients and pictures handed to
 * PdfResources come back as names such as GA400, Sh1 or Im1, and the resource dictionary written
 * at the end lists those names. Shadings and images become objects of the PdfWriter as soon as
 * they are added, while graphics states stand inline in the dictionary. Objects are numbered from
 * 1 in the order they are created, so the numbers expected here depend on the order of calls
 * within a test. The JPEG cases also cover the header walk that decides whether a picture's own
 * bytes can go into the file as they are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "media/ImageDecode.h"
#include "render/PdfResources.h"
#include "testing/Scratch.h"

namespace nolvar::render {
namespace {

// Writes the dictionary into a fresh object and returns it.
std::string dictionaryOf(PdfWriter& writer, PdfResources& resources)
{
    // The dictionary takes an object number of its own, so a test that counts objects must do so
    // before this call or include it in the count.
    const int number = writer.newObject();
    resources.writeFonts(number);
    return writer.body(number);
}

TEST(PdfResources, DocumentThatDrawsNothing)
{
    PdfWriter writer(true);
    PdfResources resources(&writer);
    EXPECT_EQ(dictionaryOf(writer, resources), "<< /ProcSet [/PDF /Text /ImageB /ImageC] >>");
    // The single object is the dictionary just written: creating the resources adds nothing to the
    // writer.
    EXPECT_EQ(writer.objectCount(), 1);
}

TEST(PdfResources, GraphicsStatesByThousandths)
{
    // Opacity is clamped to 0..1 and rounded to thousandths: 0.4003 gives 400.3 and so GA400, and
    // 0.0005 rounds up to GA1. Values that are not finite become 0, which is why infinity gives
    // GA0 while the huge but finite 1e30 gives GA1000.
    const struct {
        float opacity;
        const char* name;
    } cases[] = {
        {0.4f, "GA400"},  {0.4003f, "GA400"}, {0.0f, "GA0"},        {std::nanf(""), "GA0"},
        {2.5f, "GA1000"}, {-1.0f, "GA0"},     {0.0005f, "GA1"},      {std::numeric_limits<float>::infinity(), "GA0"},
        {1e30f, "GA1000"},
    };
    PdfWriter writer(true);
    PdfResources resources(&writer);
    for (const auto& c : cases) EXPECT_EQ(resources.graphicsState(c.opacity), c.name) << c.opacity;
}

TEST(PdfResources, GraphicsStatesListedOnceInAscendingOrder)
{
    PdfWriter writer(true);
    PdfResources resources(&writer);
    // 0.4 is asked for twice and the order is mixed. The list must be sorted by number, not by
    // name: as text, GA1000 would come before GA250.
    for (const float opacity : {0.65f, 0.4f, 0.25f, 0.4f, 1.0f, 0.0f}) resources.graphicsState(opacity);
    EXPECT_EQ(dictionaryOf(writer, resources),
              "<< /ProcSet [/PDF /Text /ImageB /ImageC] /ExtGState << "
              "/GA0 << /Type /ExtGState /ca 0 /CA 0 >> "
              "/GA250 << /Type /ExtGState /ca 0.25 /CA 0.25 >> "
              "/GA400 << /Type /ExtGState /ca 0.4 /CA 0.4 >> "
              "/GA650 << /Type /ExtGState /ca 0.65 /CA 0.65 >> "
              "/GA1000 << /Type /ExtGState /ca 1 /CA 1 >> >> >>");
}

TEST(PdfResources, Shadings)
{
    const juce::Colour red(0xFFFF0000), green(0xFF00FF00), blue(0xFF0000FF);
    PdfWriter writer(true);
    PdfResources resources(&writer);

    const juce::ColourGradient two(red, 0, 0, blue, 100, 0, false);
    EXPECT_EQ(resources.addShading(two), "Sh1");
    // Two colours need just one interpolation function, written directly into the shading. Name
    // and object number agree only because the writer holds nothing but shadings here.
    EXPECT_EQ(writer.body(1), "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function "
                              "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >>");
    EXPECT_EQ(resources.addShading(two), "Sh2"); // never reused

    // The alpha of the first colour leaves no trace in the shading: C0 is still full red. The
    // radial flag changes nothing either, as the type stays 2 (axial) with the two points as its
    // ends. Coordinates are rounded to four decimals, 12.345678 to 12.3457.
    juce::ColourGradient three(red.withAlpha(0.5f), 12.345678f, 1.5f, blue, 3, 40, true);
    three.addColour(0.5, green);
    EXPECT_EQ(resources.addShading(three), "Sh3");
    EXPECT_EQ(writer.body(3),
              "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [12.3457 1.5 3 40] /Function << /FunctionType 3 "
              "/Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
              "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] /Bounds [0.5 ] "
              "/Encode [0 1 0 1 ] >> /Extend [true true] >>");

    // Two inner stops make three segments, so Bounds holds the two inner positions and Encode
    // three pairs. Grey 0x80 is 128/255 = 0.50196, written as 0.502.
    juce::ColourGradient four(red, 0, 0, blue, 10, 10, false);
    four.addColour(0.25, green);
    four.addColour(0.75, juce::Colour(0xFF808080));
    EXPECT_EQ(resources.addShading(four), "Sh4");
    const std::string& body = writer.body(4);
    EXPECT_NE(body.find("/Bounds [0.25 0.75 ] /Encode [0 1 0 1 0 1 ]"), std::string::npos) << body;
    EXPECT_NE(body.find("/C0 [0 1 0] /C1 [0.502 0.502 0.502]"), std::string::npos) << body;

    // A gradient without colour stops still has to give a complete function, here from black to
    // black.
    juce::ColourGradient none;
    EXPECT_EQ(resources.addShading(none), "Sh5");
    EXPECT_NE(writer.body(5).find("/C0 [0 0 0] /C1 [0 0 0] /N 1 >>"), std::string::npos);

    const std::string dictionary = dictionaryOf(writer, resources);
    EXPECT_NE(dictionary.find(" /Shading << /Sh1 1 0 R /Sh2 2 0 R /Sh3 3 0 R /Sh4 4 0 R /Sh5 5 0 R >> >>"),
              std::string::npos)
        << dictionary;
}

// The bytes sit behind a shared pointer, so copying the item shares them instead of duplicating
// the picture.
model::MediaItem mediaFile(const std::string& name)
{
    model::MediaItem item;
    item.file = "media/" + name;
    item.bytes = std::make_shared<const std::vector<std::uint8_t>>(test::readBytes(std::string(NOLVAR_TEST_DATA) + "/" + name));
    return item;
}

// Built from a range rather than a C string, so zero bytes inside the JPEG do not end the text.
std::string bytesOf(const model::MediaItem& item) { return {item.bytes->begin(), item.bytes->end()}; }

TEST(PdfImages, JpegsPassedThroughUnchanged)
{
    const struct {
        const char* file;
        const char* colourSpace;
    } cases[] = {{"rgb-baseline.jpg", "/DeviceRGB"}, {"rgb-progressive.jpg", "/DeviceRGB"}, {"grey.jpg", "/DeviceGray"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const model::MediaItem item = mediaFile(c.file);
        const juce::Image image = media::decodeMediaImage(*item.bytes);
        ASSERT_TRUE(image.isValid());
        PdfWriter writer(true);
        PdfResources resources(&writer);
        EXPECT_EQ(resources.addImage(image, &item), "Im1");
        ASSERT_EQ(writer.objectCount(), 1);
        // The writer keeps a view of the picture's own bytes, which the file takes unchanged.
        const std::string object = "<< /Length " + std::to_string(item.bytes->size())
                                   + " /Filter /DCTDecode /Type /XObject /Subtype /Image /Width 16 /Height 8 "
                                     "/ColorSpace "
                                   + c.colourSpace + " /BitsPerComponent 8 >>\nstream\n";
        // The body ends where the stream data would begin; the JPEG bytes and the endstream
        // keyword show up only in the serialized file. The item must therefore outlive the call to
        // serialize.
        EXPECT_EQ(writer.body(1), object);
        const std::vector<std::uint8_t> file = writer.serialize(1, 1);
        EXPECT_NE(std::string(file.begin(), file.end()).find("1 0 obj\n" + object + bytesOf(item) + "\nendstream"),
                  std::string::npos);
    }
}

TEST(PdfImages, JpegsDctCannotCarryAreWrittenFromPixels)
{
    model::MediaItem cmyk = mediaFile("cmyk.jpg");
    model::MediaItem broken = mediaFile("rgb-baseline.jpg");
    // The item's bytes are const and may be shared, so the damage is done to a copy that then
    // replaces them.
    auto bytes = *broken.bytes;
    bytes[2] = 0x00; // the first segment no longer starts with a marker
    broken.bytes = std::make_shared<const std::vector<std::uint8_t>>(bytes);
    // 16 x 8 pixels at 3 bytes each make the 384 bytes expected below. No Filter entry appears, so
    // they are stored raw and not as DCT data.
    const juce::Image pixels(juce::Image::RGB, 16, 8, true);
    for (const model::MediaItem* item : {&cmyk, &broken}) {
        SCOPED_TRACE(item->file);
        PdfWriter writer(false);
        PdfResources resources(&writer);
        EXPECT_EQ(resources.addImage(pixels, item), "Im1");
        ASSERT_EQ(writer.objectCount(), 1);
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning of the body and leaves out the pixel data.
        EXPECT_EQ(writer.body(1).rfind("<< /Length 384 /Type /XObject /Subtype /Image /Width 16 /Height 8 "
                                       "/ColorSpace /DeviceRGB /BitsPerComponent 8 >>\nstream\n",
                                       0),
                  0u);
    }
}

TEST(PdfImages, FrameWalk)
{
    using Bytes = std::vector<std::uint8_t>;
    // SOI, an APP0 of length 4, padding 0xFF bytes, a restart marker, then SOF0 5x7 with 3 components.
    const Bytes good = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xFF, 0xD0, 0xFF, 0xC0,
                        0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x05, 0x03, 0x00, 0x00};
    // The APP0 length counts its own two bytes, so the walk lands on the padding before the
    // restart marker. That marker has no length field and must be stepped over alone. In the
    // frame, height (7) comes before width (5). The data stops soon after the component count
    // although the segment claims 17 bytes, so the walk needs no more than the count.
    const auto frame = jpegPassThroughFrame(good);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 5);
    EXPECT_EQ(frame->height, 7);
    EXPECT_EQ(frame->components, 3);

    // A segment length below 2 cannot even cover its own field, and one past the end would lead
    // the walk out of the buffer. 0xC4 lies among the frame markers' codes but starts a Huffman
    // table, so a plain range test on the marker would take it for a frame.
    const struct {
        const char* name;
        Bytes bytes;
    } failures[] = {
        {"too short", {0xFF, 0xD8, 0xFF, 0xC0, 0x00}},
        {"no start code", {0xFF, 0xD9, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x05, 0x03}},
        {"scan before frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x05, 0x03}},
        {"end before frame", {0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x05, 0x03}},
        {"frame cut short", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x05}},
        {"zero width", {0xFF, 0xD8, 0xFF, 0xC2, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x00, 0x03}},
        {"four components", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x05, 0x04}},
        {"length of zero", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00}},
        {"length past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07}},
        {"only fill bytes", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Huffman table is no frame", {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x02, 0x08, 0x00, 0x07, 0x00, 0x05, 0x03}},
    };
    for (const auto& c : failures) EXPECT_FALSE(jpegPassThroughFrame(c.bytes)) << c.name;
}

TEST(PdfImages, ReusedByMediaBytesOnly)
{
    const model::MediaItem item = mediaFile("rgb-baseline.jpg");
    const model::MediaItem copy = item; // shares the bytes
    const juce::Image image(juce::Image::RGB, 2, 2, true);
    PdfWriter writer(true);
    PdfResources resources(&writer);
    EXPECT_EQ(resources.addImage(image, &item), "Im1");
    // The copy is a different item at another address, so reuse has to go by the bytes it shares.
    EXPECT_EQ(resources.addImage(image, &copy), "Im1");
    EXPECT_EQ(resources.addImage(image, &item), "Im1");
    EXPECT_EQ(writer.objectCount(), 1);
    // Without an item there is nothing to recognise the picture by, so the same image is written
    // again each time. A default-constructed item behaves the same way below.
    EXPECT_EQ(resources.addImage(image, nullptr), "Im2");
    EXPECT_EQ(resources.addImage(image, nullptr), "Im3");
    model::MediaItem empty;
    EXPECT_EQ(resources.addImage(image, &empty), "Im4");
    EXPECT_EQ(resources.addImage(image, &empty), "Im5");
    EXPECT_EQ(writer.objectCount(), 5);
    const std::string dictionary = dictionaryOf(writer, resources);
    EXPECT_NE(dictionary.find(" /XObject << /Im1 1 0 R /Im2 2 0 R /Im3 3 0 R /Im4 4 0 R /Im5 5 0 R >> >>"),
              std::string::npos)
        << dictionary;
}

TEST(PdfImages, RasterWithSoftMaskOnlyWhenTransparent)
{
    PdfWriter writer(true);
    PdfResources resources(&writer);

    juce::Image tiny(juce::Image::RGB, 2, 1, true);
    tiny.setPixelAt(0, 0, juce::Colour(0xFF102030));
    tiny.setPixelAt(1, 0, juce::Colour(0xFFFFFFFF));
    // Unlike addImage, this returns the object number and not a name. Pixels are written as red,
    // green, blue, whatever order the image keeps in memory.
    EXPECT_EQ(resources.addRasterImage(tiny), 1);
    EXPECT_EQ(writer.body(1), "<< /Length 6 /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8 >>\nstream\n\x10\x20\x30\xFF\xFF\xFF\nendstream");

    // An alpha channel alone is not enough for a mask: with every pixel at 255 only one object is
    // written.
    juce::Image opaque(juce::Image::ARGB, 3, 2, false);
    opaque.clear(opaque.getBounds(), juce::Colour(0xFF336699));
    EXPECT_EQ(resources.addRasterImage(opaque), 2);
    EXPECT_EQ(writer.body(2).find("/SMask"), std::string::npos);

    juce::Image almost(juce::Image::ARGB, 3, 2, false);
    almost.clear(almost.getBounds(), juce::Colour(0xFF336699));
    almost.setPixelAt(2, 1, juce::Colour(0xFE336699));
    // One pixel at alpha 0xFE is enough to need a mask. The mask is created first, as object 3, so
    // that the picture, object 4, can refer to it. Pixel (2, 1) is the last of the 3 x 2, hence
    // the final 0xFE in the mask's rows.
    EXPECT_EQ(resources.addRasterImage(almost), 4);
    EXPECT_EQ(writer.body(3), "<< /Length 6 /Type /XObject /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8 >>\nstream\n\xFF\xFF\xFF\xFF\xFF\xFE\nendstream");
    EXPECT_EQ(writer.body(4).rfind("<< /Length 18 /Type /XObject /Subtype /Image /Width 3 /Height 2 /ColorSpace "
                                   "/DeviceRGB /BitsPerComponent 8 /SMask 3 0 R >>\nstream\n",
                                   0),
              0u);

    // Large enough to be compressed; the mask is compressed too.
    juce::Image faded(juce::Image::ARGB, 8, 8, true);
    EXPECT_EQ(resources.addRasterImage(faded), 6);
    EXPECT_NE(writer.body(5).find("/Filter /FlateDecode /Type /XObject"), std::string::npos);
    EXPECT_NE(writer.body(6).find("/Filter /FlateDecode /Type /XObject"), std::string::npos);
    EXPECT_NE(writer.body(6).find("/SMask 5 0 R"), std::string::npos);
}

} // namespace
} // namespace nolvar::render
