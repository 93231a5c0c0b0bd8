// `convert … .pdf` end to end, checked by independent readers: qpdf for the file's structure,
// the poppler tools for its text, fonts, images and pages, ImageMagick for how it looks beside
// our own page image.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {
namespace {

namespace fs = std::filesystem;

const char* const kThreeLines = "Hola mundo\\nA\xc3\xb1o, canci\xc3\xb3n, ping\xc3\xbcino, \xc2\xbfqu\xc3\xa9? \xc2\xa1s\xc3\xad!"
                                "\\nPrecio: 12,50 \xe2\x82\xac \xe2\x80\x94 \xc2\xab" "comillas\xc2\xbb";
const char* const kThreeLinesJoined = "Hola mundo A\xc3\xb1o, canci\xc3\xb3n, ping\xc3\xbcino, \xc2\xbfqu\xc3\xa9? "
                                      "\xc2\xa1s\xc3\xad! Precio: 12,50 \xe2\x82\xac \xe2\x80\x94 \xc2\xab"
                                      "comillas\xc2\xbb";

std::string collapseSpaces(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The value of a "Key:   value" line of pdfinfo; "(absent)" when there is none.
std::string infoField(const std::string& info, const std::string& key)
{
    for (const std::string& line : outputLines(info))
        if (line.rfind(key + ":", 0) == 0) {
            const std::size_t start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    return "(absent)";
}

class PdfRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdfinfo", "pdfimages", "pdftoppm", "python3", "convert"})
            if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }

    RunResult run(const std::vector<std::string>& args) { return runCli(args, {}, dir.path()); }
    std::string path(const std::string& name) const { return shellQuote(dir / name); }
    std::string tool(const std::string& command) { return commandOutput(command); }
    std::string text(const std::string& pdf) { return tool("pdftotext -enc UTF-8 " + path(pdf) + " -"); }

    // Type, and the "uni" column, of every pdffonts row.
    std::vector<std::pair<std::string, std::string>> fonts(const std::string& pdf)
    {
        std::vector<std::pair<std::string, std::string>> rows;
        const auto all = outputLines(tool("pdffonts " + path(pdf)));
        for (std::size_t i = 2; i < all.size(); ++i) {
            const std::size_t type = all[i].find("Type 3");
            std::istringstream columns(type == std::string::npos ? "" : all[i].substr(type + 6));
            std::string encoding, embedded, subset, unicode;
            columns >> encoding >> embedded >> subset >> unicode;
            rows.emplace_back(type == std::string::npos ? all[i] : "Type 3", unicode);
        }
        return rows;
    }

    void expectCleanCheck(const std::string& pdf)
    {
        std::string output;
        EXPECT_EQ(shellStatus("qpdf --check " + path(pdf), &output), 0) << output;
        EXPECT_NE(output.find("No syntax or stream encoding errors found"), std::string::npos) << output;
    }

    ScratchFolder dir;
};

TEST_F(PdfRun, SpanishTextStaysSearchableText)
{
    ASSERT_EQ(run({"new", "h.json", "--text", kThreeLines}).code, 0);
    const RunResult r = run({"convert", "h.json", "h.pdf"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("warning: La fuente \xc2\xab" "Aptos\xc2\xbb", 0), 0u) << r.out;
    EXPECT_TRUE(r.out.ends_with("\nwrote h.pdf: PDF, 1 page\n")) << r.out;

    expectCleanCheck("h.pdf");
    const std::string bytes = readFile(dir / "h.pdf");
    EXPECT_TRUE(bytes.starts_with("%PDF-1.7")) << bytes.substr(0, 16);
    EXPECT_TRUE(bytes.ends_with("%%EOF\n"));
    EXPECT_EQ(bytes.find("/FontFile"), std::string::npos);

    const std::string info = tool("pdfinfo " + path("h.pdf"));
    EXPECT_TRUE(std::regex_match(infoField(info, "Page size"), std::regex(R"(595\.\d+ x 841\.\d+ pts \(A4\))"))) << info;
    EXPECT_EQ(infoField(info, "Pages"), "1");
    EXPECT_EQ(infoField(info, "Title"), "h");
    EXPECT_EQ(infoField(info, "Creator"), "Nolvar");
    EXPECT_EQ(infoField(info, "Producer"), "Nolvar 2.1.18");
    EXPECT_EQ(infoField(info, "Author"), "(absent)");
    EXPECT_EQ(infoField(info, "Subject"), "(absent)");

    const auto rows = fonts("h.pdf");
    EXPECT_FALSE(rows.empty());
    for (const auto& [type, unicode] : rows) {
        EXPECT_EQ(type, "Type 3");
        EXPECT_EQ(unicode, "yes");
    }
    EXPECT_EQ(collapseSpaces(text("h.pdf")), kThreeLinesJoined);

    // The trailer's /ID is the hash of every byte before "trailer", computed here on its own.
    const std::string id = tool(
        "python3 -c 'import sys\n"
        "data = open(sys.argv[1], \"rb\").read()\n"
        "data = data[:data.rindex(b\"trailer\\n\")]\n"
        "M = (1 << 64) - 1\n"
        "a, b = 0x14650FB0739D0383, 0x100000001B3\n"
        "for c in data:\n"
        "    a = ((a ^ c) * 0x100000001B3) & M\n"
        "    b = (((b ^ c) * 0x14650FB0739D0383) + 7) & M\n"
        "print(\"%016X%016X\" % (a, b))' " + path("h.pdf"));
    ASSERT_EQ(id.size(), 33u) << id;
    EXPECT_NE(bytes.find("/ID [<" + id.substr(0, 32) + "> <" + id.substr(0, 32) + ">]"), std::string::npos);

    // Two exports differ only in the moment they were made.
    ASSERT_EQ(run({"convert", "h.json", "again.pdf"}).code, 0);
    const auto masked = [](std::string pdf) {
        pdf = std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:\d{14}\))"), "/CreationDate (D:)");
        return std::regex_replace(pdf, std::regex(R"(/ID \[<[0-9A-F]{32}> <[0-9A-F]{32}>\])"), "/ID []");
    };
    const std::string again = readFile(dir / "again.pdf");
    EXPECT_EQ(masked(again), masked(bytes));
    EXPECT_NE(masked(bytes), bytes);
}

TEST_F(PdfRun, FontsAreSubsets)
{
    ASSERT_EQ(run({"new", "hh.json", "--text", "Hola Hola"}).code, 0);
    ASSERT_EQ(run({"convert", "hh.json", "hh.pdf"}).code, 0);
    EXPECT_EQ(fonts("hh.pdf").size(), 1u);
    // H, o, l, a and the space: codes 0 to 4.
    const std::string qdf = tool("qpdf --qdf --object-streams=disable " + path("hh.pdf") + " -");
    EXPECT_NE(qdf.find("/LastChar 4"), std::string::npos);
}

TEST_F(PdfRun, EveryPageOrOne)
{
    writeFile(dir / "three.txt", "uno\fdos\ftres\n");
    RunResult r = run({"convert", "three.txt", "three.pdf"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("wrote three.pdf: PDF, 3 pages\n")) << r.out;
    EXPECT_EQ(infoField(tool("pdfinfo " + path("three.pdf")), "Pages"), "3");
    EXPECT_EQ(collapseSpaces(text("three.pdf")), "uno dos tres");

    r = run({"convert", "three.txt", "two.pdf", "--page", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("wrote two.pdf: PDF, 1 page\n")) << r.out;
    expectCleanCheck("two.pdf");
    EXPECT_EQ(infoField(tool("pdfinfo " + path("two.pdf")), "Pages"), "1");
    EXPECT_EQ(collapseSpaces(text("two.pdf")), "dos");

    r = run({"convert", "three.txt", "four.pdf", "--page", "4"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "error: --page 4 does not exist (the document has 3 pages)\n");
    EXPECT_FALSE(fs::exists(dir / "four.pdf"));

    r = run({"convert", "three.txt", "/missing/dir/x.pdf"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "error: /missing/dir/x.pdf: El directorio de destino no existe: /missing/dir\n");
}

// A web document with a media folder: tracked changes, a gradient run, one JPEG on three pages
// and a PNG with transparency.
TEST_F(PdfRun, ChangesEffectsAndPictures)
{
    fs::create_directories(dir / "doc" / "media");
    ASSERT_TRUE(runShell("convert -size 64x48 gradient:red-blue -quality 90 " + path("doc/media/photo.jpg")));
    ASSERT_TRUE(runShell("convert -size 40x20 xc:'rgba(0,0,255,0.5)' PNG32:" + path("doc/media/glass.png")));
    const std::string tall = R"({"t": "image", "rid": "photo", "w": 8640, "h": 10800})";
    writeFile(dir / "doc" / "doc.json", R"({"version": 1,
      "media": {"photo": {"file": "media/photo.jpg", "mime": "image/jpeg"},
                "glass": {"file": "media/glass.png", "mime": "image/png"}},
      "body": [
        {"t": "p", "id": "b1", "runs": [
          {"t": "text", "text": "Texto "},
          {"t": "text", "text": "insertado", "char": {"ins": {"a": "Ana"}}},
          {"t": "text", "text": " borrado", "char": {"del": {"a": "Ana"}}},
          {"t": "text", "text": " final."}]},
        {"t": "p", "id": "b2", "runs": [
          {"t": "text", "text": "Degradado visible", "char": {"size": 20, "effect": {"gradient": ["#ff0000", "#0000ff"]}}}]},
        {"t": "p", "id": "b3", "runs": [{"t": "image", "rid": "glass", "w": 1200, "h": 600}]},
        {"t": "p", "id": "b4", "runs": [)" + tall + R"(]},
        {"t": "p", "id": "b5", "runs": [)" + tall + R"(]},
        {"t": "p", "id": "b6", "runs": [)" + tall + R"(]}]})");
    const RunResult r = run({"convert", "doc/doc.json", "doc.pdf"});
    ASSERT_EQ(r.code, 0) << r.err;
    expectCleanCheck("doc.pdf");

    const std::string words = collapseSpaces(text("doc.pdf"));
    EXPECT_NE(words.find("Texto insertado final."), std::string::npos) << words;
    EXPECT_EQ(words.find("borrado"), std::string::npos) << words;
    EXPECT_NE(words.find("Degradado visible"), std::string::npos) << words;

    const std::string qdf = tool("qpdf --qdf --object-streams=disable " + path("doc.pdf") + " -");
    EXPECT_NE(qdf.find("/ShadingType 2"), std::string::npos);
    EXPECT_NE(qdf.find("/GA0 gs"), std::string::npos);

    // The JPEG: one object, shown on three pages, handed back byte for byte.
    int jpegRows = 0, imageRows = 0, smaskRows = 0;
    std::set<std::string> jpegObjects;
    const auto list = outputLines(tool("pdfimages -list " + path("doc.pdf")));
    for (std::size_t i = 2; i < list.size(); ++i) {
        std::istringstream row(list[i]);
        std::string page, num, type, width, height, colour, comp, bpc, enc, interp, object;
        row >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> enc >> interp >> object;
        if (enc == "jpeg") {
            ++jpegRows;
            jpegObjects.insert(object);
        }
        if (type == "image" && enc == "image") ++imageRows;
        if (type == "smask") ++smaskRows;
    }
    EXPECT_EQ(jpegRows, 3);
    EXPECT_EQ(jpegObjects.size(), 1u);
    EXPECT_EQ(imageRows, 1);
    EXPECT_EQ(smaskRows, 1);
    ASSERT_TRUE(runShell("pdfimages -j -f 2 -l 2 " + path("doc.pdf") + " " + path("out")));
    EXPECT_EQ(readFile(dir / "out-000.jpg"), readFile(dir / "doc" / "media" / "photo.jpg"));
}

// "W H" of an image file, as ImageMagick reads it.
std::string imageSize(const fs::path& file) { return commandOutput("identify -format '%w %h' " + shellQuote(file)); }

// The share of pixels that differ between our page image and poppler's raster of our PDF, both
// flattened on white and reduced to a quarter, where a 1 px shift or a missing line of text
// shows several times over.
double differingShare(const ScratchFolder& dir, const std::string& png, const std::string& pdf, int dpi)
{
    const auto q = [&](const std::string& name) { return shellQuote(dir / name); };
    if (!runShell("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile " + q(pdf) + " " + q("poppler"))) return 1;
    const std::string ours = imageSize(dir / png);
    EXPECT_EQ(ours, imageSize(dir / "poppler.png")) << "page sizes";
    if (ours != imageSize(dir / "poppler.png")) return 1;
    if (!runShell("convert " + q(png) + " -background white -flatten -scale 25% " + q("a.png"))) return 1;
    if (!runShell("convert " + q("poppler.png") + " -background white -flatten -scale 25% " + q("b.png"))) return 1;
    std::string output;
    shellStatus("compare -metric AE -fuzz 20% " + q("a.png") + " " + q("b.png") + " " + q("diff.png") + " 2>&1",
                &output);
    int w = 0, h = 0;
    std::sscanf(imageSize(dir / "a.png").c_str(), "%d %d", &w, &h);
    if (w * h == 0) return 1;
    return std::strtod(output.c_str(), nullptr) / (w * h);
}

TEST_F(PdfRun, PdfLooksLikeThePageImage)
{
    fs::create_directories(dir / "doc" / "media");
    ASSERT_TRUE(runShell("convert -size 120x80 gradient:orange-purple -quality 92 " + path("doc/media/photo.jpg")));
    writeFile(dir / "doc" / "doc.json", R"({"version": 1, "pageColor": "#FFF8E7",
      "watermark": {"text": "BORRADOR"},
      "media": {"photo": {"file": "media/photo.jpg", "mime": "image/jpeg"}},
      "body": [
        {"t": "p", "id": "b1", "runs": [{"t": "text", "text": "Informe anual", "char": {"size": 28, "bold": true}}]},
        {"t": "p", "id": "b2", "runs": [{"t": "text", "text": "Un párrafo de texto corriente a once puntos, lo bastante largo para ocupar dos líneas enteras de la página con sus palabras.", "char": {"size": 11}}]},
        {"t": "p", "id": "b3", "para": {"shading": "#DDEEFF", "borders": {"top": {"sz": 8, "color": "#1F4E79"}, "bottom": {"sz": 8, "color": "#1F4E79"}}},
         "runs": [{"t": "text", "text": "Un párrafo sombreado con bordes."}]},
        {"t": "table", "id": "t1", "cols": [3000, 3000], "props": {"borders": {"top": {"sz": 8}, "bottom": {"sz": 8}, "left": {"sz": 8}, "right": {"sz": 8}, "insideH": {"sz": 4}, "insideV": {"sz": 4}}},
         "rows": [{"cells": [{"blocks": ["c1"], "shading": "#FFE699"}, {"blocks": ["c2"]}]},
                  {"cells": [{"blocks": ["c3"]}, {"blocks": ["c4"], "shading": "#C6E0B4"}]}]},
        {"t": "p", "id": "c1", "cell": {"tableId": "t1", "row": 0, "col": 0}, "runs": [{"t": "text", "text": "Norte"}]},
        {"t": "p", "id": "c2", "cell": {"tableId": "t1", "row": 0, "col": 1}, "runs": [{"t": "text", "text": "12,5"}]},
        {"t": "p", "id": "c3", "cell": {"tableId": "t1", "row": 1, "col": 0}, "runs": [{"t": "text", "text": "Sur"}]},
        {"t": "p", "id": "c4", "cell": {"tableId": "t1", "row": 1, "col": 1}, "runs": [{"t": "text", "text": "7,25"}]},
        {"t": "p", "id": "b4", "runs": [{"t": "image", "rid": "photo", "w": 2400, "h": 1600}]},
        {"t": "smartart", "id": "d1", "kind": "process", "items": [{"text": "Plan"}, {"text": "Hacer"}, {"text": "Revisar"}]},
        {"t": "p", "id": "b5", "runs": [{"t": "text", "text": "Fin del informe."}]}]})");

    for (const auto& [scale, dpi] : {std::pair{"1", 96}, std::pair{"2", 192}}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        const RunResult png = run({"convert", "doc/doc.json", "page.png", "--scale", scale});
        ASSERT_EQ(png.code, 0) << png.err;
        const RunResult pdf = run({"convert", "doc/doc.json", "page.pdf"});
        ASSERT_EQ(pdf.code, 0) << pdf.err;
        expectCleanCheck("page.pdf");
        const double share = differingShare(dir, "page.png", "page.pdf", dpi);
        std::printf("[ compared ] scale %s: %.3f %% of the pixels differ\n", scale, share * 100);
        EXPECT_LE(share, 0.002);
    }
    // Not a comparison of two blank pages.
    EXPECT_NE(collapseSpaces(text("page.pdf")).find("Informe anual"), std::string::npos);
}

// Diagrams whose boxes and arrows come back, drawn once as forms and placed again, with their
// labels inside them and across their edges: the file stays valid and looks like the page image.
TEST_F(PdfRun, RepeatedDiagramShapesLookLikeThePageImage)
{
    writeFile(dir / "doc.json", R"({"version": 1, "body": [
        {"t": "smartart", "id": "d1", "kind": "cycle", "items": [{"text": "Uno"}, {"text": "Dos"}, {"text": "Tres"}, {"text": "Cuatro"}, {"text": "Cinco"}, {"text": "Seis"}]},
        {"t": "smartart", "id": "d2", "kind": "list", "items": [{"text": "Primero"}, {"text": "Segundo con un texto bastante largo para partirse en varias líneas"}, {"text": "Tercero"}]},
        {"t": "smartart", "id": "d3", "kind": "pyramid", "items": [{"text": "Cima"}, {"text": "Medio"}, {"text": "Base"}]}]})");
    const RunResult png = run({"convert", "doc.json", "page.png"});
    ASSERT_EQ(png.code, 0) << png.err;
    const RunResult pdf = run({"convert", "doc.json", "page.pdf"});
    ASSERT_EQ(pdf.code, 0) << pdf.err;
    expectCleanCheck("page.pdf");
    ASSERT_TRUE(runShell("qpdf --qdf --object-streams=disable " + path("page.pdf") + " " + path("open.pdf")));
    EXPECT_NE(readFile(dir / "open.pdf").find("/Subtype /Form"), std::string::npos) << "no shape came back";
    const double share = differingShare(dir, "page.png", "page.pdf", 96);
    std::printf("[ compared ] %.3f %% of the pixels differ\n", share * 100);
    EXPECT_LE(share, 0.002);
    const std::string words = collapseSpaces(text("page.pdf"));
    for (const char* label : {"Cuatro", "Segundo con un texto", "Cima"})
        EXPECT_NE(words.find(label), std::string::npos) << label << " in " << words;
}

} // namespace
} // namespace nolvar::test
