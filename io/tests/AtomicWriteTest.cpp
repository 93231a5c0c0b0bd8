#include "io/AtomicWrite.h"

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nolvar::io {
namespace {

using test::readFile;
using test::ScratchFolder;
using test::writeFile;

TEST(AtomicWrite, WritesOrReplacesTheTargetAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        bool existing;
        std::string bytes;
    };
    const Case cases[] = {
        {"new file", false, "hola"},
        {"replaces a longer file", true, "x"},
        {"empty bytes give an empty file", true, ""},
        {"binary bytes with NUL", false, std::string("a\0b\xff", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const auto target = folder / "report.docx";
        if (c.existing) writeFile(target, "old content that is longer");
        const auto result = writeFileAtomically(target, std::string_view(c.bytes));
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), "");
        EXPECT_EQ(readFile(target), c.bytes);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.docx"});
    }
}

TEST(AtomicWrite, MissingTargetFolderFailsAndCreatesNothing) {
    ScratchFolder folder;
    writeFile(folder / "plain", "x");
    struct Case {
        const char* name;
        std::filesystem::path target;
        std::string shown; // the folder as the message names it
    };
    const Case cases[] = {
        {"missing folder", folder / "no-such-folder" / "a.txt", (folder / "no-such-folder").string()},
        {"a file where the folder should be", folder / "plain" / "a.txt", (folder / "plain").string()},
        // Invalid UTF-8 in the name is repaired in the message.
        {"invalid UTF-8 in the folder's name", folder / std::string("dir\xff") / "a.txt",
         folder.path().string() + "/dir\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        const auto result = writeFileAtomically(c.target, std::string_view("x"));
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), "El directorio de destino no existe: " + c.shown) << c.name;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"}) << c.name;
    }
}

TEST(AtomicWrite, FailedRenameRemovesTheTemporaryFileAndKeepsTheTarget) {
    ScratchFolder folder;
    // A folder cannot be replaced by a file: the rename fails.
    const auto target = folder / "busy.nolvar";
    std::filesystem::create_directory(target);
    writeFile(target / "inside.txt", "keep");
    const auto result = writeFileAtomically(target, std::string_view("new"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "No se pudo guardar el archivo (¿está abierto en otro programa?): " + target.string() +
                  " (Is a directory)");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"busy.nolvar"});
    EXPECT_EQ(readFile(target / "inside.txt"), "keep");
}

TEST(AtomicWrite, FailedWriteRemovesTheTemporaryFileAndKeepsTheTarget) {
    ScratchFolder folder;
    const auto target = folder / "doc.txt";
    writeFile(target, "old");
    // A file-size limit makes the write itself fail part-way.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto result = writeFileAtomically(target, std::string_view("much more than four bytes"));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "No se pudo escribir el archivo: " + target.string() + " (File too large)");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.txt"});
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(AtomicWrite, ReplacementKeepsTheModeOfTheFileItReplaces) {
    const mode_t previousMask = ::umask(022);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        ScratchFolder folder;
        const auto target = folder / "private.txt";
        writeFile(target, "secret");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        const auto result = writeFileAtomically(target, std::string_view("still secret"));
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(readFile(target), "still secret");
        EXPECT_EQ(modeOf(target), mode);
    }
    // A new file gets the usual mode under the umask.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        ScratchFolder folder;
        const auto result = writeFileAtomically(folder / "new.txt", std::string_view("x"));
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(modeOf(folder / "new.txt"), 0666 & ~mask);
    }
    ::umask(previousMask);
}

TEST(AtomicWrite, BareFileNameGoesToTheCurrentFolder) {
    ScratchFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const auto result = writeFileAtomically("bare.txt", std::string_view("abc"));
    std::filesystem::current_path(previous);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(readFile(folder / "bare.txt"), "abc");
}

TEST(AtomicWrite, TemporaryNameFormat) {
    EXPECT_EQ(temporaryPathFor("/x/report.docx", 0x18c2a3b4c5dLL, 0xabc, 0).string(),
              "/x/report.docx.tmp-18c2a3b4c5d-abc-0");
    EXPECT_EQ(temporaryPathFor("report.docx", 0, 0, 0x1f).string(), "report.docx.tmp-0-0-1f");
    // FNV-1a 64 over the id's four bytes, least significant first, low 24 bits.
    EXPECT_EQ(threadNameHash(0), 0xce13f5u);
    EXPECT_EQ(threadNameHash(1), 0x985764u);
    EXPECT_EQ(threadNameHash(0x12345678), 0x7c3365u);
}

} // namespace
} // namespace nolvar::io
