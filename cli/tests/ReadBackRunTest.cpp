// What the tool writes from a document it has open, it can open again: through the built
// binary, a document is written to each document format and the file opened again within the
// same budget, or the write is refused in the save's words before anything is replaced. A
// small budget (NOLVAR_CLI_WORK_BUDGET, which the readers of "document.json" follow too) lets
// a file of a few megabytes stand for one near the real bound.
#include "testing/MeasuredRun.h"
#include "testing/Scratch.h"
#include "testing/WordNotes.h"
#include "testing/WorkReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nolvar::test {
namespace {

// Comments of some 2,550 letters, which a budget of 20 MiB opens from the Word file. Of 1,400
// (some 3.5 MB of text) every format is written and read back; 2,000 are more than the
// "document.json" of them (its text, the comments' tree and their records) may take to read,
// so that save must be refused rather than leave a file that does not open.
TEST(ReadBackRun, WhatIsWrittenFromAnOpenDocumentOpensAgain) {
    const struct {
        int comments;
        bool everySaveFits;
    } documents[] = {{1400, true}, {2000, false}};
    const struct {
        const char* output;
        const char* refusal;
    } formats[] = {
        {"out.nolvar", "El documento sería demasiado grande para guardarlo"},
        {"out.json", "El documento sería demasiado grande para guardarlo"},
        {"out.docx", "El .docx sería demasiado grande para crearlo"},
    };
    const ScopedEnvironment budget("NOLVAR_CLI_WORK_BUDGET", std::to_string(20u << 20));
    for (const auto& d : documents) {
        SCOPED_TRACE(d.comments);
        ScratchFolder folder;
        writeFile(folder / "comments.docx", wordCommentsDocument(d.comments, 2550));
        const std::string count = "comments:    " + std::to_string(d.comments) + "\n";
        const Measured opened = runMeasured(folder.path(), {"info", "comments.docx", "--no-layout"});
        ASSERT_EQ(opened.code, 0) << opened.err;
        ASSERT_NE(opened.out.find(count), std::string::npos) << opened.out;

        for (const auto& f : formats) {
            SCOPED_TRACE(f.output);
            // A file already there is what a refused save must leave as it was.
            writeFile(folder / f.output, std::string("anterior"));
            const Measured written = runMeasured(folder.path(), {"convert", "comments.docx", f.output});
            expectWithinBounds(written);
            if (written.code != 0 && !d.everySaveFits) {
                EXPECT_EQ(written.code, 1);
                EXPECT_NE(written.err.find(f.refusal), std::string::npos) << written.err;
                EXPECT_EQ(readFile(folder / f.output), "anterior");
                continue;
            }
            ASSERT_EQ(written.code, 0) << written.err;
            const Measured reopened = runMeasured(folder.path(), {"info", f.output, "--no-layout"});
            expectWithinBounds(reopened);
            EXPECT_EQ(reopened.code, 0) << reopened.err;
            EXPECT_NE(reopened.out.find(count), std::string::npos) << reopened.out;
        }
    }
}

} // namespace
} // namespace nolvar::test
