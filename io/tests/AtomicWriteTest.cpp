#include "io/AtomicWrite.h"

#include "testing/AppendOnly.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// A FIFO (or a link to one) is not replaced by a file, and is never opened: a write that opened
// it would wait for a reader (one is held here, so that such a write would not wait for ever).
TEST(AtomicWrite, FifoAsTargetIsRefusedUnopenedAndKept) {
    ScratchFolder folder;
    const auto fifo = folder / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe.txt", folder / "link.txt");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    for (const auto& given : {fifo, folder / "link.txt"}) {
        const auto checked = checkTarget(given);
        const auto result = writeFileAtomically(given, std::string_view("new"));
        for (const auto* refused : {&checked, &result}) {
            ASSERT_FALSE(refused->ok());
            EXPECT_EQ(refused->error(), "No es un archivo normal: " + given.string());
        }
    }
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"link.txt", "pipe.txt"}));
}

// A folder made append-only while the file is written: neither the rename nor the removal of the
// temporary file is allowed, and the file left behind keeps the mark a later sweep goes by.
TEST(AtomicWrite, TemporaryFileThatCannotBeRemovedKeepsItsMark) {
    ScratchFolder folder;
    const auto target = folder / "out.txt";
    writeFile(target, "old");
    std::optional<test::AppendOnlyFolder> appendOnly;
    const auto result = writeFileAtomically(target, [&](const PieceSink& sink) {
        sink("new");
        appendOnly.emplace(folder.path());
    });
    if (!appendOnly->marked()) GTEST_SKIP() << "no append-only folders here (they need root and a file system that keeps the mark)";
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "No se pudo guardar el archivo (¿está abierto en otro programa?): " + target.string() + " (Operation not permitted)");
    EXPECT_EQ(readFile(target), "old");
    const std::vector<std::string> names = folder.entries();
    ASSERT_EQ(names.size(), 2u);
    const std::string& left = names[0] == "out.txt" ? names[1] : names[0];
    EXPECT_EQ(temporaryTargetName(left), "out.txt");
    char value[256];
    const ssize_t size = ::getxattr((folder / left).c_str(), kTemporaryMark, value, sizeof value);
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(std::max<ssize_t>(size, 0))), left);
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
    // A read-only file only root may replace (cli/tests/WriteProtectedRunTest.cpp).
    std::vector<mode_t> modes = {0600, 0640, 0755};
    if (::geteuid() == 0) modes.push_back(0444);
    for (const mode_t mode : modes) {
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

TEST(AtomicWrite, TemporaryNamesAreRecognisedWithTheirTarget) {
    const std::pair<const char*, const char*> cases[] = {
        {"report.docx.tmp-18c2a3b4c5d-abc-0", "report.docx"},
        {"a.tmp-0-0-1f", "a"},
        {"a.tmp-1-2-3.tmp-4-5-6", "a.tmp-1-2-3"},     // the last suffix is the one written
        {"a.tmp-7fffffffffffffff-ffffff-ffffffff", "a"}, // every field at its widest
        {"report.tmp-1-2-3", "report"},                 // a name of the shape, yet a user's
        {".tmp-1-2-3", ""},                              // no target name
        {"a.tmp-1-2", ""},                               // two groups
        {"a.tmp-1-2-3-4", ""},
        {"a.tmp-1-2-", ""},
        {"a.tmp-1-G-3", ""},
        {"a.tmp-1-AB-3", ""},                            // never upper case
        {"a.tmp-12345678901234567-1-1", ""},             // wider than 64 bits
        {"a.tmp-1-1234567-1", ""},                       // wider than the 24-bit hash
        {"a.tmp-1-1-123456789", ""},                     // wider than the 32-bit counter
        {"photos.tmp-2024-12-01", ""},                   // a leading zero is never printed
        {"a.tmp-01-2-3", ""},
        {"report.docx", ""},
    };
    for (const auto& [name, target] : cases) EXPECT_EQ(temporaryTargetName(name), target) << name;
}

// What a write killed part-way leaves: a file under one of the target's temporary names,
// carrying the mark, changed last `seconds` ago.
void leaveTemporary(const std::filesystem::path& path, std::int64_t seconds, bool marked = true) {
    writeFile(path, "left behind");
    const std::string name = path.filename().string();
    if (marked) {
        ASSERT_EQ(::setxattr(path.c_str(), kTemporaryMark, name.data(), name.size(), 0), 0);
    }
    const std::int64_t when = ::time(nullptr) - seconds;
    const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(AtomicWrite, OnlyStaleTemporaryFilesOfTheTargetsOwnWritesAreRemoved) {
    ScratchFolder folder;
    const std::int64_t now = ::time(nullptr);
    const std::int64_t old = 2 * 86400;
    leaveTemporary(folder / "a.pdf.tmp-18c2a3b4c5d-abc-0", old);     // stale: goes
    leaveTemporary(folder / "a.pdf.tmp-18c2a3b4c5d-abc-1", 86400 + 60); // stale: goes
    leaveTemporary(folder / "a.pdf.tmp-18c2a3b4c5d-abc-2", 3600);    // too young
    leaveTemporary(folder / "a.pdf.tmp-1-2-3", old, false);          // the shape, but no mark
    leaveTemporary(folder / "b.pdf.tmp-1-2-3", old);                 // another target's
    leaveTemporary(folder / "x.tmp-2024-12-01", old, false);         // the user's own files
    leaveTemporary(folder / "report.tmp-1-2-3", old, false);
    leaveTemporary(folder / "a.pdf.tmp-1-2-4", old);
    // A mark copied from another file does not count: it must name the file it is on.
    ::setxattr((folder / "a.pdf.tmp-1-2-4").c_str(), kTemporaryMark, "a.pdf.tmp-1-2-5", 15, XATTR_REPLACE);
    leaveTemporary(folder / "a.pdf.tmp-1-2-6", old);                 // a living write holds it
    std::filesystem::create_directory(folder / "a.pdf.tmp-1-2-7");
    std::filesystem::create_symlink(folder / "a.pdf.tmp-18c2a3b4c5d-abc-0", folder / "a.pdf.tmp-1-2-8");

    const int held = ::open((folder / "a.pdf.tmp-1-2-6").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock must be held by another process: a lock of this one's would pass through.
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(held);

    EXPECT_EQ(removeStaleTemporaryFiles(folder / "a.pdf", now), 2);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    const std::vector<std::string> kept = {"a.pdf.tmp-1-2-3", "a.pdf.tmp-1-2-4", "a.pdf.tmp-1-2-6", "a.pdf.tmp-1-2-7",
                                           "a.pdf.tmp-1-2-8", "a.pdf.tmp-18c2a3b4c5d-abc-2", "b.pdf.tmp-1-2-3",
                                           "report.tmp-1-2-3", "x.tmp-2024-12-01"};
    EXPECT_EQ(folder.entries(), kept);

    // Once its process is gone, the held file goes too when the target is written; the other
    // target's leftover waits for a write of its own, and the user's files stay.
    const auto result = writeFileAtomically(folder / "a.pdf", std::string_view("x"));
    ASSERT_TRUE(result.ok()) << result.error();
    std::vector<std::string> after = {"a.pdf"};
    for (const std::string& name : kept)
        if (name != "a.pdf.tmp-1-2-6") after.push_back(name);
    EXPECT_EQ(folder.entries(), after);
    ASSERT_TRUE(writeFileAtomically(folder / "b.pdf", std::string_view("y")).ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "b.pdf.tmp-1-2-3"));
    EXPECT_TRUE(std::filesystem::exists(folder / "report.tmp-1-2-3"));
    EXPECT_TRUE(std::filesystem::exists(folder / "x.tmp-2024-12-01"));
}

TEST(AtomicWrite, ALinkAtTheTargetSweepsOnlyTheLinkedFilesOwnLeftovers) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "real");
    std::filesystem::create_directories(folder / "work");
    std::filesystem::create_symlink("../real/doc.txt", folder / "work" / "doc.txt");
    const std::int64_t old = 2 * 86400;
    leaveTemporary(folder / "real" / "doc.txt.tmp-1-2-3", old);  // the linked file's: goes
    leaveTemporary(folder / "real" / "other.txt.tmp-1-2-3", old); // not the target's
    leaveTemporary(folder / "real" / "notes.tmp-1-2-3", old, false);
    leaveTemporary(folder / "work" / "doc.txt.tmp-1-2-3", old);  // beside the link, not the target
    const auto result = writeFileAtomically(folder / "work" / "doc.txt", std::string_view("new"));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(readFile(folder / "real" / "doc.txt"), "new");
    std::vector<std::string> real;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "real")) real.push_back(entry.path().filename());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"doc.txt", "notes.tmp-1-2-3", "other.txt.tmp-1-2-3"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "work" / "doc.txt.tmp-1-2-3"));
}

TEST(AtomicWrite, TemporaryFileCarriesTheMarkAndTheTargetDoesNot) {
    ScratchFolder folder;
    std::string seen;
    const auto result = writeFileAtomically(folder / "out.txt", [&](const PieceSink& sink) {
        sink("half");
        for (const std::string& name : folder.entries()) {
            char value[256];
            const ssize_t size = ::getxattr((folder / name).c_str(), kTemporaryMark, value, sizeof value);
            seen += name + "=" + (size < 0 ? std::string("none") : std::string(value, static_cast<std::size_t>(size)));
        }
        sink(" and the rest");
    });
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_TRUE(seen.starts_with("out.txt.tmp-")) << seen;
    const std::string name = seen.substr(0, seen.find('='));
    EXPECT_EQ(seen, name + "=" + name);
    EXPECT_EQ(::getxattr((folder / "out.txt").c_str(), kTemporaryMark, nullptr, 0), -1);
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(readFile(folder / "out.txt"), "half and the rest");
}

// A producer that writes the file itself may write again over what it wrote; one that fails
// leaves the target as it was, with its own sentence, and no temporary file.
TEST(AtomicWrite, AProducerRewritesInPlaceOrFailsLeavingTheTarget) {
    ScratchFolder folder;
    writeFile(folder / "out.zip", "old");
    const auto written = writeFileAtomically(folder / "out.zip", OutputProducer([](ByteOutput& out) -> core::Result<std::string> {
        out.write("head:????;");
        out.write("body");
        out.rewrite(5, "size");
        return std::string();
    }));
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(readFile(folder / "out.zip"), "head:size;body");

    const auto failed = writeFileAtomically(folder / "out.zip", OutputProducer([](ByteOutput& out) -> core::Result<std::string> {
        out.write("half of a new archive");
        return core::fail("No se pudo crear el documento de Nolvar");
    }));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "No se pudo crear el documento de Nolvar");
    EXPECT_EQ(readFile(folder / "out.zip"), "head:size;body");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.zip"});
}

// Runs a write in a child process whose producer sends `signal` to its own process once half
// of the bytes are in the temporary file; returns the child's wait status.
int writeInterruptedBy(const std::filesystem::path& target, int signal, bool ignoreIt) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (ignoreIt) ::signal(signal, SIG_IGN);
        const auto result = writeFileAtomically(target, [signal](const PieceSink& sink) {
            sink("first half, ");
            ::kill(::getpid(), signal);
            sink("second half");
        });
        ::_exit(result.ok() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(AtomicWrite, InterruptRemovesTheTemporaryFileAndEndsOnTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ScratchFolder folder;
        writeFile(folder / "out.txt", "old");
        const int status = writeInterruptedBy(folder / "out.txt", signal, false);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.txt"});
        EXPECT_EQ(readFile(folder / "out.txt"), "old");
    }
    // A signal the process ignores ends nothing: the write goes on to its end.
    ScratchFolder folder;
    const int status = writeInterruptedBy(folder / "out.txt", SIGHUP, true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(readFile(folder / "out.txt"), "first half, second half");
    // Once a write is over, the signals are the process's own again.
    ASSERT_TRUE(writeFileAtomically(folder / "again.txt", std::string_view("x")).ok());
    struct sigaction now {};
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

} // namespace
} // namespace nolvar::io
