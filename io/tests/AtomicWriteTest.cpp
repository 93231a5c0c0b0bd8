#include "io/AtomicWrite.h"

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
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

TEST(AtomicWrite, FolderAsTargetSaysItIsAFolderAndKeepsIt) {
    ScratchFolder folder;
    const auto target = folder / "busy.nolvar";
    std::filesystem::create_directory(target);
    writeFile(target / "inside.txt", "keep");
    std::filesystem::create_directory_symlink(target, folder / "linked.nolvar");
    for (const auto& given : {target, folder / "linked.nolvar"}) {
        const auto result = writeFileAtomically(given, std::string_view("new"));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Es una carpeta, no un archivo: " + given.string());
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"busy.nolvar", "linked.nolvar"}));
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

TEST(AtomicWrite, SymbolicLinkAtTheTargetIsFollowed) {
    struct Case {
        const char* name;
        std::string link;   // what the link holds
        bool linkedExists;  // whether the file it leads to is there already
    };
    const Case cases[] = {
        {"absolute link to an existing file", "ABS", true},
        {"relative link into another folder", "../real/doc.txt", true},
        {"link to a file not made yet", "../real/doc.txt", false},
        {"link to a link", "CHAIN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        std::filesystem::create_directories(folder / "real");
        std::filesystem::create_directories(folder / "work");
        const auto real = folder / "real" / "doc.txt";
        if (c.linkedExists) {
            writeFile(real, "old");
            ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
        }
        const auto link = folder / "work" / "doc.txt";
        if (c.link == "ABS") {
            std::filesystem::create_symlink(real, link);
        } else if (c.link == "CHAIN") {
            std::filesystem::create_symlink(real, folder / "work" / "middle.txt");
            std::filesystem::create_symlink("middle.txt", link);
        } else {
            std::filesystem::create_symlink(c.link, link);
        }
        const auto result = writeFileAtomically(link, std::string_view("new"));
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(readFile(real), "new");
        if (c.linkedExists) {
            EXPECT_EQ(modeOf(real), 0640u);
        }
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"real", "work"}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "real"), {}), 1);
    }
}

TEST(AtomicWrite, TemporaryNamesAreRecognised) {
    const std::pair<const char*, bool> cases[] = {
        {"report.docx.tmp-18c2a3b4c5d-abc-0", true},
        {"a.tmp-0-0-1f", true},
        {".tmp-1-2-3", false},                 // no target name
        {"a.tmp-1-2", false},                  // two groups
        {"a.tmp-1-2-3-4", false},
        {"a.tmp-1-2-", false},
        {"a.tmp-1-G-3", false},
        {"a.tmp-1-AB-3", false},               // never upper case
        {"a.tmp-12345678901234567-1-1", false}, // longer than 64 bits
        {"report.docx", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(isTemporaryName(name), expected) << name;
}

TEST(AtomicWrite, StaleTemporaryFilesOfDeadWritesAreRemoved) {
    ScratchFolder folder;
    const std::int64_t now = ::time(nullptr);
    const auto age = [&](const char* name, std::int64_t seconds) {
        writeFile(folder / name, "left behind");
        const timespec times[2] = {{static_cast<time_t>(now - seconds), 0}, {static_cast<time_t>(now - seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    age("a.pdf.tmp-1-2-3", 2 * 86400);          // stale
    age("b.png.tmp-ff-abc-0", 86400 + 60);      // stale
    age("c.docx.tmp-1-2-4", 3600);              // too young
    age("notes.txt", 9 * 86400);                // not a temporary name
    age("held.pdf.tmp-1-2-5", 2 * 86400);       // a living write holds it
    std::filesystem::create_directory(folder / "dir.tmp-1-2-6");
    std::filesystem::create_symlink(folder / "notes.txt", folder / "link.tmp-1-2-7");

    const int held = ::open((folder / "held.pdf.tmp-1-2-5").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock must be held by another process: a lock of this one's would pass through.
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(held);

    EXPECT_EQ(removeStaleTemporaryFiles(folder.path(), now), 2);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"c.docx.tmp-1-2-4", "dir.tmp-1-2-6", "held.pdf.tmp-1-2-5",
                                                          "link.tmp-1-2-7", "notes.txt"}));
    // Once its process is gone, the held file goes too; a write into the folder sweeps it.
    const auto result = writeFileAtomically(folder / "out.txt", std::string_view("x"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"c.docx.tmp-1-2-4", "dir.tmp-1-2-6", "link.tmp-1-2-7",
                                                          "notes.txt", "out.txt"}));
}

} // namespace
} // namespace nolvar::io
