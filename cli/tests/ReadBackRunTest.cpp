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

// 4,000 comments of some 2,550 letters: about 10 MB of text, which a budget of 40 MiB opens
// from the Word file, while the "document.json" of it (its text, the comments' tree and their
// records) is more than that budget reads.
TEST(ReadBackRun, WhatIsWrittenFromAnOpenDocumentOpensAgain) {
    ScratchFolder folder;
    writeFile(folder / "comments.docx", wordCommentsDocument(4000, 2550));
    const ScopedEnvironment budget("NOLVAR_CLI_WORK_BUDGET", std::to_string(40u << 20));
    const Measured opened = runMeasured(folder.path(), {"info", "comments.docx", "--no-layout"});
    ASSERT_EQ(opened.code, 0) << opened.err;
    ASSERT_NE(opened.out.find("comments:    4000\n"), std::string::npos) << opened.out;

    const struct {
        const char* output;
        const char* refusal;
    } cases[] = {
        {"out.nolvar", "El documento sería demasiado grande para guardarlo"},
        {"out.json", "El documento sería demasiado grande para guardarlo"},
        {"out.docx", "El .docx sería demasiado grande para crearlo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // A file already there is what a refused save must leave as it was.
        writeFile(folder / c.output, std::string("anterior"));
        const Measured written = runMeasured(folder.path(), {"convert", "comments.docx", c.output});
        expectWithinBounds(written);
        if (written.code != 0) {
            EXPECT_EQ(written.code, 1);
            EXPECT_NE(written.err.find(c.refusal), std::string::npos) << written.err;
            EXPECT_EQ(readFile(folder / c.output), "anterior");
            continue;
        }
        const Measured reopened = runMeasured(folder.path(), {"info", c.output, "--no-layout"});
        expectWithinBounds(reopened);
        EXPECT_EQ(reopened.code, 0) << reopened.err;
        EXPECT_NE(reopened.out.find("comments:    4000\n"), std::string::npos) << reopened.out;
    }
}

} // namespace
} // namespace nolvar::test
