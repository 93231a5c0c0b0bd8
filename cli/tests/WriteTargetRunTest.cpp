// What the built binary does with the target of a write, for every family of writer (document
// formats, PNG, PDF): a symbolic link is followed, a path that names a folder is named as a
// folder (or as missing), a FIFO, socket or device stays what it is, the input file is not
// replaced by a lesser copy of itself, and the temporary files a killed write left are swept
// while the user's own files stay.
#include "testing/RunCli.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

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

// A listening socket bound at `path` (a node a file must not replace); its descriptor, or -1.
int boundSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (fd < 0 || text.size() >= sizeof address.sun_path) return -1;
    text.copy(address.sun_path, text.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(WriteTargetRun, NodeThatIsNoFileIsRefusedAndStaysWhatItIs) {
    ScratchFolder folder;
    writeFile(folder / "in.txt", "hola");
    struct Node {
        std::string name;
        mode_t type;
    };
    std::vector<Node> nodes;
    // One of each family of writer: a document, a web document with its media, a page export.
    for (const char* name : {"out.txt", "out.json", "out.pdf"}) {
        const std::string fifo = std::string("fifo-") + name;
        ASSERT_EQ(::mkfifo((folder / fifo).c_str(), 0644), 0);
        nodes.push_back({fifo, S_IFIFO});
    }
    const int listening = boundSocket(folder / "socket.txt");
    ASSERT_GE(listening, 0);
    nodes.push_back({"socket.txt", S_IFSOCK});
    // A device made here (the null device's numbers), never the system's own /dev/null.
    if (::mknod((folder / "device.pdf").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        nodes.push_back({"device.pdf", S_IFCHR});
    fs::create_symlink("fifo-out.txt", folder / "link.txt");
    // Held open for reading, so that a write that opened a FIFO would not wait for ever; what
    // reached it is read at the end.
    std::vector<int> readers;
    for (const Node& node : nodes)
        if (node.type == S_IFIFO) readers.push_back(::open((folder / node.name).c_str(), O_RDONLY | O_NONBLOCK));

    const auto refused = [](const std::string& shown) {
        return "error: " + shown + ": No es un archivo normal: " + shown + "\n";
    };
    std::vector<ExpectedRun> cases;
    for (const Node& node : nodes) cases.push_back(refusedRun({"convert", "in.txt", node.name}, refused(node.name)));
    cases.push_back(refusedRun({"convert", "in.txt", "link.txt"}, refused("link.txt")));
    cases.push_back(refusedRun({"convert", "in.txt", "fifo-out", "--format", "txt"}, refused("fifo-out.txt")));
    // Refused before the input is read: a missing input is not even looked for.
    cases.push_back(refusedRun({"convert", "absent.txt", "fifo-out.pdf"}, refused("fifo-out.pdf")));
    cases.push_back(refusedRun({"new", "fifo-out.json", "--template", "memorando"}, refused("fifo-out.json")));
    cases.push_back(refusedRun({"find", "in.txt", "hola", "--replace", "adiós", "--out", "socket.txt"}, refused("socket.txt")));
    expectRuns(cases, folder.path().string());

    for (const Node& node : nodes) {
        struct stat info {};
        ASSERT_EQ(::lstat((folder / node.name).c_str(), &info), 0) << node.name;
        EXPECT_EQ(info.st_mode & S_IFMT, node.type) << node.name;
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    for (const int fd : readers) {
        char byte;
        EXPECT_LE(::read(fd, &byte, 1), 0);
        ::close(fd);
    }
    ::close(listening);
    for (const std::string& name : folder.entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(folder / "media"));
}

// Every entry of the folder with its bytes, to show that a refused run changed nothing.
std::vector<std::pair<std::string, std::string>> snapshot(const ScratchFolder& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : folder.entries())
        files.emplace_back(name, fs::is_directory(folder / name)
                                     ? "a folder of " + std::to_string(std::distance(fs::directory_iterator(folder / name), {}))
                                     : readFile(folder / name));
    return files;
}

TEST(WriteTargetRun, PathThatCanOnlyNameAFolderIsRefusedBeforeAnythingIsRead) {
    ScratchFolder folder;
    writeFile(folder / "in.txt", "hola");
    fs::create_directory(folder / "docs");
    fs::create_directory(folder / "made.pdf");
    const auto refused = [](const std::string& shown) {
        return "error: " + shown + ": Es una carpeta, no un archivo: " + shown + "\n";
    };
    const auto missing = [](const std::string& shown) {
        return "error: " + shown + ": No existe la carpeta: " + shown + "\n";
    };
    const std::vector<ExpectedRun> cases = {
        refusedRun({"convert", "in.txt", "docs/", "--format", "pdf"}, refused("docs/")),
        refusedRun({"convert", "in.txt", "docs/"}, refused("docs/")),
        refusedRun({"convert", "in.txt", "docs//", "--format", "png"}, refused("docs//")),
        // A folder that is not there is named as missing, whatever the command.
        refusedRun({"convert", "in.txt", "missing/", "--format", "txt"}, missing("missing/")),
        refusedRun({"convert", "in.txt", "missing/", "--format", "pdf"}, missing("missing/")),
        refusedRun({"convert", "in.txt", "docs/missing/", "--format", "png"}, missing("docs/missing/")),
        refusedRun({"convert", "in.txt", "in.txt/", "--format", "txt"}, missing("in.txt/")),
        refusedRun({"new", "missing/", "--template", "memorando"}, missing("missing/")),
        refusedRun({"find", "in.txt", "hola", "--replace", "adiós", "--out", "missing/", "--format", "txt"},
                   missing("missing/")),
        refusedRun({"convert", "in.txt", "missing/..", "--format", "json"}, missing("missing/..")),
        refusedRun({"convert", "in.txt", ".", "--format", "txt"}, refused(".")),
        refusedRun({"convert", "in.txt", "docs/..", "--format", "json"}, refused("docs/..")),
        // With its extension added, the name is an existing folder's.
        refusedRun({"convert", "in.txt", "made", "--format", "pdf"}, refused("made.pdf")),
        refusedRun({"convert", "in.txt", "made.pdf"}, refused("made.pdf")),
        refusedRun({"new", "docs/", "--format", "docx"}, refused("docs/")),
        refusedRun({"find", "in.txt", "hola", "--replace", "adiós", "--out", "docs/", "--format", "txt"}, refused("docs/")),
        // Settled before the input is read: a missing input is not even looked for.
        refusedRun({"convert", "absent.txt", "docs/", "--format", "pdf"}, refused("docs/")),
    };
    const auto before = snapshot(folder);
    expectRuns(cases, folder.path().string());
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_TRUE(fs::is_empty(folder / "docs"));
    EXPECT_TRUE(fs::is_empty(folder / "made.pdf"));
}

TEST(WriteTargetRun, FolderPathKeepsItsNameInTheMessage) {
    ScratchFolder folder;
    fs::create_directory(folder / "docs");
    expectRuns({
                   refusedRun({"info", "docs/"}, "error: docs/: Es una carpeta, no un archivo: docs\n"),
                   refusedRun({"stats", "docs//", "--no-layout"}, "error: docs//: Es una carpeta, no un archivo: docs\n"),
                   refusedRun({"info", "/"}, "error: /: Es una carpeta, no un archivo: /\n"),
                   refusedRun({"pages", "docs"}, "error: docs: Es una carpeta, no un archivo: docs\n"),
               },
               folder.path().string());
}

TEST(WriteTargetRun, InputIsReplacedOnlyByAWholeRewriteInItsOwnFormat) {
    ScratchFolder folder;
    const std::string cwd = folder.path().string();
    for (const char* name : {"x.docx", "x.nolvar", "w.json", "x.txt"})
        ASSERT_EQ(runCli({"new", name, "--text", "hola mundo"}, {}, cwd).code, 0) << name;
    fs::create_hard_link(folder / "x.docx", folder / "hard.docx");
    fs::create_symlink("x.docx", folder / "soft.docx");
    fs::create_symlink("x.docx", folder / "soft.pdf");
    // A Word document named as a native one: what it holds, not its name, decides.
    fs::copy_file(folder / "x.docx", folder / "word.nolvar");

    const auto refused = [](const std::string& shown) {
        return "error: the output '" + shown +
               "' is the input file itself; choose another name for the output, so that the original is kept\n";
    };
    const std::vector<ExpectedRun> cases = {
        refusedRun({"convert", "x.docx", "x.docx"}, refused("x.docx")),
        refusedRun({"convert", "x.docx", "./x.docx"}, refused("./x.docx")),
        refusedRun({"convert", "./x.docx", "x", "--format", "docx"}, refused("x.docx")),
        refusedRun({"convert", "x.docx", "hard.docx"}, refused("hard.docx")),
        refusedRun({"convert", "soft.docx", "x.docx"}, refused("x.docx")),
        refusedRun({"convert", "x.docx", "soft.pdf"}, refused("soft.pdf")),
        refusedRun({"convert", "x.txt", "x.txt"}, refused("x.txt")),
        refusedRun({"find", "x.docx", "hola", "--replace", "adiós", "--out", "x.docx"}, refused("x.docx")),
        refusedRun({"find", "x.txt", "hola", "--replace", "adiós", "--out", "./x.txt"}, refused("./x.txt")),
        refusedRun({"convert", "word.nolvar", "word.nolvar"}, refused("word.nolvar")),
        refusedRun({"find", "word.nolvar", "hola", "--replace", "adiós", "--out", "word.nolvar"}, refused("word.nolvar")),
    };
    const auto before = snapshot(folder);
    expectRuns(cases, cwd);
    EXPECT_EQ(snapshot(folder), before);

    // A native package and a web document are rewritten whole, so they may replace themselves.
    const std::vector<ExpectedRun> allowed = {
        {{"convert", "x.nolvar", "x.nolvar"}, "wrote x.nolvar: Nolvar document\n"},
        {{"convert", "w.json", "./w.json"}, "wrote ./w.json: Nolvar web JSON\n"},
        {{"find", "x.nolvar", "hola", "--replace", "adiós", "--out", "x.nolvar"},
         "replaced 1 match\nwrote x.nolvar: Nolvar document\n"},
        {{"find", "w.json", "mundo", "--replace", "amigos", "--out", "w.json"},
         "replaced 1 match\nwrote w.json: Nolvar web JSON\n"},
    };
    expectRuns(allowed, cwd);
    const RunResult text = runCli({"convert", "x.nolvar", "check.txt"}, {}, cwd);
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(readFile(folder / "check.txt"), "adiós mundo\r\n");
    ASSERT_EQ(runCli({"convert", "w.json", "check.txt"}, {}, cwd).code, 0);
    EXPECT_EQ(readFile(folder / "check.txt"), "hola amigos\r\n");
}

// What a write killed part-way leaves beside its target: the temporary file, carrying the mark
// with its own name (cli/tests/InterruptedWriteRunTest.cpp shows a killed run leaving one).
void leaveKilledWrite(const fs::path& path, bool marked, std::time_t when) {
    writeFile(path, "half a file");
    const std::string name = path.filename().string();
    if (marked) {
        ASSERT_EQ(::setxattr(path.c_str(), "user.nolvar.temporary", name.data(), name.size(), 0), 0);
    }
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(WriteTargetRun, WriteSweepsOnlyItsOwnTargetsLeftoversAndNeverTheUsersFiles) {
    ScratchFolder folder;
    writeFile(folder / "in.txt", "hola");
    fs::create_directory(folder / "real");
    fs::create_symlink("real/linked.pdf", folder / "linked.pdf");
    const std::time_t old = std::time(nullptr) - 2 * 86400;
    struct Leftover {
        const char* name;
        bool marked;
        std::time_t when;
        bool stays;
    };
    const Leftover leftovers[] = {
        {"out.pdf.tmp-18c2a3b4c5d-abc-0", true, old, false},        // a killed write of out.pdf
        {"real/linked.pdf.tmp-18c2a3b4c5d-abc-0", true, old, false}, // of the file the link leads to
        {"out.pdf.tmp-18c2a3b4c5d-abc-1", true, std::time(nullptr), true}, // maybe still being written
        {"out.png.tmp-18c2a3b4c5d-abc-0", true, old, true},         // another target's
        {"out.pdf.tmp-1-2-3", false, old, true},                     // the user's, shaped like ours
        {"photos.tmp-2024-12-01", false, old, true},
        {"report.tmp-1-2-3", false, old, true},
        {"real/photos.tmp-2024-12-01", false, old, true},            // in the folder a link leads to
        {"real/report.tmp-1-2-3", false, old, true},
        {"real/notes.txt.tmp-1-2-3", true, old, true},
    };
    for (const Leftover& l : leftovers) leaveKilledWrite(folder / l.name, l.marked, l.when);
    for (const char* target : {"out.pdf", "linked.pdf"}) {
        const RunResult run = runCli({"convert", "in.txt", target}, {}, folder.path().string());
        EXPECT_EQ(run.code, 0) << run.err;
    }
    for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(folder / l.name), l.stays) << l.name;
    EXPECT_TRUE(fs::is_symlink(folder / "linked.pdf"));
    EXPECT_GT(fs::file_size(folder / "real" / "linked.pdf"), 0u);
}

} // namespace
} // namespace nolvar::test
