// Hostile packages against the readers of headers, notes, text boxes and images: each import
// runs in a child process that must finish within its time and memory, with every block id
// given once.
#include "PartsFixture.h"

#include "testing/ByteWriter.h"
#include "testing/ChildProcess.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::Bytes;
using nolvar::test::expectBounded;
using nolvar::test::ZipBuilder;

// With a warning given, one of the import's warnings must equal it in full; other warnings do not
// matter. Without one, the result depends only on the error and the block ids.
bool importsCleanly(const std::string& package, const std::string& warning = "") {
    const Imported in = importPackage(package);
    // The error is tested first because a failed import leaves doc as a null Json, with no body
    // for idsUnique to walk.
    return in.error.empty() && in.idsUnique() && (warning.empty() || in.hasWarning(warning));
}

std::string withParts(const std::string& body, Parts parts) { return packageOf(bodyXml(body), std::move(parts)); }

// Both packages hold a reference that leads back to the content it stands in, so a reader that
// followed it each time would never finish. The note's inner reference must be dropped with a
// warning; the header only has to import without an error.
TEST(PartsBounds, SelfReferencingNotesAndHeaders) {
    const std::string note = "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p></w:footnote>";
    const std::string selfNote = withParts("<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p><w:sectPr/>",
                                           {{"word/footnotes.xml", partXml("w:footnotes", note)}});
    expectBounded("a note referencing itself", [&] {
        return importsCleanly(selfNote, "Referencias a notas dentro de otra nota descartadas");
    });

    // The section properties sit in a paragraph of the header itself and name rH, the same id the
    // body's last section uses to reach this header.
    const std::string header = "<w:p><w:pPr><w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr></w:pPr></w:p>";
    const std::string selfHeader =
        withParts(paragraph("x") + "<w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr>",
                  {{"word/_rels/document.xml.rels", relationshipsXml(relationship("rH", "header", "header1.xml"))},
                   {"word/header1.xml", partXml("w:hdr", header)}});
    expectBounded("a header whose paragraph references it", [&] { return importsCleanly(selfHeader); });
}

// The result is a run, so it has to be placed inside a w:p, while content must be whole
// paragraphs.
std::string drawingBox(const std::string& content) {
    return "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + content +
           "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}

// A box brings paragraphs of its own into the middle of another paragraph. The first case puts one
// where the surrounding text belongs to a note, the second makes the reader go down through many
// levels.
TEST(PartsBounds, TextBoxesInNotesAndNestedDeep) {
    const std::string note = "<w:footnote w:id=\"1\"><w:p><w:r><w:t>n</w:t></w:r>" + drawingBox(paragraph("caja")) + "</w:p></w:footnote>";
    const std::string boxInNote = withParts("<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>" + paragraph("b") + "<w:sectPr/>",
                                            {{"word/footnotes.xml", partXml("w:footnotes", note)}});
    expectBounded("a text box in a note", [&] { return importsCleanly(boxInNote); });

    // The nesting is built from the inside out: each turn wraps what exists so far in a box
    // anchored in a new paragraph, which leaves n39 outermost and "centro" at the centre.
    std::string nested = paragraph("centro");
    for (int i = 0; i < 40; ++i) nested = "<w:p><w:r><w:t>n" + std::to_string(i) + "</w:t></w:r>" + drawingBox(nested) + "</w:p>";
    const std::string deep = withParts(nested + "<w:sectPr/>", {});
    expectBounded("text boxes nested 40 deep", [&] {
        const Imported in = importPackage(deep);
        // The anchor and one paragraph for each of the 40 boxes, each once.
        return in.error.empty() && in.idsUnique() && in.doc["body"].size() == 41;
    });
}

// Giving every section its own copy of the header would make 2,000 times 10,000, or 20 million,
// blocks. The import has to stop at its limit of 100,000 and still return a usable document with a
// warning.
TEST(PartsBounds, OneHeaderInTenThousandSections) {
    std::string header;
    for (int i = 0; i < 2000; ++i) header += paragraph("h" + std::to_string(i));
    std::string body;
    // A sectPr in a paragraph's properties ends a section there, so each of these paragraphs is a
    // section of its own, and all of them name the same header.
    for (int i = 0; i < 10000; ++i)
        body += "<w:p><w:pPr><w:sectPr><w:headerReference r:id=\"rH\"/></w:sectPr></w:pPr><w:r><w:t>s</w:t></w:r></w:p>";
    const std::string package =
        withParts(body + "<w:sectPr/>", {{"word/_rels/document.xml.rels", relationshipsXml(relationship("rH", "header", "header1.xml"))},
                                          {"word/header1.xml", partXml("w:hdr", header)}});
    expectBounded("a header of 2,000 paragraphs in 10,000 sections", [&] {
        const Imported in = importPackage(package);
        // The 100,000 header blocks expected equal 50 full copies of the 2,000 paragraphs.
        return in.error.empty() && in.idsUnique() && in.blocksWith("hf").size() == 100000 &&
               in.hasWarning("Documento truncado: supera 100000 p\u00E1rrafos");
    });
}

// Copying the note at each reference would give 2,000 times 20,000, or 40 million, runs. The note
// has one paragraph, so exactly one block with "fn" shows that later references add no further
// copy.
TEST(PartsBounds, ANoteOfTwoThousandRunsReferencedTwentyThousandTimes) {
    std::string runs;
    for (int i = 0; i < 2000; ++i) runs += "<w:r><w:t>r" + std::to_string(i) + "</w:t></w:r>";
    std::string references;
    for (int i = 0; i < 20000; ++i) references += "<w:r><w:footnoteReference w:id=\"1\"/></w:r>";
    const std::string package = withParts("<w:p>" + references + "</w:p><w:sectPr/>",
                                          {{"word/footnotes.xml", partXml("w:footnotes", "<w:footnote w:id=\"1\"><w:p>" + runs +
                                                                                              "</w:p></w:footnote>")}});
    expectBounded("a note of 2,000 runs referenced 20,000 times", [&] {
        const Imported in = importPackage(package);
        return in.error.empty() && in.idsUnique() && in.blocksWith("fn").size() == 1;
    });
}

// ---- An archive of many large images built without deflating each one ----

struct StoredEntry {
    std::string name;
    std::string text;
    // 0 means that the true size is written, so an entry with text cannot be made to claim that it
    // is empty.
    std::uint32_t declaredSize = 0; // the size the headers give, when not the text's own
};

// Raw deflate data of `count` zero bytes, compressed once and shared by every image.
Bytes deflatedZeros(std::size_t count) {
    const Bytes zeros(count, 0);
    // The braces clear the allocator fields, which zlib reads in deflateInit2 and, when null,
    // replaces with its own.
    z_stream stream{};
    // Negative window bits ask for raw deflate without the zlib header and trailer, the form a zip
    // entry holds.
    deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, which lets the single call with Z_FINISH below
    // write the whole stream.
    Bytes out(deflateBound(&stream, count));
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from that upper bound to the bytes really written; total_out has to be read
    // before deflateEnd releases the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Text entries stored, then `images` PNG parts word/media/i<N>.png of `size` bytes each: a header
// of their own (so each is a distinct image) in a stored deflate block, then the shared zeros.
std::string zipWithZeroImages(const std::vector<StoredEntry>& texts, std::uint32_t images, std::uint32_t size,
                              std::uint32_t declaredImageSize = 0) {
    // zip collects local headers and data, central the matching directory records. The directory
    // comes after the last entry in the archive, so it is built alongside and appended at the end.
    nolvar::test::ByteWriter zip, central;
    std::uint32_t count = 0;
    // Writes one entry to both writers, so that the local header and the directory record always
    // agree. crc and plain are written as given and not checked against data, which is how an
    // entry can claim a false size.
    const auto add = [&](const std::string& name, const Bytes& data, std::uint16_t method, std::uint32_t crc, std::uint32_t plain) {
        // Taken before the header is written, because the directory record must point at the start
        // of the local header.
        const std::uint32_t offset = static_cast<std::uint32_t>(zip.size());
        const auto nameSize = static_cast<std::uint32_t>(name.size());
        const auto dataSize = static_cast<std::uint32_t>(data.size());
        zip.u32(0x04034b50).u16(20).u16(0).u16(method).u32(0).u32(crc).u32(dataSize).u32(plain).u16(nameSize).u16(0);
        zip.raw(name).raw(data);
        central.u32(0x02014b50).u16(20).u16(20).u16(0).u16(method).u32(0).u32(crc).u32(dataSize).u32(plain);
        central.u16(nameSize).u16(0).u16(0).u16(0).u16(0).u32(0).u32(offset).raw(name);
        ++count;
    };
    for (const StoredEntry& entry : texts) {
        const Bytes data(entry.text.begin(), entry.text.end());
        add(entry.name, data, 0, static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))),
            entry.declaredSize ? entry.declaredSize : static_cast<std::uint32_t>(data.size()));
    }
    // Without images size may be 0, and subtracting the 33 header bytes from it would wrap round
    // to a huge count; this makes the difference 0. With images the caller must pass a size of at
    // least 33.
    if (images == 0) size = static_cast<std::uint32_t>(pngBytes(1, 1).size());
    const Bytes header0 = pngBytes(1, 1);
    const std::size_t zeroCount = size - header0.size();
    const Bytes zeros = deflatedZeros(zeroCount);
    const Bytes zeroBytes(zeroCount, 0);
    // The checksum in a zip covers the uncompressed data, so it is taken over the plain zeros,
    // once for all images.
    const uLong zerosCrc = crc32(0, zeroBytes.data(), static_cast<uInt>(zeroCount));
    for (std::uint32_t i = 0; i < images; ++i) {
        // The width i + 1 makes each picture's bytes differ while the header keeps the same
        // length, so zeroCount holds for all of them.
        const Bytes header = pngBytes(i + 1, 1);
        nolvar::test::ByteWriter data;
        // The 0 byte opens a stored block that is not the last, so an inflater reads on into the
        // shared zeros, whose stream carries the final block. The length follows with its
        // complement: 33 is 0x0021, then 0xFFDE.
        data.u8(0).u16(static_cast<std::uint32_t>(header.size())).u16(~static_cast<std::uint32_t>(header.size()) & 0xFFFF);
        data.raw(header).raw(zeros);
        // Joins the two checksums as if the header and the zeros had been read in one go, without
        // walking through the zeros again for each image. The last argument must be the length of
        // the second piece.
        const uLong crc = crc32_combine(crc32(0, header.data(), static_cast<uInt>(header.size())), zerosCrc,
                                        static_cast<z_off_t>(zeroCount));
        add("word/media/i" + std::to_string(i) + ".png", data.bytes, 8, static_cast<std::uint32_t>(crc),
            declaredImageSize ? declaredImageSize : size);
    }
    // Must be read before the directory is appended, as the end record gives the place where the
    // directory starts.
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(zip.size());
    zip.raw(central.bytes);
    // The entry count goes into 16-bit fields, so texts and images together must stay below
    // 65,535.
    zip.u32(0x06054b50).u16(0).u16(0).u16(count).u16(count);
    zip.u32(static_cast<std::uint32_t>(central.size())).u32(centralOffset).u16(0);
    return nolvar::test::toText(zip.bytes);
}

std::string inlinePicture(const std::string& rid) {
    return "<w:r><w:drawing><wp:inline><pic:pic><a:blip r:embed=\"" + rid + "\"/></pic:pic></wp:inline></w:drawing></w:r>";
}

// Covers two ways to make images costly: one part referenced again and again, and many different
// parts that are each within the limit for one picture but too much together.
TEST(PartsBounds, ImagePartsAreReadOnceAndWithinABudget) {
    // An unsupported 9 MB part named 2,000 times is inflated once.
    Bytes tiff(9 * 1024 * 1024, 0);
    tiff[0] = 'I', tiff[1] = 'I', tiff[2] = 42;
    std::string body = "<w:p>";
    for (int i = 0; i < 2000; ++i) body += inlinePicture("r0");
    body += "</w:p><w:sectPr/>";
    const std::string unsupported = ZipBuilder()
                                        .text("[Content_Types].xml", kContentTypes)
                                        .text("word/document.xml", bodyXml(body))
                                        .text("word/_rels/document.xml.rels", relationshipsXml(relationship("r0", "image", "media/a.tif")))
                                        .bytes("word/media/a.tif", tiff, 1)
                                        .finishText();
    expectBounded("a 9 MB unsupported image referenced 2,000 times", [&] {
        // Read again each time, the part would use up the image budget after 56 references.
        const Imported in = importPackage(unsupported);
        // One warning for 2,000 references shows that the refusal is remembered and not reported
        // again.
        return in.error.empty() && in.warnings.size() == 1 &&
               !in.hasWarning("Im\u00E1genes descartadas: el documento supera 512 MB de im\u00E1genes");
    });

    // 200 distinct parts of 10 MiB of zeros behind a valid header: at most 512 MiB are kept.
    std::vector<StoredEntry> entries = {{"[Content_Types].xml", kContentTypes}};
    std::string rels;
    body = "<w:p>";
    for (std::uint32_t i = 0; i < 200; ++i) {
        // The ids and targets must follow the names i0.png, i1.png and so on that
        // zipWithZeroImages gives its parts.
        const std::string rid = "r" + std::to_string(i);
        rels += relationship(rid, "image", "media/i" + std::to_string(i) + ".png");
        body += inlinePicture(rid);
    }
    entries.push_back({"word/document.xml", bodyXml(body + "</w:p><w:sectPr/>")});
    entries.push_back({"word/_rels/document.xml.rels", relationshipsXml(rels)});
    const std::string bomb = zipWithZeroImages(entries, 200, 10485760);
    expectBounded("200 distinct 10 MiB images", [&] {
        const Imported in = importPackage(bomb);
        // Each picture is exactly 10 MiB when inflated. 51 of them take 510 MiB, and a 52nd would
        // need 520, over the 512 allowed, so the media list ends at 51.
        return in.error.empty() && in.doc["media"].size() == 51 &&
               in.hasWarning("Im\u00E1genes descartadas: el documento supera 512 MB de im\u00E1genes");
    });
}

TEST(PartsBounds, PartsOverTheirCeilingSaySo) {
    // An 11 MiB picture whose headers claim 1 KiB is refused as too large, not as missing.
    const std::vector<StoredEntry> entries = {
        {"[Content_Types].xml", kContentTypes},
        {"word/document.xml", bodyXml("<w:p>" + inlinePicture("r0") + "</w:p><w:sectPr/>")},
        {"word/_rels/document.xml.rels", relationshipsXml(relationship("r0", "image", "media/i0.png"))}};
    // The headers claim 1,024 bytes while the data inflates to 11 MiB, so the excess only shows in
    // the course of inflating. The check on the whole list below also rules out a second warning
    // about a missing image.
    const Imported picture = importPackage(zipWithZeroImages(entries, 1, 11u << 20, 1024));
    EXPECT_TRUE(picture.error.empty()) << picture.error;
    EXPECT_EQ(picture.warnings, std::vector<std::string>{"Im\u00E1genes de m\u00E1s de 10 MB descartadas"});

    // A main part whose headers give 300 MiB is refused by its size before it is read.
    const std::string oversized = zipWithZeroImages(
        {{"[Content_Types].xml", kContentTypes}, {"word/document.xml", bodyXml("<w:p/>"), 300u << 20}}, 0, 0);
    // Here the claim is the large one and the part itself holds only a few bytes. A picture over
    // its limit costs a warning, but without the main part there is no document, so this is an
    // error.
    EXPECT_EQ(importPackage(oversized).error, "word/document.xml supera el l\u00EDmite de 256 MB por parte del documento");
}

} // namespace
} // namespace nolvar::docx
