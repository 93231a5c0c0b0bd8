// What the built binary does with the target of a write, for every family of writer (document
// formats, PNG, PDF): a symbolic link is followed, a folder is named as a folder, and the
// temporary files a killed write left are swept.
#include "testing/RunCli.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace nolvar::test {
namespace {

namespace fs = std::filesystem;

const char* const kTargets[] = {"out.nolvar", "out.docx", "out.txt", "out.html", "out.json", "out.png", "out.pdf"};

TEST(WriteTargetRun, SymbolicLinkAtTheTargetKeepsBeingALink) {
    ScratchFolder folder;
    fs::create_directories(folder / "real");
    writeFile(folder / "in.txt", "hola");
    for (const char* name : kTargets) {
        SCOPED_TRACE(name);
        const fs::path real = folder / "real" / name;
        writeFile(real, "old");
        fs::create_symlink(fs::path("real") / name, folder / name);
        const RunResult run = runCli({"convert", "in.txt", name}, {}, folder.path().string());
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(folder / name));
        EXPECT_NE(readFile(real), "old");
        EXPECT_GT(fs::file_size(real), 3u);
    }
    for (const auto& entry : fs::directory_iterator(folder / "real"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(WriteTargetRun, FolderAsTargetIsNamedAsAFolder) {
    ScratchFolder folder;
    writeFile(folder / "in.txt", "hola");
    for (const char* name : kTargets) {
        SCOPED_TRACE(name);
        fs::create_directory(folder / name);
        const RunResult run = runCli({"convert", "in.txt", name}, {}, folder.path().string());
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(std::string("error: ") + name + ": Es una carpeta, no un archivo: " + name + "\n"), std::string::npos)
            << run.err;
        EXPECT_TRUE(fs::is_directory(folder / name));
    }
}

TEST(WriteTargetRun, WriteSweepsTemporaryFilesThatKilledWritesLeft) {
    ScratchFolder folder;
    writeFile(folder / "in.txt", "hola");
    const std::time_t old = std::time(nullptr) - 2 * 86400;
    for (const char* name : {"out.pdf.tmp-18c2a3b4c5d-abc-0", "out.png.tmp-1-2-3", "young.pdf.tmp-1-2-3"}) {
        writeFile(folder / name, "half a file");
        if (std::string(name).starts_with("young")) continue;
        const timespec times[2] = {{old, 0}, {old, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
    }
    const RunResult run = runCli({"convert", "in.txt", "out.pdf"}, {}, folder.path().string());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"in.txt", "out.pdf", "young.pdf.tmp-1-2-3"}));
}

} // namespace
} // namespace nolvar::test
