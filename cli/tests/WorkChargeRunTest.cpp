// The work budget against the memory it stands for, through the built binary: what a run's
// charges add up to at their highest (NOLVAR_CLI_WORK_REPORT) is set beside the peak the
// kernel measured, documents that fit are written, and a refusal names the step whose work
// would be too large (NOLVAR_CLI_WORK_BUDGET gives a small document a small budget).
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/WorkReport.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/WordNotes.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace nolvar::test {
namespace {

Measured runReporting(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const ScopedEnvironment report("NOLVAR_CLI_WORK_REPORT", "1");
    return runMeasured(folder, args);
}

std::string repeated(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// Paragraphs of `words` ordinary words each, some 8.3 bytes a word.
std::string ordinaryText(int paragraphs, int words) {
    static const char* const vocabulary[] = {"informe", "documentación", "contiene", "una", "tabla", "canción",
                                             "administración", "memoria", "extraordinariamente", "palabra"};
    std::string text;
    text.reserve(static_cast<std::size_t>(paragraphs) * static_cast<std::size_t>(words) * 9);
    unsigned next = 1;
    for (int p = 0; p < paragraphs; ++p) {
        for (int w = 0; w < words; ++w) {
            next = next * 1103515245u + 12345u;
            if (w) text += ' ';
            text += vocabulary[(next >> 16) % 10];
        }
        text += '\n';
    }
    return text;
}

// A table whose first cell is merged down over `rows` rows and holds a long text, so its
// lines go on over the page breaks the rows beside it make.
std::string mergedCellDocument(int rows) {
    std::string words;
    for (int i = 0; i < 60000; ++i) words += (i ? " palabra" : "palabra") + std::to_string(i);
    std::string body = R"(<w:tbl><w:tblGrid><w:gridCol w:w="4000"/><w:gridCol w:w="4000"/></w:tblGrid>)";
    for (int i = 0; i < rows; ++i) {
        body += "<w:tr><w:tc><w:tcPr><w:vMerge";
        body += i == 0 ? R"( w:val="restart"/></w:tcPr><w:p><w:r><w:t>)" + words + "</w:t></w:r></w:p>"
                       : std::string("/></w:tcPr><w:p/>");
        body += "</w:tc><w:tc><w:p><w:r><w:t>fila " + std::to_string(i) + "</w:t></w:r></w:p></w:tc></w:tr>";
    }
    return wordDocument(body + "</w:tbl><w:p/>");
}

// A JPEG of 16 x 16 pixels whose application segments pad it to about `size` bytes: cheap to
// decode, and as large as a photograph wherever its bytes are copied whole.
std::string paddedJpeg(std::size_t size, int seed) {
    juce::Image image(juce::Image::RGB, 16, 16, true);
    image.clear(image.getBounds(), juce::Colour(static_cast<juce::uint32>(0xff000000u | (seed * 7919u))));
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.writeImageToStream(image, out);
    const std::string plain(static_cast<const char*>(out.getData()), out.getDataSize());
    std::string padded = plain.substr(0, 2);
    const std::string segment = std::string("\xFF\xEF\xFF\xFF", 4) + std::string(65533, static_cast<char>(seed));
    while (padded.size() + segment.size() + plain.size() <= size) padded += segment;
    return padded + plain.substr(2);
}

// A native package whose one paragraph cites each picture `citations` times; its pictures are
// deflated at `level` (0 stores them).
std::string albumPackage(const std::vector<std::pair<std::string, std::string>>& pictures, int citations,
                         int twips, int level = 1) {
    std::string runs;
    for (int c = 0; c < citations; ++c)
        for (const auto& [name, bytes] : pictures)
            runs += std::string(runs.empty() ? "" : ",") + R"({"t": "image", "rid": ")" + name + R"(", "w": )" +
                    std::to_string(twips) + R"(, "h": )" + std::to_string(twips) + "}";
    ZipBuilder zip;
    zip.text("mimetype", "application/x-nolvar", 0);
    zip.text("document.json", R"({"version": 1, "body": [{"t": "p", "id": "b1", "runs": [)" + runs + "]}]}");
    for (const auto& [name, bytes] : pictures) zip.text("media/" + name, bytes, level);
    return zip.finishText();
}

std::vector<std::pair<std::string, std::string>> paddedJpegs(int count, std::size_t size) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < count; ++i) out.emplace_back("p" + std::to_string(i) + ".jpg", paddedJpeg(size, i + 1));
    return out;
}

std::vector<std::pair<std::string, std::string>> translucentPngs(int count, int width, int height) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < count; ++i) {
        // Half transparent: decoded with an alpha channel, four bytes a pixel.
        juce::Image image(juce::Image::ARGB, width, height, false);
        image.clear(image.getBounds(), juce::Colour(0x80102030u + static_cast<juce::uint32>(i) * 0x0a0b0cu));
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(image, png);
        out.emplace_back("s" + std::to_string(i) + ".png",
                         std::string(static_cast<const char*>(png.getData()), png.getDataSize()));
    }
    return out;
}

struct WrittenCase {
    const char* name;
    std::string input; // the file's name
    std::function<std::string()> bytes; // made when its turn comes: the child's peak starts at this process's size
    std::string output;
};

// Each document is written, within 30 s of CPU and 1 GiB, and its charges stand for the
// memory the run measured: the peak within twice the charge, the charge within twice the peak.
// Each case is a test of its own, so that each gets its own time on a loaded machine.
// Named by its case in test listings, not by its bytes.
void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.name; }

class ChargedDocumentRun : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(ChargedDocumentRun, ChargesStandForTheMemoryTheyMeasure) {
    // The sanitizers' redzones and quarantine are memory the product does not take: their peaks
    // say nothing of what a charge stands for.
    if (underSanitizer()) GTEST_SKIP() << "peaks under the sanitizers are not the product's";
    const WrittenCase& written = GetParam();
    ScratchFolder folder;
    writeFile(folder / written.input, written.bytes());
    const Measured run = runReporting(folder.path(), {"convert", written.input, written.output});
    std::filesystem::remove(folder / written.input);
    expectWithinBounds(run);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / written.output));
    const std::uint64_t charged = chargedAtMost(run);
    const std::uint64_t peak = static_cast<std::uint64_t>(run.peakKiB) * 1024;
    EXPECT_LE(peak, 2 * charged) << "charged " << charged / 1048576 << " MiB, peak " << peak / 1048576 << " MiB";
    EXPECT_LE(charged, 2 * peak) << "charged " << charged / 1048576 << " MiB, peak " << peak / 1048576 << " MiB";
}

INSTANTIATE_TEST_SUITE_P(
    WorkChargeRun, ChargedDocumentRun,
    ::testing::Values(
        WrittenCase{"ShortLines", "lines.txt", [] { return repeated("a\n", 500000); }, "out.pdf"},
        WrittenCase{"ManyPages", "pages.txt", [] { return ordinaryText(3000, 400); }, "out.pdf"},
        WrittenCase{"ACellMergedDown5000Rows", "merged.docx", [] { return mergedCellDocument(5000); }, "out.pdf"},
        WrittenCase{"PhotographsPassedThrough", "album.nolvar",
                    [] { return albumPackage(paddedJpegs(80, 5u << 20), 1, 2880); }, "out.pdf"},
        WrittenCase{"OnePictureCited50Times", "cited.nolvar",
                    [] { return albumPackage(paddedJpegs(1, 9800u << 10), 50, 1440); }, "out.html"},
        WrittenCase{"LargePicturesOnOnePage", "photos.nolvar",
                    [] { return albumPackage(translucentPngs(24, 4000, 3000), 1, 720); }, "out.png"}),
    [](const ::testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.name); });

// A JPEG that the PDF takes as it is needs only its size: a photograph of twelve megapixels is
// never decoded, so nothing near its 48 MB of pixels is charged (its file is a few kilobytes).
TEST(WorkChargeRun, APhotographPassedIntoAPdfIsNotDecoded) {
    if (underSanitizer()) GTEST_SKIP() << "the charge is the point, not the sanitizers' memory";
    ScratchFolder folder;
    {
        juce::Image image(juce::Image::RGB, 4000, 3000, true);
        image.clear(image.getBounds(), juce::Colour(0xff336699u));
        juce::MemoryOutputStream out;
        juce::JPEGImageFormat().writeImageToStream(image, out);
        const std::string jpeg(static_cast<const char*>(out.getData()), out.getDataSize());
        writeFile(folder / "photo.nolvar", albumPackage({{"photo.jpg", jpeg}}, 1, 2880));
    }
    const Measured run = runReporting(folder.path(), {"convert", "photo.nolvar", "out.pdf"});
    expectWithinBounds(run);
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream pdf(folder / "out.pdf", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("/Width 4000 /Height 3000"), std::string::npos);
    EXPECT_NE(written.find("/DCTDecode"), std::string::npos);
    EXPECT_LT(chargedAtMost(run), 16u << 20);
}

// A Word document whose paragraph i shows the picture at "media/" + targets[i] (beside
// word/document.xml), and whose entries word/media/<entries[j]> hold picture(j), stored, each
// made as it is written.
std::string wordPictures(const std::vector<std::string>& targets, const std::vector<std::string>& entries,
                         const std::function<std::string(int)>& picture) {
    const std::string drawing = R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
                                R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                                R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" )"
                                R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )";
    std::string body;
    std::string rels;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 10);
        body += R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="1828800" cy="1828800"/><a:graphic><a:graphicData>)"
                R"(<pic:pic><a:blip r:embed=")" + id + R"("/></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
        rels += R"(<Relationship Id=")" + id +
                R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/)" + targets[i] +
                R"("/>)";
    }
    ZipBuilder zip;
    zip.text("[Content_Types].xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="jpg" ContentType="image/jpeg"/><Override PartName="/word/document.xml" )"
             R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
    zip.text("_rels/.rels",
             R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
             R"(Target="word/document.xml"/></Relationships>)");
    zip.text("word/document.xml", R"(<?xml version="1.0" encoding="UTF-8"?><w:document )" + drawing +
                                      R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" + body +
                                      "</w:body></w:document>");
    zip.text("word/_rels/document.xml.rels",
             R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                 rels + "</Relationships>");
    for (std::size_t j = 0; j < entries.size(); ++j)
        zip.text("word/media/" + entries[j], picture(static_cast<int>(j)), 0);
    return zip.finishText();
}

// A Word document of `count` padded JPEGs of about `size` bytes, one a paragraph.
std::string wordAlbum(int count, std::size_t size) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("p" + std::to_string(i) + ".jpg");
    return wordPictures(names, names, [size](int i) { return paddedJpeg(size, i + 1); });
}

// A picture is read from its package once, however many targets (in any case) name it.
TEST(WorkChargeRun, APictureNamedByTargetsOfEveryCaseIsReadOnce) {
    ScratchFolder folder;
    writeFile(folder / "fotos.docx", wordPictures({"foto.jpg", "FOTO.JPG", "foto.jpg", "Foto.Jpg"}, {"foto.jpg"},
                                                  [](int) { return paddedJpeg(300000, 1); }));
    const Measured info = runMeasured(folder.path(), {"info", "fotos.docx"});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("images:      4"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("Imagen ausente"), std::string::npos) << info.out;
    const Measured pdf = runMeasured(folder.path(), {"convert", "fotos.docx", "fotos.pdf"});
    EXPECT_EQ(pdf.code, 0) << pdf.err;
}

// An album of a hundred photographs just under the 512 MiB file ceiling is opened and written
// holding its pictures once, not beside the whole file it was read from: well under 1 GiB,
// with room to spare for what the command itself needs.
TEST(WorkChargeRun, AnAlbumNearTheFileCeilingHoldsItsPicturesOnce) {
    if (underSanitizer()) GTEST_SKIP() << "peaks under the sanitizers are not the product's";
    constexpr long kHighestPeakKiB = 920 * 1024;
    constexpr std::size_t kPictureBytes = 5360000;
    ScratchFolder folder;
    const auto check = [&](const std::string& input, const std::vector<std::string>& args) {
        SCOPED_TRACE(input + ": " + args.front());
        EXPECT_LE(std::filesystem::file_size(folder / input), 536870912u);
        EXPECT_GT(std::filesystem::file_size(folder / input), 500000000u);
        const Measured run = runMeasured(folder.path(), args);
        expectWithinBounds(run);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_LE(run.peakKiB, kHighestPeakKiB) << "peak " << run.peakKiB / 1024 << " MiB";
        return run;
    };
    writeFile(folder / "album.docx", wordAlbum(100, kPictureBytes));
    EXPECT_NE(check("album.docx", {"info", "album.docx"}).out.find("images:      100"), std::string::npos);
    check("album.docx", {"convert", "album.docx", "album.pdf"});
    EXPECT_GT(std::filesystem::file_size(folder / "album.pdf"), 500000000u);
    std::filesystem::remove(folder / "album.docx");
    std::filesystem::remove(folder / "album.pdf");

    writeFile(folder / "album.nolvar", albumPackage(paddedJpegs(100, kPictureBytes), 1, 2880, 0));
    check("album.nolvar", {"convert", "album.nolvar", "album.pdf"});
    EXPECT_GT(std::filesystem::file_size(folder / "album.pdf"), 500000000u);
}

// What python reads in an album saved as an archive, beside the package it came from: the
// first entry whose checksum is wrong ("None" when all are right), whether its stored pictures
// are the package's byte for byte, its first two entries, and the pictures python-docx finds
// in a .docx.
std::string savedAlbum(const std::filesystem::path& saved, const std::filesystem::path& package) {
    const std::string script =
        "import sys, zipfile, hashlib\n"
        "saved, package = sys.argv[1], sys.argv[2]\n"
        "digest = lambda b: hashlib.sha256(b).hexdigest()\n"
        "source = zipfile.ZipFile(package)\n"
        "pictures = sorted(digest(source.read(n)) for n in source.namelist() if n.startswith('media/'))\n"
        "z = zipfile.ZipFile(saved)\n"
        "bad = z.testzip()\n"
        "stored = sorted(digest(z.read(i)) for i in z.infolist()\n"
        "                if i.filename.startswith(('media/', 'word/media/')) and i.compress_type == zipfile.ZIP_STORED)\n"
        "shown = len(__import__('docx').Document(saved).inline_shapes) if saved.endswith('.docx') else '-'\n"
        "print(bad, stored == pictures, [i.filename for i in z.infolist()][:2], shown)\n";
    return commandOutput("/usr/bin/python3 -c " + shellQuote(script) + " " + shellQuote(saved) + " " + shellQuote(package));
}

// A save writes its archive to the file as it is made, each picture from the document's own
// bytes: an album is saved within what its open charged and half its pictures more, where an
// archive built whole in memory held the pictures twice over. The files hold the pictures
// byte for byte, each archive sound and in its entries' order.
TEST(WorkChargeRun, AnAlbumIsSavedHoldingItsPicturesOnce) {
    constexpr int kPictures = 10;
    constexpr std::size_t kPictureBytes = 1200000;
    ScratchFolder folder;
    writeFile(folder / "album.nolvar", albumPackage(paddedJpegs(kPictures, kPictureBytes), 1, 2880, 0));
    const Measured opened = runReporting(folder.path(), {"find", "album.nolvar", "zzzz"});
    ASSERT_EQ(opened.code, 0) << opened.err;
    const std::uint64_t budget = chargedAtMost(opened) + kPictures * kPictureBytes / 2;
    const ScopedEnvironment limited("NOLVAR_CLI_WORK_BUDGET", std::to_string(budget));
    const struct {
        const char* output;
        const char* read; // what savedAlbum reads
    } cases[] = {
        {"out.nolvar", "None True ['mimetype', 'document.json'] -\n"},
        {"out.docx", "None True ['[Content_Types].xml', '_rels/.rels'] 10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const Measured run = runMeasured(folder.path(), {"convert", "album.nolvar", c.output});
        expectWithinBounds(run);
        EXPECT_EQ(run.code, 0) << run.err;
        if (run.code == 0) {
            EXPECT_EQ(savedAlbum(folder / c.output, folder / "album.nolvar"), c.read);
        }
    }
}

// Documents that fit in the budget are written: the refusals came from charges several times
// what the work holds.
TEST(WorkChargeRun, LongDocumentsThatFitAreWritten) {
    ScratchFolder folder;
    writeFile(folder / "pages.txt", ordinaryText(11300, 400)); // some 11,200 pages, 44 MiB
    for (const char* output : {"out.pdf", "out.html"}) {
        SCOPED_TRACE(std::string("pages.txt -> ") + output);
        const Measured run = runMeasured(folder.path(), {"convert", "pages.txt", output});
        expectWithinBounds(run);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(folder / output));
        std::filesystem::remove(folder / output);
    }
}

// What python's zipfile reads in a package: the first entry whose checksum is wrong ("None"
// when all are right), then the paragraphs of the body and those reading "a", counted as the
// part streams out of the archive.
std::string packageCounts(const std::filesystem::path& docx) {
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "keys = [b'<w:p>', b'<w:t>a</w:t>']\n"
        "counts = [0, 0]\n"
        "tail = b''\n"
        "with z.open('word/document.xml') as part:\n"
        "    while True:\n"
        "        chunk = part.read(1 << 20)\n"
        "        if not chunk: break\n"
        "        data = tail + chunk\n"
        "        counts = [c + data.count(k) - tail.count(k) for c, k in zip(counts, keys)]\n"
        "        tail = data[-32:]\n"
        "print(bad, counts[0], counts[1], tail.endswith(b'</w:body></w:document>'))\n";
    return commandOutput("/usr/bin/python3 -c " + shellQuote(script) + " " + shellQuote(docx));
}

// What the Word writer holds is charged before it grows, and its body goes into the package as
// it is written: many short paragraphs are written within the bound, the whole package sound.
TEST(WorkChargeRun, WordExportOfManyShortParagraphsIsWrittenWithinItsBound) {
    ScratchFolder folder;
    const struct {
        const char* input;
        std::function<std::string()> bytes;
        const char* counts; // what packageCounts reads
    } cases[] = {
        {"letters.txt", [] { return repeated("a\n", 1450000); }, "None 1450000 1450000 True\n"},
        {"ends.txt", [] { return std::string(2600 * 1024, '\n'); }, "None 2662400 0 True\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        writeFile(folder / c.input, c.bytes());
        const Measured run = runMeasured(folder.path(), {"convert", c.input, "out.docx"});
        std::filesystem::remove(folder / c.input);
        expectWithinBounds(run);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(packageCounts(folder / "out.docx"), c.counts);
        std::filesystem::remove(folder / "out.docx");
    }
}

// A web page is handed to the file as it is written, never held whole: 2,000,000 empty lines
// make a page of some 470 MB, beside a document that takes half the budget.
TEST(WorkChargeRun, AWebPageLargerThanWhatIsLeftOfTheBudgetIsWritten) {
    ScratchFolder folder;
    constexpr int kLines = 2000000;
    writeFile(folder / "lines.txt", std::string(kLines, '\n'));
    const Measured run = runMeasured(folder.path(), {"convert", "lines.txt", "out.html"});
    expectWithinBounds(run);
    ASSERT_EQ(run.code, 0) << run.err;
    // One empty paragraph a line, between the page's head and its end.
    std::ifstream page(folder / "out.html");
    std::string line, first, last;
    int paragraphs = 0;
    while (std::getline(page, line)) {
        if (first.empty()) first = line;
        if (line.starts_with("<p id=\"") && line.ends_with("><br></p>")) ++paragraphs;
        last = std::move(line);
    }
    EXPECT_EQ(first, "<!DOCTYPE html>");
    EXPECT_EQ(last, "</html>");
    EXPECT_EQ(paragraphs, kLines);
}

// Pictures whose copies a web page would hold are refused before the run passes its bound.
TEST(WorkChargeRun, AWebPageOfManyPhotographsIsRefusedWithinItsBound) {
    ScratchFolder folder;
    writeFile(folder / "album.nolvar", albumPackage(paddedJpegs(80, 5u << 20), 1, 2880));
    const Measured run = runMeasured(folder.path(), {"convert", "album.nolvar", "out.html"});
    expectWithinBounds(run);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("La página web sería demasiado grande para crearla"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.html"));
}

// What an open builds is charged as it is built, so that the resident backstop looks while
// the memory grows: the records of a Word file's comments and footnotes, and the paragraphs of
// a text of short lines (counted before they are made). Each opened under a small resident
// ceiling stays within it and the refusal's own unwinding, opened or refused in the open's
// words. The backstop is off under the sanitizers.
TEST(WorkChargeRun, WhatAnOpenBuildsStaysWithinTheResidentCeiling) {
    if (underSanitizer()) GTEST_SKIP() << "no resident backstop under the sanitizers";
    constexpr std::uint64_t kCeilingMiB = 140;
    constexpr long kUnwindingMiB = 20;
    const struct {
        const char* input;
        std::function<std::string()> bytes;
    } cases[] = {
        {"comments.docx", [] { return wordCommentsDocument(15000, 2550); }}, // some 40 MB of comments
        {"notes.docx", [] { return wordFootnotesDocument(20000, 1380); }},   // some 28 MB of notes
        {"lines.txt", [] { return repeated("a\n", 500000); }},              // some 290 MB of records
    };
    const ScopedEnvironment ceiling("NOLVAR_CLI_RESIDENT_CEILING", std::to_string(kCeilingMiB << 20));
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        writeFile(folder / c.input, c.bytes());
        const Measured run = runMeasured(folder.path(), {"info", c.input, "--no-layout"});
        std::filesystem::remove(folder / c.input);
        expectWithinBounds(run);
        EXPECT_LE(run.peakKiB, static_cast<long>(kCeilingMiB + kUnwindingMiB) * 1024)
            << "peak " << run.peakKiB / 1024 << " MiB";
        if (run.code != 0) {
            EXPECT_EQ(run.code, 1);
            EXPECT_NE(run.err.find("El documento es demasiado grande para abrirlo"), std::string::npos) << run.err;
        }
    }
}

// Each step refuses in its own words: a budget just past what the steps before it charged
// leaves the step itself no room.
TEST(WorkChargeRun, EachRefusalNamesWhatWouldBeTooLarge) {
    ScratchFolder folder;
    writeFile(folder / "text.txt", ordinaryText(400, 60));
    const Measured opened = runReporting(folder.path(), {"find", "text.txt", "zzzz"});
    const Measured laidOut = runReporting(folder.path(), {"pages", "text.txt"});
    const Measured pdf = runReporting(folder.path(), {"convert", "text.txt", "whole.pdf"});
    const Measured png = runReporting(folder.path(), {"convert", "text.txt", "whole.png"});
    ASSERT_EQ(opened.code, 0) << opened.err;
    ASSERT_EQ(laidOut.code, 0) << laidOut.err;
    const std::uint64_t open = chargedAtMost(opened);
    const std::uint64_t layout = chargedAtMost(laidOut);
    // The last charges of a page export are its own: one byte short of the whole refuses there.
    const std::uint64_t wholePdf = chargedAtMost(pdf);
    const std::uint64_t wholePng = chargedAtMost(png);
    ASSERT_GT(open, 0u);
    ASSERT_GT(layout, open);

    const struct {
        std::uint64_t budget;
        std::vector<std::string> args;
        const char* sentence;
        const char* output; // nullptr: the command writes no file
    } cases[] = {
        {1000, {"pages", "text.txt"}, "El documento es demasiado grande para abrirlo", nullptr},
        {open + (layout - open) / 2, {"pages", "text.txt"}, "El documento es demasiado grande para componer sus páginas",
         nullptr},
        {wholePdf - 1, {"convert", "text.txt", "out.pdf"}, "El PDF sería demasiado grande para crearlo", "out.pdf"},
        {wholePng - 1, {"convert", "text.txt", "out.png"},
         "La imagen de la página sería demasiado grande para crearla", "out.png"},
        {open + 1, {"convert", "text.txt", "out.docx"}, "El .docx sería demasiado grande para crearlo", "out.docx"},
        {open + 1, {"convert", "text.txt", "out.nolvar"}, "El documento sería demasiado grande para guardarlo",
         "out.nolvar"},
        {open + 1, {"convert", "text.txt", "out.html"}, "La página web sería demasiado grande para crearla", "out.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back() + " within " + std::to_string(c.budget) + " bytes");
        const ScopedEnvironment budget("NOLVAR_CLI_WORK_BUDGET", std::to_string(c.budget));
        const Measured run = runMeasured(folder.path(), c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.sentence), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("No hay memoria suficiente"), std::string::npos) << run.err;
        // Neither the output nor the temporary file it was being written to.
        if (c.output) {
            for (const std::string& name : folder.entries()) EXPECT_FALSE(name.starts_with(c.output)) << name;
        }
    }
}

} // namespace
} // namespace nolvar::test
