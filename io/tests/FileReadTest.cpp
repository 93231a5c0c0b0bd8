/*
 * Exercises readFileBytes on real files in a scratch folder: contents that must come back
 * unchanged, and paths that must fail with an exact message. The byte ceiling, the kind of file
 * and the handling of symbolic links decide between the two. The messages are compared in full, so
 * rewording one means changing the tables here.
 */
#include "io/FileRead.h"

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace nolvar::io {
namespace {

using test::ScratchFolder;
using test::writeFile;

// A file of `size` bytes that takes no disk space.
void makeSparseFile(const std::filesystem::path& path, off_t size) {
    // The ASSERT macros return from this helper only; the calling test goes on and would then fail
    // at its own read.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Extending a file by ftruncate leaves a hole that reads back as zero bytes, so a very large
    // file is quick to make.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST(FileRead, ReadsWholeFilesUpToTheCeiling) {
    struct Case {
        const char* name;
        std::string content;
        std::uint64_t ceiling;
    };
    // A ceiling equal to the size must pass. The binary case gives its length, 4, because a plain
    // C string would stop at the leading zero byte.
    const Case cases[] = {
        {"empty file", "", 10},
        {"size equal to the ceiling", "abcd", 4},
        {"binary bytes", std::string("\x00\xff\x50\x4b", 4), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeFile(folder / "f.bin", c.content);
        const auto result = readFileBytes(folder / "f.bin", c.ceiling);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(std::string(result.value().begin(), result.value().end()), c.content);
    }
}

// Each message ends with the last path component only, without its folders, and invalid bytes in
// it are repaired as in pathToUtf8.
TEST(FileRead, ErrorsNameTheFileOnly) {
    ScratchFolder folder;
    writeFile(folder / "five.txt", "12345");
    std::filesystem::create_directory(folder / "carpeta");
    std::filesystem::create_symlink(folder / "missing-target", folder / "dangling");
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // hang the test.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::uint64_t ceiling;
        std::string error;
    };
    // The dangling link is reported under its own name, not its target's. "five.txt" has five
    // bytes against a ceiling of 4, the smallest excess.
    const Case cases[] = {
        {folder / "nothing.txt", 100, "Archivo no encontrado: nothing.txt"},
        {folder / "carpeta", 100, "Es una carpeta, no un archivo: carpeta"},
        // A FIFO is refused at once, never waited on.
        {folder / "fifo", 100, "No es un archivo normal: fifo"},
        {"/dev/zero", 100, "No es un archivo normal: zero"},
        {folder / "dangling", 100, "Archivo no encontrado: dangling"},
        {folder / "five.txt", 4, "El archivo es demasiado grande: five.txt"},
        {folder / std::string("mal\xe9.txt"), 4, "Archivo no encontrado: mal\xEF\xBF\xBD.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto result = readFileBytes(c.path, c.ceiling);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.error);
    }
}

TEST(FileRead, FollowsLinksToRegularFiles) {
    ScratchFolder folder;
    writeFile(folder / "real.txt", "via link");
    std::filesystem::create_symlink(folder / "real.txt", folder / "link.txt");
    const auto result = readFileBytes(folder / "link.txt", 100);
    ASSERT_TRUE(result.ok()) << result.error();
    // "via link" is 8 bytes long, so the size is that of the target's content and not of the link.
    EXPECT_EQ(result.value().size(), 8u);
}

// With Links::Refuse an existing link gives the same message as a missing file, so a caller cannot
// tell the two apart by the text. The last check shows that the option leaves regular files
// readable.
TEST(FileRead, RefusedLinksCountAsNothingThere) {
    ScratchFolder folder;
    writeFile(folder / "real.txt", "via link");
    std::filesystem::create_symlink(folder / "real.txt", folder / "link.txt");
    const auto result = readFileBytes(folder / "link.txt", 100, Links::Refuse);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Archivo no encontrado: link.txt");
    EXPECT_TRUE(readFileBytes(folder / "real.txt", 100, Links::Refuse).ok());
}

// The two files differ by one byte around maxDocumentBytes. The second read really loads that many
// bytes, so this test needs the memory for it.
TEST(FileRead, DocumentCeilingIsInclusive) {
    ScratchFolder folder;
    makeSparseFile(folder / "exact.bin", static_cast<off_t>(maxDocumentBytes));
    makeSparseFile(folder / "over.bin", static_cast<off_t>(maxDocumentBytes + 1));

    const auto over = readFileBytes(folder / "over.bin", maxDocumentBytes);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "El archivo es demasiado grande: over.bin");

    const auto exact = readFileBytes(folder / "exact.bin", maxDocumentBytes);
    ASSERT_TRUE(exact.ok()) << exact.error();
    EXPECT_EQ(exact.value().size(), maxDocumentBytes);
}

} // namespace
} // namespace nolvar::io
