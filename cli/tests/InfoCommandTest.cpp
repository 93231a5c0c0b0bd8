// info --no-layout end to end, on the hermetic test fonts so the font rows do not depend on the
// machine, plus one run on the machine's Debian fonts for the metric-twin row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/RunCli.h"
#include "testing/HermeticFonts.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

// Each run here whose font rows are compared passes this to runCli in its second argument; the
// metric-twin run passes an empty list there, so that it sees the machine's own fonts.
const std::string kHermetic = nolvar::test::hermeticFontEnv();

// Two sections (A4 portrait; a custom landscape page with two columns), a table, an image, a
// footnote of two paragraphs, an endnote, a comment, styles with and without display names, and
// families that are installed, missing, repeated in other spellings and accented.
const char* const kDocument = R"({
  "version": 1, "name": "Informe", "locale": "es-MX",
  "styles": [
    {"id": "Normal", "name": "Normal", "type": "paragraph", "char": {"font": "Aptos", "size": 11}},
    {"id": "Heading1", "name": "Título 1", "type": "paragraph", "basedOn": "Normal", "char": {"font": "Nolvar Test Sans"}},
    {"id": "Plain", "name": "", "type": "paragraph", "basedOn": "Normal"}
  ],
  "sections": [
    {"id": "sec1", "page": {"w": 11906, "h": 16838, "margins": {"top": 1440, "right": 1440, "bottom": 1440, "left": 1440}}},
    {"id": "sec2", "page": {"w": 15000, "h": 10000, "margins": {"top": 720, "right": 1134, "bottom": 567, "left": 1}, "columns": {"count": 2, "spacing": 708}}}
  ],
  "body": [
    {"t": "p", "id": "b1", "sec": "sec1", "style": "Heading1", "runs": [{"t": "text", "text": "Título"}]},
    {"t": "p", "id": "b2", "sec": "sec1", "runs": [
      {"t": "text", "text": "Hola ", "char": {"font": "Calibri"}},
      {"t": "text", "text": "mundo", "char": {"font": " calibri"}},
      {"t": "image", "rid": "img1.png", "w": 100, "h": 100},
      {"t": "text", "text": " con eñe", "char": {"font": "Ñandú Sans"}}]},
    {"t": "table", "id": "t1", "sec": "sec2", "cols": [1000], "rows": []},
    {"t": "p", "id": "b3", "sec": "sec2", "style": "Plain", "runs": [{"t": "text", "text": "uno"}]},
    {"t": "p", "id": "b4", "sec": "sec2", "style": "Missing", "runs": []},
    {"t": "p", "id": "n1a", "sec": "sec2", "fn": {"id": "n1"}, "runs": [{"t": "text", "text": "nota"}]},
    {"t": "p", "id": "n1b", "sec": "sec2", "fn": {"id": "n1"}, "runs": [{"t": "text", "text": "sigue"}]},
    {"t": "p", "id": "n2", "sec": "sec2", "fn": {"id": "n2", "kind": "endnote"}, "runs": []}
  ],
  "comments": [{"id": "c1", "author": "Ana", "text": "Revisar", "blockId": "b2", "start": 0, "end": 4}]
})";

// Compares the whole report, so a change in wording, order or column padding fails here. Text in
// notes counts: 1 word in b1, 4 in b2, 1 in b3 and 2 in the footnote make 8, while the comment's
// "Revisar" adds nothing. The letters are 6 + 15 + 3 + 9 = 33, and the three spaces in b2 make 36.
// The seven paragraphs include the empty ones and those of the notes, but not the table.
TEST(InfoRun, NoLayoutText)
{
    ScratchFolder dir;
    writeFile(dir.file("doc.json"), kDocument);
    // The folder is the run's working directory and the file is named relative to it, so the
    // report's first line shows no scratch path.
    const RunResult r = runCli({"info", "doc.json", "--no-layout"}, {kHermetic}, dir.path());
    // Page sizes are in twentieths of a point, 1440 to the inch: 15000 / 1440 * 25.4 = 264.58,
    // printed as 264.6, and a margin of 1 rounds to 0. Trailing zeros are dropped, so 1134 prints
    // as 20. " calibri" folds into the "Calibri" row, n1a and n1b share a note id and count as one
    // footnote, and b2, which names no style, counts as Normal. The font column is padded by
    // characters, not bytes, or the accented row would be out of line.
    EXPECT_EQ(r.out,
              "file:        doc.json\n"
              "format:      Nolvar web document (.json)\n"
              "name:        Informe\n"
              "language:    es-MX\n"
              "sections:    2\n"
              "  sec1: A4 portrait, 210 x 297 mm, margins 25.4/25.4/25.4/25.4 mm (top/right/bottom/left), 1 column\n"
              "  sec2: custom landscape, 264.6 x 176.4 mm, margins 12.7/20/10/0 mm (top/right/bottom/left), 2 columns\n"
              "paragraphs:  7\n"
              "words:       8\n"
              "characters:  33 (36 with spaces)\n"
              "tables:      1\n"
              "images:      1\n"
              "notes:       1 footnote(s), 1 endnote(s)\n"
              "comments:    1\n"
              "styles used: Heading1 (Título 1), Normal, Plain, Missing\n"
              "fonts:       4 families, 3 substituted\n"
              "  Nolvar Test Sans  installed\n"
              "  Aptos             missing, drawn with DejaVu Sans (no metric twin: line breaks may differ from Word)\n"
              "  Calibri           missing, drawn with DejaVu Sans (no metric twin: line breaks may differ from Word)\n"
              "  Ñandú Sans        missing, drawn with DejaVu Sans (no metric twin: line breaks may differ from Word)\n"
              "pages:       unknown (--no-layout)\n"
              "warnings:    0\n");
    EXPECT_EQ(r.code, 0);
}

// Same document and facts as the text report, with the differences pinned: pages is null rather
// than a phrase, warnings is a list, and a missing family has the status "fallback".
TEST(InfoRun, NoLayoutJson)
{
    ScratchFolder dir;
    writeFile(dir.file("doc.json"), kDocument);
    // The flag stands before the file name here and after it in the test of many families, so both
    // orders are covered.
    const RunResult r = runCli({"info", "--json", "doc.json", "--no-layout"}, {kHermetic}, dir.path());
    // A declared style with an empty name keeps it empty, as Plain does, while the undeclared
    // Missing gets its id as its name. The text report shows the bare id for both.
    EXPECT_EQ(r.out, R"({
  "file": "doc.json",
  "format": "json",
  "name": "Informe",
  "locale": "es-MX",
  "sections": [
    {
      "id": "sec1",
      "paper": "A4",
      "orientation": "portrait",
      "widthMm": 210,
      "heightMm": 297,
      "marginsMm": {
        "top": 25.4,
        "right": 25.4,
        "bottom": 25.4,
        "left": 25.4
      },
      "columns": 1
    },
    {
      "id": "sec2",
      "paper": "custom",
      "orientation": "landscape",
      "widthMm": 264.6,
      "heightMm": 176.4,
      "marginsMm": {
        "top": 12.7,
        "right": 20,
        "bottom": 10,
        "left": 0
      },
      "columns": 2
    }
  ],
  "paragraphs": 7,
  "words": 8,
  "characters": 33,
  "charactersWithSpaces": 36,
  "tables": 1,
  "images": 1,
  "footnotes": 1,
  "endnotes": 1,
  "comments": 1,
  "stylesUsed": [
    {
      "id": "Heading1",
      "name": "Título 1"
    },
    {
      "id": "Normal",
      "name": "Normal"
    },
    {
      "id": "Plain",
      "name": ""
    },
    {
      "id": "Missing",
      "name": "Missing"
    }
  ],
  "fonts": [
    {
      "requested": "Nolvar Test Sans",
      "used": "Nolvar Test Sans",
      "status": "installed"
    },
    {
      "requested": "Aptos",
      "used": "DejaVu Sans",
      "status": "fallback"
    },
    {
      "requested": "Calibri",
      "used": "DejaVu Sans",
      "status": "fallback"
    },
    {
      "requested": "Ñandú Sans",
      "used": "DejaVu Sans",
      "status": "fallback"
    }
  ],
  "pages": null,
  "warnings": [],
  "fontsOmitted": 0,
  "missingLetters": []
}
)");
    EXPECT_EQ(r.code, 0);
}

// At most 200 families are checked, and the rest are only counted. The 230 runs name one family
// each, yet 200 + 31 = 231: the tool also counts one family that no run names.
TEST(InfoRun, FamiliesBeyondTheLimitAreCountedLast)
{
    std::string runs;
    for (int i = 0; i < 230; ++i) {
        if (i) runs += ",";
        // The raw strings close around the number, so i = 0 gives a run whose font is "Familia 0".
        // Each family differs from the others, so none fold together.
        runs += R"({"t": "text", "text": "x", "char": {"font": "Familia )" + std::to_string(i) + R"("}})";
    }
    ScratchFolder dir;
    writeFile(dir.file("many.json"), R"({"version": 1, "body": [{"t": "p", "id": "b1", "runs": [)" + runs + "]}]}");

    const RunResult text = runCli({"info", "many.json", "--no-layout"}, {kHermetic}, dir.path());
    // The heading counts the checked families only, not the 231 found.
    EXPECT_NE(text.out.find("fonts:       200 families, 200 substituted\n"), std::string::npos);
    // Matching on into "pages:" proves that the omission line ends the font rows.
    EXPECT_NE(text.out.find("  ... and 31 more families not checked\npages:"), std::string::npos);

    const RunResult json = runCli({"info", "many.json", "--no-layout", "--json"}, {kHermetic}, dir.path());
    // Leaving families out raises no warning; it shows only in fontsOmitted.
    EXPECT_NE(json.out.find("  \"warnings\": [],\n  \"fontsOmitted\": 31,\n  \"missingLetters\": []\n}\n"), std::string::npos);
}

// Needs Carlito installed on the machine and fails without it.
TEST(InfoRun, MetricTwinOnDebianFonts)
{
    ScratchFolder dir;
    writeFile(dir.file("doc.json"), kDocument);
    const RunResult r = runCli({"info", "doc.json", "--no-layout"}, {}, dir.path());
    // Only this row is compared, since the others vary with the installed fonts. Its padding comes
    // from the longest family in the document, "Nolvar Test Sans": 16 characters and two spaces.
    EXPECT_NE(r.out.find("  Calibri           missing, drawn with Carlito (metric twin)\n"), std::string::npos) << r.out;
}

TEST(InfoRun, Errors)
{
    ScratchFolder dir;
    writeFile(dir.file("doc.json"), kDocument);
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int code;
    };
    // Neither file is ever created. The HTML name is still refused for its format, not reported as
    // missing, so that check comes before the file is looked for.
    const std::vector<Case> cases = {
        {{"info", "page.html", "--no-layout"}, "error: cannot read HTML files: 'page.html'\n", 1},
        {{"info", "missing.nolvar", "--no-layout"}, "error: missing.nolvar: Archivo no encontrado: missing.nolvar\n", 1},
    };
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args, {kHermetic}, dir.path());
        // Whatever the run prints before "error:" is ignored; from there to the end the text must
        // match exactly.
        EXPECT_EQ(r.err.substr(r.err.find("error:")), c.err);
        EXPECT_EQ(r.code, c.code);
    }
    // A command line without a file is a usage error with code 2, distinct from the 1 of a file
    // that cannot be read.
    const RunResult usage = runCli({"info", "--no-layout"}, {kHermetic}, dir.path());
    EXPECT_EQ(usage.code, 2);
}

} // namespace
