/*
 * Turns an output path and an optional format word into a format and a final path, and checks both
 * results and messages through tables of literal cases. The first two tests cover the lookups
 * alone: path to format, format to name and extension, and word to format. The next two cover the
 * resolver that joins them, which either yields a path with its format or an error sentence. The
 * last covers the matching check on input paths. The paths are literals and no file is created, so
 * the answers come from the spelling, apart from the folder messages of the resolver.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/OutputFormat.h"
#include "cli/OutputTarget.h"

using namespace nolvar::cli;

namespace {

// The format comes from what follows the last dot of the last path component, whatever its letter
// case; both slashes separate components, so the dot in "dir.pdf\\out" belongs to the folder.
TEST(OutputFormatFromPath, Table)
{
    // A name whose one dot comes first has no extension, so ".nolvar" is Unknown, while "..txt" is
    // a name "." followed by ".txt" and is Text. A colon after a single letter is a drive, as in
    // "C:report.pdf"; after a longer name it ends the part that counts, so "file.txt:stream" is
    // Text but "file:x.txt" is judged as "file" and is Unknown.
    const std::vector<std::pair<std::string, OutputFormat>> cases = {
        {"report.pdf", OutputFormat::Pdf},
        {"report.PDF", OutputFormat::Pdf},
        {"a.NOLVAR", OutputFormat::Native},
        {"a.Docx", OutputFormat::Docx},
        {"page.HTM", OutputFormat::Html},
        {"page.html", OutputFormat::Html},
        {"notes.txt", OutputFormat::Text},
        {"shot.png", OutputFormat::Png},
        {"data.json", OutputFormat::Json},
        {"a.text", OutputFormat::Unknown},
        {"a.jpeg", OutputFormat::Unknown},
        {"archive.tar.gz", OutputFormat::Unknown},
        {"notes.", OutputFormat::Unknown},
        {".nolvar", OutputFormat::Unknown},
        {"..", OutputFormat::Unknown},
        {".", OutputFormat::Unknown},
        {"..txt", OutputFormat::Text},
        {"dir.pdf/out", OutputFormat::Unknown},
        {"dir.pdf\\out", OutputFormat::Unknown},
        {"dir\\out.txt", OutputFormat::Text},
        {"a/b/c.json", OutputFormat::Json},
        {"file.txt:stream", OutputFormat::Text},
        {"file:x.txt", OutputFormat::Unknown},
        {"C:report.pdf", OutputFormat::Pdf},
        {"//server.pdf", OutputFormat::Unknown},
        {"\\\\server\\share\\x.docx", OutputFormat::Docx},
        {"", OutputFormat::Unknown},
        {"dir/", OutputFormat::Unknown},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(outputFormatFromPath(path), expected) << path;
}

TEST(OutputFormatTable, NamesExtensionsWords)
{
    EXPECT_EQ(outputFormatName(OutputFormat::Native), "Nolvar document");
    EXPECT_EQ(outputFormatName(OutputFormat::Json), "Nolvar web JSON");
    EXPECT_EQ(outputFormatName(OutputFormat::Docx), "Word document");
    EXPECT_EQ(outputFormatName(OutputFormat::Text), "plain text");
    EXPECT_EQ(outputFormatName(OutputFormat::Unknown), "unknown");
    // A number outside the enumeration must still get a name, not read past a table or return
    // nothing.
    EXPECT_EQ(outputFormatName(static_cast<OutputFormat>(42)), "unknown");
    EXPECT_EQ(outputFormatExtension(OutputFormat::Unknown), "");
    EXPECT_EQ(outputFormatExtension(OutputFormat::Png), ".png");
    // Format words ignore letter case but are otherwise matched whole: "htm" works as a path
    // extension yet not as a word, and "nolvar " fails because the trailing space is not trimmed.
    EXPECT_EQ(parseFormatName("PDF"), OutputFormat::Pdf);
    for (const char* word : {"htm", "text", "word", "", "nolvar "})
        EXPECT_EQ(parseFormatName(word), OutputFormat::Unknown) << word;
}

// One row of the resolver's table. A row with an error expects a refusal, and its finalPath and
// expected are then never compared.
struct TargetCase {
    std::string path;
    // Without a value, no --format was given; an empty string is a --format given with nothing in
    // it, which is refused even when the path has a good extension, as for "out.pdf".
    std::optional<std::string> format;
    std::string error;          // empty on success
    std::string finalPath;      // on success
    OutputFormat expected = OutputFormat::Unknown;
};

TEST(ResolveOutputTarget, Table)
{
    // A format word adds its extension only to a path that has none: "my.dir/out" with "TXT"
    // becomes "my.dir/out.txt". An extension already there is kept as typed if it means the same
    // format ("page.htm" with "html") and refused if it does not. The final dot of "notes." counts
    // as a mismatch, so it never becomes "notes..txt". Messages quote the word as typed, "PDF" and
    // not "pdf".
    const std::vector<TargetCase> cases = {
        {"report", "pdf", "", "report.pdf", OutputFormat::Pdf},
        {"report.PDF", std::nullopt, "", "report.PDF", OutputFormat::Pdf},
        {"report.PDF", "png", "the extension of 'report.PDF' does not match --format png", "", OutputFormat::Unknown},
        {"page.htm", "html", "", "page.htm", OutputFormat::Html},
        {"notes.", "txt", "the extension of 'notes.' does not match --format txt", "", OutputFormat::Unknown},
        {"notes.", std::nullopt, "cannot tell the format of 'notes.' from its extension; use --format", "", OutputFormat::Unknown},
        {"archive.tar.gz", std::nullopt, "cannot tell the format of 'archive.tar.gz' from its extension; use --format", "", OutputFormat::Unknown},
        {"report.foo", "docx", "the extension of 'report.foo' does not match --format docx", "", OutputFormat::Unknown},
        {".nolvar", std::nullopt, "cannot tell the format of '.nolvar' from its extension; use --format", "", OutputFormat::Unknown},
        {".nolvar", "nolvar", "", ".nolvar.nolvar", OutputFormat::Native},
        {"my.dir/out", "TXT", "", "my.dir/out.txt", OutputFormat::Text},
        {"out.docx", "PDF", "the extension of 'out.docx' does not match --format PDF", "", OutputFormat::Unknown},
        {"out", "htm", "--format must be one of nolvar, json, docx, txt, html, pdf, png (got 'htm')", "", OutputFormat::Unknown},
        {"out.pdf", "", "--format must be one of nolvar, json, docx, txt, html, pdf, png (got '')", "", OutputFormat::Unknown},
        {"out.json", "Json", "", "out.json", OutputFormat::Json},
        {"caf\xe9.txt", std::nullopt, "", "caf\xe9.txt", OutputFormat::Text},
        // A path that can only name a folder would become a hidden file with the extension added.
        // A missing one is named as missing.
        {"no-such-dir/", "pdf", "no-such-dir/: No existe la carpeta: no-such-dir/", "", OutputFormat::Unknown},
        {"no-such-dir\\", std::nullopt, "no-such-dir\\: No existe la carpeta: no-such-dir\\", "",
         OutputFormat::Unknown},
        {"a/..", "txt", "a/..: No existe la carpeta: a/..", "", OutputFormat::Unknown},
        {"/", "txt", "/: Es una carpeta, no un archivo: /", "", OutputFormat::Unknown},
        {".", std::nullopt, ".: Es una carpeta, no un archivo: .", "", OutputFormat::Unknown},
        {"..txt", std::nullopt, "", "..txt", OutputFormat::Text},
    };
    for (const TargetCase& c : cases) {
        const auto result = resolveOutputTarget(c.path, c.format);
        if (!c.error.empty()) {
            // The assertion comes before error() is read, and it ends the whole test, so the rows
            // after a failing one are not tried.
            ASSERT_FALSE(result.ok()) << c.path;
            EXPECT_EQ(result.error(), c.error);
            continue;
        }
        ASSERT_TRUE(result.ok()) << c.path << ": " << result.error();
        EXPECT_EQ(result.value().format, c.expected) << c.path;
        // The native form is compared because it holds the path's bytes unconverted, which matters
        // for the row with the byte E9.
        EXPECT_EQ(result.value().path.native(), c.finalPath);
    }
}

TEST(ResolveOutputTarget, InvalidBytesStayInThePathButNotInMessages)
{
    // E9 alone is not valid UTF-8. The path keeps the byte so that the file gets the name that was
    // asked for, while utf8Path and the messages carry EF BF BD, the replacement character U+FFFD,
    // in its place.
    const auto ok = resolveOutputTarget("caf\xe9", std::string("txt"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value().path.native(), "caf\xe9.txt");
    EXPECT_EQ(ok.value().utf8Path, "caf\xEF\xBF\xBD.txt");
    const auto bad = resolveOutputTarget("caf\xe9", std::nullopt);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "cannot tell the format of 'caf\xEF\xBF\xBD' from its extension; use --format");
    // The hex escape ends at the "x", which is not a hex digit; a letter from a to f there would
    // be taken into the escape. The bad byte is replaced in the quoted format word too.
    const auto badFormat = resolveOutputTarget("x.txt", std::string("t\xffxt"));
    ASSERT_FALSE(badFormat.ok());
    EXPECT_EQ(badFormat.error(), "--format must be one of nolvar, json, docx, txt, html, pdf, png (got 't\xEF\xBF\xBDxt')");
}

TEST(CheckReadable, Table)
{
    // An empty string means the path may be read. Only known formats that cannot be input are
    // refused here; an unknown or missing extension passes, and the ".pdf" of a folder does not
    // count.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"slides.pdf", "cannot read PDF files: 'slides.pdf'"},
        {"page.HTM", "cannot read HTML files: 'page.HTM'"},
        {"shot.png", "cannot read PNG files: 'shot.png'"},
        {"data.bin", ""},
        {"noext", ""},
        {"doc.docx", ""},
        {"a.txt", ""},
        {"x.pdf/inner.txt", ""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(checkReadable(path), expected) << path;
}

} // namespace
