// The PDF export through its interface: refusals, page selection, the fixed object numbers, the
// catalog and information dictionary, and the write that never costs the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "fonts/JuceMeasurer.h"
#include "io/PlainText.h"
#include "layout/LayoutEngine.h"
#include "render/PdfExport.h"
#include "render/PdfOperands.h"
#include "render/PdfWriter.h"
#include "testing/HermeticFonts.h"
#include "testing/Scratch.h"

namespace nolvar::render {
namespace {

namespace fs = std::filesystem;

// The iterator pair fixes the length, so a zero byte inside a compressed stream does not cut the
// string short.
std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The body of object `number` as serialised ("N 0 obj\n" … "\nendobj").
std::string objectBody(const std::string& pdf, int number)
{
    // The leading newline keeps a search for object 5 from matching inside "15 0 obj".
    const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t at = pdf.find(head);
    // An absent object gives an empty string, so a comparison with an expected body fails instead
    // of substr throwing.
    if (at == std::string::npos) return {};
    const std::size_t start = at + head.size();
    return pdf.substr(start, pdf.find("\nendobj\n", start) - start);
}

// A test lays out first, then adjusts the options, then exports: exported() dereferences `engine`,
// which is null until lay() or the test itself sets it.
class PdfExport : public nolvar::test::HermeticFonts {
protected:
    // Pages separated by form feeds.
    void lay(std::u16string_view pages)
    {
        // The engine is built anew for each document, and it has pages only once layout() has run.
        // "uno\fdos" gives two.
        document = io::importPlainText(pages);
        engine = std::make_unique<layout::LayoutEngine>(document, measurer);
        engine->layout();
    }

    PdfOptions options()
    {
        PdfOptions opts;
        // The options only borrow the fixture's measurer, so they must not outlive the test.
        opts.measurer = &measurer;
        return opts;
    }

    std::string exported(const PdfOptions& opts)
    {
        auto bytes = exportPdfBytes(document, *engine, opts);
        // ASSERT_* cannot be used in a function that returns a value. A failure is recorded here
        // and the empty string lets the caller's own checks run on.
        EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
        return bytes.ok() ? text(bytes.value()) : std::string();
    }

    // Members are destroyed in reverse order, so the engine goes before the measurer and the
    // document it was built from.
    model::Document document;
    fonts::JuceMeasurer measurer;
    std::unique_ptr<layout::LayoutEngine> engine;
    test::ScratchFolder folder;
};

TEST_F(PdfExport, RefusesMissingPagesBeforePainting)
{
    lay(u"uno\fdos");
    ASSERT_EQ(engine->pageCount(), 2);
    // Pages count from 1. In the last case page 1 exists, so the error names 5, the first bad
    // entry in the order given, and not the 0 after it.
    const struct {
        std::vector<int> pages;
        const char* error;
    } cases[] = {
        {{3}, "La página 3 no existe."},
        {{0}, "La página 0 no existe."},
        {{-2}, "La página -2 no existe."},
        {{1, 5, 0}, "La página 5 no existe."},
    };
    for (const auto& c : cases) {
        PdfOptions opts = options();
        opts.pages = c.pages;
        auto bytes = exportPdfBytes(document, *engine, opts);
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.error(), c.error);
    }

    // An engine that never laid out has no pages.
    layout::LayoutEngine empty(document, measurer);
    auto none = exportPdfBytes(document, empty, options());
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "El documento no tiene páginas que exportar.");
    const fs::path target = folder / "none.pdf";
    // The file version must meet the same refusal without leaving even an empty file behind.
    EXPECT_FALSE(writePdfFile(document, empty, target, options()).ok());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(PdfExport, FixedObjectsCatalogAndInformation)
{
    lay(u"Hola");
    // With no title in the options, the title comes from this name less its last extension:
    // "Informe.final".
    document.name = "Informe.final.docx";
    PdfOptions opts = options();
    // The content stream is searched as plain text below, which compression would prevent.
    opts.compress = false;
    const std::string pdf = exported(opts);
    EXPECT_TRUE(pdf.starts_with("%PDF-1.7\n"));
    EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
    // The literal numbers rely on a fixed layout: 1 is the catalog, 2 the page tree, 3 the shared
    // resources, 4 the first page's content and 5 the first page itself.
    EXPECT_EQ(objectBody(pdf, 1), "<< /Type /Catalog /Pages 2 0 R /Lang (es-ES) /ViewerPreferences << "
                                  "/DisplayDocTitle true >> >>");
    EXPECT_EQ(objectBody(pdf, 2), "<< /Type /Pages /Kids [5 0 R ] /Count 1 >>");
    EXPECT_TRUE(objectBody(pdf, 3).starts_with("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << /F1 "));
    // Uncompressed, the content stream is readable text that opens with the page's matrix.
    EXPECT_NE(objectBody(pdf, 4).find("stream\n0.75 0 0 -0.75 0 841.9 cm\n"), std::string::npos) << objectBody(pdf, 4);
    // The array opens directly with a glyph code: the first glyph needs no adjustment, since the
    // text matrix already stands at it.
    EXPECT_NE(objectBody(pdf, 4).find(" Tf\n[<"), std::string::npos);
    // The decimals are left open, so the test pins A4 to 595 by 841 points and a fraction without
    // fixing the rounding.
    EXPECT_TRUE(std::regex_match(objectBody(pdf, 5),
                                 std::regex(R"(<< /Type /Page /Parent 2 0 R /MediaBox \[0 0 595\.\d+ 841\.\d+\] )"
                                            R"(/Resources 3 0 R /Contents 4 0 R >>)")))
        << objectBody(pdf, 5);

    // The information dictionary is the last object.
    const std::smatch last = [&] {
        // The number is read from the trailer because the count of objects before it is not fixed.
        // The match holds iterators into `pdf`, which must stay alive while `last` is used.
        std::smatch m;
        std::regex_search(pdf, m, std::regex(R"(/Root 1 0 R /Info (\d+) 0 R)"));
        return m;
    }();
    ASSERT_FALSE(last.empty());
    const std::string info = objectBody(pdf, std::stoi(last[1]));
    // A full match also proves that no author or subject is written when none is given. The date
    // is the clock's, so only its 14 digits are checked. The encoded strings enter the pattern
    // unescaped, so parentheses in one would be read as a regex group.
    EXPECT_TRUE(std::regex_match(info, std::regex("<< /Title " + pdfTextString("Informe.final") + " /Producer " +
                                                  pdfTextString("Nolvar 2.1.18") + " /Creator " +
                                                  pdfTextString("Nolvar") + R"( /CreationDate \(D:\d{14}\) >>)")))
        << info;

    // A title in the options wins over the one derived from the document's name, which is still
    // set here.
    opts.title = "Título";
    opts.author = "Ana";
    opts.subject = "Prueba";
    const std::string titled = exported(opts);
    EXPECT_NE(titled.find("/Title " + pdfTextString("Título") + " "), std::string::npos);
    EXPECT_NE(titled.find(" /Author " + pdfTextString("Ana") + " /Subject " + pdfTextString("Prueba") + " >>"),
              std::string::npos);
}

TEST_F(PdfExport, SelectionKeepsOrderAndRepeats)
{
    lay(u"uno\fdos\ftres");
    ASSERT_EQ(engine->pageCount(), 3);
    PdfOptions opts = options();
    // The repeated 2 must give a third page object of its own, not a second reference to the
    // first.
    opts.pages = {2, 1, 2};
    const std::string pdf = exported(opts);
    // The match below keeps iterators into this string, so it needs a name; regex_match refuses a
    // temporary.
    const std::string tree = objectBody(pdf, 2);
    std::smatch kids;
    ASSERT_TRUE(std::regex_match(tree, kids, std::regex(R"(<< /Type /Pages /Kids \[(\d+) 0 R (\d+) 0 R (\d+) 0 R \] /Count 3 >>)")))
        << tree;
    // Page 2 then page 1: each page object follows its own content stream.
    EXPECT_EQ(kids[1], "5");
    EXPECT_LT(std::stoi(kids[1]), std::stoi(kids[2]));
    EXPECT_LT(std::stoi(kids[2]), std::stoi(kids[3]));
}

TEST_F(PdfExport, LetterPagesAndLanguageFromTheLocale)
{
    // lay() would lay out at once, and the page size has to be set before that.
    document = io::importPlainText(u"Hello");
    // Page sizes are in twentieths of a point: 12240 / 20 = 612 and 15840 / 20 = 792, the MediaBox
    // expected below.
    document.sections.front().page.w = 12240;
    document.sections.front().page.h = 15840;
    document.locale = "en_US";
    engine = std::make_unique<layout::LayoutEngine>(document, measurer);
    engine->layout();
    const std::string pdf = exported(options());
    EXPECT_NE(objectBody(pdf, 5).find("/MediaBox [0 0 612 792]"), std::string::npos) << objectBody(pdf, 5);
    EXPECT_NE(objectBody(pdf, 1).find("/Lang (enUS)"), std::string::npos);
}

TEST(PdfExportNames, TitleFromName)
{
    // Only a dot in the last path component, and not at its start, begins an extension: ".docx"
    // stays whole, and so does "carpeta.v2/informe", whose dot belongs to the folder. A backslash
    // separates like a slash. Folders are kept in the title.
    const struct {
        const char* name;
        const char* title;
    } cases[] = {
        {"Documento1.docx", "Documento1"}, {"Informe.final.docx", "Informe.final"}, {".docx", ".docx"},
        {"carpeta.v2/informe", "carpeta.v2/informe"}, {"a.b\\c", "a.b\\c"}, {"dir/x.json", "dir/x"},
        {"sin extensión", "sin extensión"}, {"", ""},
    };
    for (const auto& c : cases) {
        model::Document document;
        document.name = c.name;
        EXPECT_EQ(titleFromName(document), c.title) << c.name;
    }
}

TEST(PdfExportNames, LanguageTag)
{
    // Characters outside the tag's alphabet are dropped, not replaced: "es_ES" becomes "esES" and
    // "valència" loses its accented letter. When nothing is left, as with "_ ./()", the tag falls
    // back to "es-ES".
    const struct {
        const char* locale;
        const char* tag;
    } cases[] = {
        {"es-ES", "es-ES"}, {"es_ES", "esES"}, {"", "es-ES"}, {"_ ./()", "es-ES"},
        {"pt-BR (Brasil)", "pt-BRBrasil"}, {"ca-ES-valència", "ca-ES-valncia"},
    };
    for (const auto& c : cases) EXPECT_EQ(pdfLanguageTag(c.locale), c.tag) << c.locale;
}

TEST_F(PdfExport, FailedWritesKeepTheOldFile)
{
    lay(u"Hola");
    // A folder that does not exist.
    const fs::path missing = folder / "missing" / "x.pdf";
    // The missing folder is not created, and the message names the folder rather than the file.
    auto written = writePdfFile(document, *engine, missing, options());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "El directorio de destino no existe: " + (folder / "missing").string());

    // An export that fails leaves an existing file as it was.
    const fs::path existing = folder / "old.pdf";
    test::writeFile(existing, std::string("%PDF-1.4 the old file"));
    PdfOptions opts = options();
    // The document has one page, so the export is refused before there are any bytes to put in
    // place of the old file.
    opts.pages = {9};
    EXPECT_FALSE(writePdfFile(document, *engine, existing, opts).ok());
    EXPECT_EQ(test::readFile(existing), "%PDF-1.4 the old file");

    // A target that cannot be replaced (a folder) is reported and left alone.
    const fs::path blocked = folder / "blocked.pdf";
    fs::create_directory(blocked);
    // The file inside shows whether the folder was emptied or replaced.
    test::writeFile(blocked / "inside", std::string("kept"));
    written = writePdfFile(document, *engine, blocked, options());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Es una carpeta, no un archivo: " + blocked.string());
    EXPECT_EQ(test::readFile(blocked / "inside"), "kept");
    // None of the three failures above may leave a temporary file beside the targets. The iterator
    // does not descend into subfolders.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // A successful write replaces the old file with the export's bytes.
    ASSERT_TRUE(writePdfFile(document, *engine, existing, options()).ok());
    // The old content began with "%PDF-1.4", so the version alone tells the new file from it.
    EXPECT_TRUE(test::readFile(existing).starts_with("%PDF-1.7\n"));
}

} // namespace
} // namespace nolvar::render
