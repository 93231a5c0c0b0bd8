// What many small runs cost to open: runs that differ in face and size against the same letters
// in runs all alike, and a body whose runs cannot fit the work budget, refused before its
// paragraphs are read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/WorkBudget.h"
#include "docx/DocxImporter.h"
#include "docx/PartAcceptance.h"
#include "io/ZipReader.h"
#include "testing/Growth.h"
#include "testing/MeasuredRun.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

namespace nolvar::docx {
namespace {

enum class Formatting {
    Alike,     // no properties of their own: every run as the one before
    FaceSize,  // two faces and two sizes, taking turns
    Bold,      // bold every other run
};

constexpr std::size_t kRunsPerParagraph = 200;
constexpr std::string_view kLetters = "Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";

std::string runProperties(Formatting formatting, std::size_t run) {
    const bool odd = run % 2 == 1;
    switch (formatting) {
    case Formatting::Alike: return {};
    case Formatting::FaceSize:
        return odd ? R"(<w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:sz w:val="24"/></w:rPr>)"
                   : R"(<w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/><w:sz w:val="22"/></w:rPr>)";
    case Formatting::Bold: return odd ? "<w:rPr><w:b/></w:rPr>" : "<w:rPr><w:b w:val=\"0\"/></w:rPr>";
    }
    return {};
}

// The body of `runs` one-letter runs, kRunsPerParagraph to a paragraph: the same letters
// whatever the formatting.
std::string oneLetterRuns(std::size_t runs, Formatting formatting) {
    std::string body;
    body.reserve(runs * 120);
    for (std::size_t run = 0; run < runs; ++run) {
        if (run % kRunsPerParagraph == 0) body += run ? "</w:p><w:p>" : "<w:p>";
        const char letter = kLetters[run % kLetters.size()];
        body += "<w:r>" + runProperties(formatting, run) + (letter == ' ' ? "<w:t xml:space=\"preserve\"> " : "<w:t>") +
                letter + "</w:t></w:r>";
    }
    return body + "</w:p>";
}

test::Cost openCost(const test::ScratchFolder& folder, const std::string& name, std::size_t runs,
                    Formatting formatting, bool layout) {
    test::writeFile(folder / name, test::wordDocument(oneLetterRuns(runs, formatting)));
    std::vector<std::string> args = {"info", name};
    if (!layout) args.push_back("--no-layout");
    const test::Measured run = test::runMeasured(folder.path(), args);
    const bool whole = run.code == 0 && run.err.empty();
    EXPECT_TRUE(whole) << name << ": " << run.err;
    return test::costOf(run, whole);
}

// One-letter runs formatted apart cost a few times what the same letters in runs all alike
// cost, to open and to lay out: each distinct w:rPr is read once and its runs share it. The
// formatted files hold two to five times the alike one's bytes, so their parse and their records
// alone cost two to three times as much (1.3 to 3.6 measured, idle or busy); the limit is
// twice the highest. Reading each run's properties anew cost 3.3 times, too
// close to that to tell apart by a ratio of CPU times on a shared machine: bench/many-runs.py
// measures it. This test catches a cost per formatted run several times what reading it takes.
TEST(RunCost, RunsFormattedApartCostAboutWhatAlikeRunsCost) {
#ifndef NDEBUG
    GTEST_SKIP() << "sized for Release builds";
#endif
    constexpr std::size_t kRuns = 100000;
    test::ScratchFolder folder;
    struct Case {
        const char* what;
        Formatting formatting;
        bool layout;
    };
    for (const Case& c : {Case{"faces and sizes, opened", Formatting::FaceSize, false},
                          Case{"faces and sizes, laid out", Formatting::FaceSize, true},
                          Case{"bold, opened", Formatting::Bold, false}}) {
        test::expectCostWithin(
            c.what, [&] { return openCost(folder, "alike.docx", kRuns, Formatting::Alike, c.layout); },
            [&] { return openCost(folder, "apart.docx", kRuns, c.formatting, c.layout); }, {8.0, 3.0});
    }
}

struct Import {
    std::string package;
    std::unique_ptr<io::ZipReader> zip;
    std::unique_ptr<DocxImporter> importer;

    explicit Import(std::string bytes) : package(std::move(bytes)) {
        zip = io::ZipReader::view(package);
        importer = std::make_unique<DocxImporter>(zip.get(), "runs.docx");
    }
};

// A body whose run items alone pass the work budget, while its tree fits, is refused before any
// of its paragraphs is read: the items are counted on the tree and charged first. Given room
// for the items and the records, the same body opens whole.
TEST(RunCost, ABodyWhoseRunsCannotFitIsRefusedBeforeItsParagraphsAreRead) {
    constexpr std::size_t kRuns = 20000;
    const std::string body = oneLetterRuns(kRuns, Formatting::FaceSize);
    const std::string package = test::wordDocument(body);
    const std::string documentXml = Import(package).zip->readText("word/document.xml", kPartCeiling).value_or("");
    ASSERT_FALSE(documentXml.empty());
    // The tree with its parse beside it, and some room for the small parts.
    const std::uint64_t tree = parsedXmlBytes(documentXml) + kParsingBytesPerTextByte * documentXml.size() + (64 << 10);
    const std::uint64_t items = kRuns * kRunItemRecordBytes;

    {
        Import refused(package);
        const core::WorkScope scope(tree + items / 2);
        EXPECT_THROW(refused.importer->run(), core::WorkBudgetExceeded);
        EXPECT_EQ(refused.importer->blockCounter, 0) << "paragraphs read before the refusal";
    }
    {
        Import opened(package);
        const core::WorkScope scope(tree + 8 * items);
        core::Result<io::LoadedDocument> loaded = opened.importer->run();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        std::size_t runs = 0;
        for (const model::Block& block : loaded.value().document.blocks) runs += block.runs.size();
        EXPECT_EQ(runs, kRuns);
    }
}

} // namespace
} // namespace nolvar::docx
