// Small files that used to take gigabytes or minutes, files outside the media folder, saves
// that lost the old file and modes lost on replace, tried from outside as an attacker would:
// each case is generated here, run through the built binary in a child process, and held to
// 30 s of CPU and 1 GiB of peak memory, both read with wait4.
#include "model/Inline.h"
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace nolvar::test {
namespace {

// Header of an 8 by 8 GIF followed by zeros, with no picture data: gifWithTail(32) is 13 header
// bytes and 19 zeros. The explicit length 13 is needed because the literal holds NULs, and without
// it the string would stop after 7 bytes. A size below 13 would cut the header.
std::string gifWithTail(std::size_t size) {
    std::string gif("GIF89a\x08\x00\x08\x00\x00\x00\x00", 13);
    gif.resize(size, '\0');
    return gif;
}

// Gives the inside of a JSON "runs" array without its brackets, so callers add them. The comma
// goes before every run but the first, and a count of 0 gives an empty string. rid is inserted
// unescaped, so it must hold no quote or backslash.
std::string imageRuns(int count, const char* rid) {
    std::string runs;
    for (int i = 0; i < count; ++i)
        runs += std::string(i ? "," : "") + R"({"t": "image", "rid": ")" + rid + R"(", "w": 1440, "h": 1440})";
    return runs;
}

// Builds the smallest package with one media file. The mimetype entry goes in first, with level 0,
// and the media with level 9, so megabytes of zeros or repeated tags make a small file on disk.
std::string packageOf(const std::string& json, const std::string& mediaName, const std::string& media) {
    ZipBuilder zip;
    zip.text("mimetype", "application/x-nolvar", 0);
    zip.text("document.json", json);
    zip.text(mediaName, media, 9);
    return zip.finishText();
}

TEST(HostileInput, SmallFilesThatMadeRecordPerByteAreRefusedQuickly) {
    ScratchFolder folder;
    const std::string tooLarge = "El documento es demasiado grande para abrirlo";
    // One record per byte means 5,242,880 runs for the tabs and 4,194,304 paragraphs for the line
    // feeds, from files of a few megabytes.
    const std::pair<const char*, std::string> cases[] = {
        {"tabs.txt", std::string(5 * 1024 * 1024, '\t')},
        {"lines.txt", std::string(4 * 1024 * 1024, '\n')}, // a paragraph per line
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        writeFile(folder / name, text);
        // --no-layout keeps the cost to reading the file, so the refusal has to come from the
        // opening itself and not from a later step.
        const Measured run = runMeasured(folder.path(), {"stats", name, "--no-layout"});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(tooLarge), std::string::npos) << run.err;
        expectWithinBounds(run);
    }
}

// A line of tabs whose runs the record estimate lets in: each tab is a run of one paragraph,
// and a run list grown by doubling held up to three times the estimate (1.6 GB for 2.4 MB).
TEST(HostileInput, ALineOfTabsTheEstimateLetsInStaysWithinItsBound) {
    // The counterpart of the refusal above: this file lies under the limit, so it must open, and
    // still keep within the memory bound while its run list grows.
    ScratchFolder folder;
    // The number of tabs follows the size of the record, so the runs take 0.85 GiB even if Inline
    // changes. At 400 bytes a record, for example, that would be about 2.28 million tabs. Some
    // 0.15 GiB of the 1 GiB bound is left for all the rest.
    const auto tabs = static_cast<std::size_t>(0.85 * 1024 * 1024 * 1024 / sizeof(nolvar::model::Inline));
    writeFile(folder / "tabs.txt", std::string(tabs, '\t'));
    const Measured run = runMeasured(folder.path(), {"stats", "tabs.txt", "--no-layout"});
    EXPECT_EQ(run.code, 0) << run.err;
    expectWithinBounds(run);
}

// 5 MB of words on one line cost what the same words on 10,000 lines cost: a paragraph's items
// take memory of the order of its text.
TEST(HostileInput, OneLongLineLaysOutLikeTheSameWordsInLines) {
    ScratchFolder folder;
    const char* const words[] = {"el", "de", "que", "para", "como", "durante", "también", "sobre"};
    std::string line;
    // Room for the whole line at once: the loop ends just past 5,000,000 bytes, well under the
    // 5,242,896 reserved.
    line.reserve(5u * 1024 * 1024 + 16);
    for (std::size_t i = 0; line.size() < 5u * 1000 * 1000; ++i) {
        // Mixes short and long words in a fixed order, so each run of the test gets the same text.
        // The indexes start 0, 7, 6, 6, 5 and the pattern repeats every 12 words.
        line += words[(i * 7 + i / 3) % 8];
        line += ' ';
    }
    std::string lines = line;
    // About 500 bytes a line: 5,000,000 / 10,000.
    const std::size_t step = lines.size() / 10000;
    // Each break replaces the first space at or after the step, so no word is cut and both files
    // keep the same words and the same byte count. With a step of 500 and a space at 503, the next
    // search starts at 1003; lines are thus never shorter than the step, and there are slightly
    // fewer than 10,000 of them.
    for (std::size_t at = step; at < lines.size(); at += step) {
        const std::size_t space = lines.find(' ', at);
        if (space == std::string::npos) break;
        lines[space] = '\n';
        at = space;
    }
    writeFile(folder / "one.txt", line + "\n");
    writeFile(folder / "lines.txt", lines + "\n");
    // Layout is left on, since its cost is what is compared. The split file is the yardstick,
    // which is why its failure stops the test below: its time would mean nothing.
    const Measured split = runMeasured(folder.path(), {"stats", "lines.txt"});
    const Measured one = runMeasured(folder.path(), {"stats", "one.txt"});
    ASSERT_EQ(split.code, 0) << split.err;
    EXPECT_EQ(one.code, 0) << one.err;
    // The limit scales with the machine: if the split file takes 2 s, the single line may take 7
    // s.
    expectWithinBounds(one);
    // A second of slack for a busy machine; before, it took about ten times as long.
    EXPECT_LE(one.seconds, 3.0 * split.seconds + 1.0);
}

// Layouts that grew faster than their output: a page smaller than its margins (one character
// a line and a line a page), and 99,000 sections of one paragraph each (every block and page
// used to look its section up among all of them).
TEST(HostileInput, TinyPagesAndManySectionsLayOutInBoundedWork) {
    ScratchFolder folder;
    // Side margins of 2000 each on a page 100 wide leave 100 - 4000 = -3900 for the text, and the
    // same holds for the height. At one letter a line and one line a page, the 550,000 letters
    // become as many pages.
    writeFile(folder / "small.json",
              R"({"version": 1, "sections": [{"id": "s1", "page": {"w": 100, "h": 100, "margins": )"
              R"({"top": 2000, "right": 2000, "bottom": 2000, "left": 2000}}}], "body": [{"t": "p", "id": "b1", )"
              R"("runs": [{"t": "text", "text": ")" + std::string(550000, 'a') + R"("}]}]})");
    std::string sections;
    std::string body;
    // Paragraph bN names section sN, so each lookup is for a different section. Scanning the list
    // for every paragraph would take about 99,000 x 99,000 / 2, or 4.9 billion steps, before the
    // pages are even counted.
    for (int i = 0; i < 99000; ++i) {
        const std::string id = std::to_string(i);
        sections += std::string(i ? "," : "") + R"({"id": "s)" + id + R"(", "start": "nextPage"})";
        body += std::string(i ? "," : "") + R"({"t": "p", "id": "b)" + id + R"(", "sec": "s)" + id +
                R"(", "runs": [{"t": "text", "text": "x"}]})";
    }
    writeFile(folder / "sections.json", R"({"version": 1, "sections": [)" + sections + R"(], "body": [)" + body + "]}");
    for (const char* file : {"small.json", "sections.json"}) {
        // info is run without --no-layout, so the pages really are laid out.
        const Measured run = runMeasured(folder.path(), {"info", file});
        EXPECT_EQ(run.code, 0) << file << run.err;
        expectWithinBounds(run);
    }
}

// A document.json of about 46 MB whose values are as small as JSON allows; packed, each is a
// few tens of kilobytes.
std::string tinyValues(const std::string& head, const std::string& value, const std::string& tail) {
    std::string json = head;
    // Reserving once keeps the test program from copying a string of this size again and again as
    // it grows.
    json.reserve(46u * 1024 * 1024 + head.size() + tail.size());
    // With "{}" and its comma each value takes 3 bytes, which makes about 16 million values; with
    // "0" it takes 2, which makes about 24 million.
    while (json.size() < 46u * 1024 * 1024) {
        json += value;
        json += ',';
    }
    // The last value goes in without a comma, so the text stays valid JSON and cannot be refused
    // for its syntax instead of its size.
    json += value;
    return json + tail;
}

TEST(HostileInput, DocumentJsonOfTinyValuesIsRefusedWhileItIsRead) {
    ScratchFolder folder;
    const std::string tooLarge = "El documento es demasiado grande para abrirlo";
    // The same flood in four places: as blocks of the body, as runs of one paragraph, and under a
    // key "x" in a paragraph and at the top level. The limit must count values wherever they
    // stand, not just those that become blocks or runs.
    const std::pair<const char*, std::string> cases[] = {
        {"blocks.nolvar", tinyValues(R"({"version": 1, "body": [)", "{}", "]}")},
        {"runs.nolvar", tinyValues(R"({"version": 1, "body": [{"t": "p", "runs": [)", "{}", "]}]}")},
        {"kept.nolvar", tinyValues(R"({"version": 1, "body": [{"t": "p", "x": [)", "0", "]}]}")},
        {"top.nolvar", tinyValues(R"({"version": 1, "x": [)", "[]", "]}")},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        ZipBuilder zip;
        zip.text("mimetype", "application/x-nolvar", 0);
        zip.text("document.json", json, 9);
        writeFile(folder / name, zip.finishText());
        const Measured run = runMeasured(folder.path(), {"convert", name, "out.html"});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(tooLarge), std::string::npos) << run.err;
        // The refusal must come before any output is created, so no empty or partial page is left
        // behind.
        EXPECT_FALSE(std::filesystem::exists(folder / "out.html"));
        expectWithinBounds(run);
    }
}

// Guards the limit from the other side: bytes alone must not trigger it. The JSON here is not much
// smaller than the refused ones, but its size comes from ordinary paragraphs instead of millions
// of tiny values.
TEST(HostileInput, OrdinaryLargeDocumentJsonStillOpens) {
    ScratchFolder folder;
    std::string json = R"({"version": 1, "body": [)";
    // A paragraph takes roughly 240 bytes, so 35 MiB holds about 150,000 of them, with two runs
    // each.
    for (int i = 0; json.size() < 35u * 1024 * 1024; ++i) {
        if (i) json += ",\n";
        json += R"(  {"t": "p", "id": "b)" + std::to_string(i) + R"(", "sec": "sec1", "style": "Normal", )"
                R"("para": {"align": "justify", "after": 120}, "runs": [{"t": "text", "text": "el informe )"
                R"(contiene una tabla"}, {"t": "text", "text": " y una canción", "char": {"bold": true}}]})";
    }
    json += "]}";
    ZipBuilder zip;
    zip.text("mimetype", "application/x-nolvar", 0);
    zip.text("document.json", json);
    writeFile(folder / "big.nolvar", zip.finishText());
    const Measured run = runMeasured(folder.path(), {"stats", "big.nolvar", "--no-layout"});
    EXPECT_EQ(run.code, 0) << run.err;
    expectWithinBounds(run);
}

TEST(HostileInput, PackageOfManyEntriesAndMissingMediaKeysOpensInLinearTime) {
    ScratchFolder folder;
    std::string listed = R"({"version": 1, "media": {)";
    // The keys name files media/k0.gif onwards while the package holds media/p0.gif onwards, so
    // not one of them is found. Searching 65,000 entries for each of 200,000 keys would take 13
    // billion comparisons.
    for (int i = 0; i < 200000; ++i)
        listed += (i ? "," : "") + ("\"k" + std::to_string(i) + R"(": {"file": "media/k)") + std::to_string(i) +
                  R"(.gif", "mime": "image/gif"})";
    listed += "}}";
    const std::string gif = gifWithTail(32);
    // Both rounds carry the same 65,000 pictures; only the media table changes. In the second
    // there is none, so each picture is in the package without being listed.
    for (const bool withKeys : {true, false}) {
        SCOPED_TRACE(withKeys ? "200,000 missing keys" : "65,000 unlisted pictures");
        ZipBuilder zip;
        zip.text("mimetype", "application/x-nolvar", 0);
        zip.text("document.json", withKeys ? listed : std::string(R"({"version": 1})"));
        // With mimetype and document.json this makes 65,002 entries, below the 65,535 that the
        // plain zip entry count can hold.
        for (int i = 0; i < 65000; ++i) zip.text("media/p" + std::to_string(i) + ".gif", gif, 0);
        writeFile(folder / "many.nolvar", zip.finishText());
        const Measured run = runMeasured(folder.path(), {"stats", "many.nolvar", "--no-layout"});
        // Listed pictures that are absent do not stop the document from opening.
        EXPECT_EQ(run.code, 0) << run.err;
        expectWithinBounds(run);
    }
}

TEST(HostileInput, OnePictureCitedByManyRunsFailsTheHtmlPageBeforeWritingIt) {
    ScratchFolder folder;
    // The package holds the picture once, but a page with a copy for each run would need 100 x 8
    // MiB = 800 MiB before any encoding. The size has to be worked out from the citations, not
    // from the package.
    const std::string json = R"({"version": 1, "media": {"p": {"file": "media/p.gif", "mime": "image/gif"}},
        "body": [{"t": "p", "id": "b1", "runs": [)" + imageRuns(100, "p") + "]}]}";
    writeFile(folder / "pic.nolvar", packageOf(json, "media/p.gif", gifWithTail(8 * 1024 * 1024)));
    const Measured run = runMeasured(folder.path(), {"convert", "pic.nolvar", "out.html"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("La página web sería demasiado grande"), std::string::npos) << run.err;
    // Shows that the size was judged before writing: a page given up halfway would leave this
    // file.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.html"));
    expectWithinBounds(run);
}

TEST(HostileInput, LargeSvgIsSniffedFromItsRootOnly) {
    ScratchFolder folder;
    // The size is on the root tag, so nothing after it is needed to know the picture's dimensions.
    // The filler is 14 bytes with two elements, which gives about 9.4 million elements for a
    // reader that parses them all.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
    while (svg.size() < 63u * 1024 * 1024) svg += "<g><g></g></g>";
    svg += "</svg>";
    // The document neither lists nor cites the picture, so this round measures only what opening
    // the package costs.
    writeFile(folder / "svg.nolvar", packageOf(R"({"version": 1})", "media/big.svg", svg));
    const Measured opened = runMeasured(folder.path(), {"stats", "svg.nolvar", "--no-layout"});
    EXPECT_EQ(opened.code, 0) << opened.err;
    expectWithinBounds(opened);

    // With no media table, the runs name the picture by its file name. 2000 copies of 63 MiB would
    // be about 123 GiB, so the conversion must fail, and do so without preparing the copies first.
    const std::string json = R"({"version": 1, "body": [{"t": "p", "id": "b1", "runs": [)" +
                             imageRuns(2000, "big.svg") + "]}]}";
    writeFile(folder / "cited.nolvar", packageOf(json, "media/big.svg", svg));
    const Measured cited = runMeasured(folder.path(), {"convert", "cited.nolvar", "out.html"});
    EXPECT_EQ(cited.code, 1) << cited.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.html"));
    expectWithinBounds(cited);
}

TEST(HostileInput, PageBorderOfInfiniteWidthIsDrawnOnePixelWide) {
    // 1e999 reads as infinity: the border takes its default width instead of a rectangle
    // without end, and a dotted one is dashed along the page's sides only.
    ScratchFolder folder;
    writeFile(folder / "border.json", R"({"version": 1, "pageBorder": {"style": "dotted", "width": 1e999},
        "body": [{"t": "p", "id": "b1", "runs": [{"t": "text", "text": "hola"}]}]})");
    // The picture and the PDF are both tried, since a border without end has to be avoided in each
    // output.
    for (const char* target : {"out.png", "out.pdf"}) {
        SCOPED_TRACE(target);
        const Measured run = runMeasured(folder.path(), {"convert", "border.json", target});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(folder / target));
        expectWithinBounds(run);
    }
}

TEST(HostileInput, LinkInTheMediaFolderDoesNotCarryAPrivateFileIntoThePackage) {
    // python3 lists the entries of the package below, so the check does not depend on the
    // program's own zip reader.
    if (!haveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "private");
    std::filesystem::create_directories(folder / "web" / "media");
    // A file with a GIF header, so that it is its place outside the media folder that keeps it
    // out, not its content.
    writeFile(folder / "private" / "secret.gif", gifWithTail(64));
    std::filesystem::create_symlink(folder / "private" / "secret.gif", folder / "web" / "media" / "s.gif");
    // The document lies in web, so its media folder is web/media. The path it gives, media/s.gif,
    // looks ordinary; only following the link leads out to the private folder.
    writeFile(folder / "web" / "doc.json", R"({"version": 1, "media": {"s": {"file": "media/s.gif"}},
        "body": [{"t": "p", "id": "b1", "runs": [{"t": "image", "rid": "s"}]}]})");
    const Measured run = runMeasured(folder.path(), {"convert", "web/doc.json", "out.nolvar"});
    // The picture is left out and the rest is still converted; the link is not a reason to fail.
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string names = commandOutput(
        "python3 -c 'import sys, zipfile; print(sorted(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
        shellQuote(folder / "out.nolvar"));
    // Comparing the full sorted list also catches the picture stored under another name, and does
    // not depend on the order of the entries.
    EXPECT_EQ(names, "['document.json', 'mimetype']\n");
}

TEST(HostileInput, FailedWebJsonSaveKeepsTheOldJsonAndReplacedFilesKeepTheirMode) {
    ScratchFolder folder;
    const std::string json = R"({"version": 1, "media": {"p": {"file": "media/p.gif", "mime": "image/gif"}},
        "body": [{"t": "p", "id": "b1", "runs": [)" + imageRuns(1, "p") + "]}]}";
    writeFile(folder / "pic.nolvar", packageOf(json, "media/p.gif", gifWithTail(64)));
    const std::string old = "{\"version\": 1, \"name\": \"old\"}";
    // Differs from what the conversion would write, so the comparison after the failed save can
    // tell the two apart.
    writeFile(folder / "out.json", old);
    // An ordinary file where the picture folder has to go makes creating it fail for any user,
    // even one whom permissions would not stop.
    writeFile(folder / "media", "in the way");
    const Measured blocked = runMeasured(folder.path(), {"convert", "pic.nolvar", "out.json"});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.err.find("No se pudo crear la carpeta de imágenes: media (Not a directory)"), std::string::npos)
        << blocked.err;
    // The old JSON must survive to the last byte, so it may not be replaced or emptied before the
    // pictures have their folder.
    EXPECT_EQ(readFile(folder / "out.json"), old);

    writeFile(folder / "in.txt", "hola");
    writeFile(folder / "out.txt", "secreto");
    // 0600 is narrower than the 0644 a new file gets under the common umask of 022. Replacing the
    // old file with a fresh one without copying its mode would therefore show, and would open the
    // text to other users.
    ASSERT_EQ(::chmod((folder / "out.txt").c_str(), 0600), 0);
    const Measured replaced = runMeasured(folder.path(), {"convert", "in.txt", "out.txt"});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    struct stat info {};
    ASSERT_EQ(::stat((folder / "out.txt").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions along with the
    // set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(HostileInput, FolderOrFifoGivenAsInputSaysWhatItIs) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "carpeta.txt");
    // Opening a FIFO for reading waits until someone opens it for writing, and nobody does here.
    // The kind of file has to be checked before a plain open, or the command would hang. The .txt
    // ending makes both names look like valid input.
    ASSERT_EQ(::mkfifo((folder / "tubo.txt").c_str(), 0600), 0);
    const std::pair<const char*, std::string> cases[] = {
        {"carpeta.txt", "Es una carpeta, no un archivo: carpeta.txt"},
        {"tubo.txt", "No es un archivo normal: tubo.txt"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        const Measured run = runMeasured(folder.path(), {"stats", name, "--no-layout"});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        expectWithinBounds(run);
    }
}

TEST(HostileInput, ControlCharactersOfADocumentDoNotReachTheTerminal) {
    // An escape sequence, a NUL, a carriage return and a C1 control (U+009B, a CSI) in the
    // document's name, a style's name and a font's name.
    const std::string hostile = R"(A\u0000B\u001b[31mC\rD\u009bE\u007f)";
    // The raw string keeps the backslashes, so the file holds JSON escapes and the control
    // characters appear only once the program has parsed it.
    const std::string json = R"({"version": 1, "name": ")" + hostile + R"(", "styles": [{"id": "S", "name": ")" + hostile +
                             R"(", "type": "paragraph", "char": {"font": ")" + hostile + R"("}}], "sections": [{"id": "s1"}],)"
                             R"( "body": [{"t": "p", "id": "b1", "sec": "s1", "style": "S", "runs": [{"t": "text", "text": "hola"}]}]})";
    ScratchFolder folder;
    writeFile(folder / "doc.json", json);
    // info is run with and without layout because the two reports may show different names.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info", "doc.json"}, {"info", "doc.json", "--no-layout"}, {"stats", "doc.json"}, {"pages", "doc.json"}}) {
        SCOPED_TRACE(args[0]);
        const RunResult run = runCli(args, {}, folder.path());
        EXPECT_EQ(run.code, 0) << run.err;
        for (const std::string* stream : {&run.out, &run.err}) {
            for (std::size_t i = 0; i < stream->size(); ++i) {
                // Where char is signed, a byte such as 0xC2 would be negative and pass for a
                // control below 0x20.
                const auto c = static_cast<unsigned char>((*stream)[i]);
                // Line feeds and tabs are let through because the reports use them themselves; the
                // next test covers line feeds that come from the document.
                EXPECT_FALSE((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) << "byte " << int(c) << " at " << i;
                // In UTF-8 the C1 controls U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F.
                // U+009B gives C2 9B and fails, while a no-break space, C2 A0, passes.
                if (c == 0xC2 && i + 1 < stream->size()) {
                    EXPECT_GT(static_cast<unsigned char>((*stream)[i + 1]), 0x9F) << "a C1 control at " << i;
                }
            }
        }
    }
    // A --json report keeps the name exactly, escaped.
    const RunResult report = runCli({"info", "doc.json", "--json", "--no-layout"}, {}, folder.path());
    EXPECT_EQ(report.code, 0) << report.err;
    // Also a raw string: it looks for the escapes as written in the report, not for the characters
    // they stand for.
    EXPECT_NE(report.out.find(R"(A\u0000B\u001b[31mC\rD)"), std::string::npos) << report.out;
}

TEST(HostileInput, LineFeedsOfADocumentStayInsideTheirReportLine) {
    // A line feed in a name, a locale, a font, a section or a block id would end its report
    // line and make up the next one for a script that reads the report line by line.
    const std::string forged = R"(x\nFORGED)";
    // The \n is a JSON escape here, turned into a real line feed when the document is parsed. The
    // same value goes into each field that a report might print.
    const std::string json = R"({"version": 1, "name": ")" + forged + R"(", "locale": ")" + forged +
                             R"(", "styles": [{"id": "S", "name": ")" + forged + R"(", "type": "paragraph", "char": {"font": ")" +
                             forged + R"("}}], "sections": [{"id": ")" + forged + R"("}], "body": [{"t": "p", "id": ")" + forged +
                             R"(", "sec": ")" + forged + R"(", "style": "S", "runs": [{"t": "text", "text": "hola xqzwv"}]}]})";
    ScratchFolder folder;
    writeFile(folder / "doc.json", json);
    // The last two runs carry a real line feed in a file name of the command line, one for a
    // missing input and one for an output. The odd word "xqzwv" in the text gives spell something
    // to report.
    const std::vector<std::vector<std::string>> runs = {
        {"info", "doc.json"}, {"info", "doc.json", "--no-layout"}, {"pages", "doc.json"},
        {"spell", "doc.json"}, {"find", "doc.json", "hola"}, {"convert", "doc.json", "out.pdf"},
        {"info", "missing\nFORGED.txt"}, {"convert", "doc.json", "out\nFORGED"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0] + " " + args.back());
        // The exit code is not checked, because some of these runs are meant to fail; their error
        // messages must keep to one line too.
        const RunResult run = runCli(args, {}, folder.path());
        // A line that starts with FORGED means a line feed got through, as rfind with position 0
        // matches only at the start. Both streams are read, since reports and errors go to
        // different ones.
        for (const std::string* stream : {&run.out, &run.err})
            for (const std::string& line : outputLines(*stream)) EXPECT_NE(line.rfind("FORGED", 0), 0u) << line;
        // The value is still shown, its line feed as U+FFFD.
        EXPECT_NE((run.out + run.err).find("\xEF\xBF\xBD" "FORGED"), std::string::npos) << run.out << run.err;
    }
}

} // namespace
} // namespace nolvar::test
