// A web document's "media" folder swapped for a link to another folder while the document is
// being saved: whoever may write into a shared output folder can do it. The save goes on in the
// folder it holds open, and what it takes away when it fails, or when it is interrupted, is
// taken from there: nothing behind the link is touched. The swap is made from the save's own
// progress: the calls by which a write renames and syncs its files are stood in for in this
// program alone, and run what a test arms once the moment comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/NativePackage.h"
#include "io/SaveDocument.h"
#include "testing/Scratch.h"

namespace {

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Run once, as the file of that name takes its place, then disarmed.
std::string actAfterRenaming;
std::function<void()> afterRenamed;
// Run once, before the next sync of a file's bytes, then disarmed.
std::function<void()> beforeNextSync;

template <typename Action>
void runOnce(Action& action) {
    if (!action) return;
    const auto act = std::move(action);
    action = nullptr;
    act();
}

} // namespace

extern "C" {
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    const int renamed = next(fromFolder, from, toFolder, to);
    if (renamed == 0 && actAfterRenaming == to) runOnce(afterRenamed);
    return renamed;
}
int fsync(int fd) {
    runOnce(beforeNextSync);
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}
}

namespace nolvar::io {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

const std::vector<std::string> kPictures = {"a.gif", "b.gif", "c.gif"};

// A document of three pictures, saved in the order of their keys: a.gif first.
model::Document threePictures() {
    model::Document document;
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        const std::string bytes = "the saved picture " + kPictures[i];
        model::MediaItem item;
        item.file = "media/" + kPictures[i];
        item.mime = "image/gif";
        item.bytes = makeMediaBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        document.media["k" + std::to_string(i + 1)] = std::move(item);
    }
    return document;
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder behind the link: files of the pictures' names and one more, each its own content.
std::map<std::string, std::string> plantVictim(const fs::path& victim) {
    std::map<std::string, std::string> files;
    fs::create_directories(victim);
    for (const std::string& name : kPictures) files[name] = "the victim's own " + name;
    files["notes.txt"] = "the victim's notes";
    for (const auto& [name, content] : files) test::writeFile(victim / name, content);
    return files;
}

void expectUntouched(const fs::path& victim, const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, content] : files) {
        names.push_back(name);
        EXPECT_EQ(test::readFile(victim / name), content) << name;
    }
    EXPECT_EQ(entriesOf(victim), names);
}

// What someone with write access to the output folder does: moves the media folder aside and
// puts a link to another folder in its place.
void swapMediaForLink(const fs::path& out) {
    fs::rename(out / "media", out / "moved");
    fs::create_directory_symlink("../victim", out / "media");
}

TEST(SwappedMediaFolder, AFailedSaveTakesAwayOnlyItsOwnPicturesFromTheFolderItWroteInto) {
    enum class Failure { LaterPicture, Document };
    for (const bool swapped : {true, false}) {
        for (const bool existed : {false, true}) {
            for (const Failure failure : {Failure::LaterPicture, Failure::Document}) {
                SCOPED_TRACE(std::string(swapped ? "swapped" : "not swapped") +
                             (existed ? ", folder there before" : ", folder made by the save") +
                             (failure == Failure::LaterPicture ? ", a later picture fails" : ", the document fails"));
                ScratchFolder folder;
                const fs::path out = folder / "out";
                const auto victim = plantVictim(folder / "victim");
                fs::create_directories(out);
                if (existed) {
                    fs::create_directories(out / "media");
                    test::writeFile(out / "media" / "old.gif", std::string("a picture of before"));
                }
                // Once the first picture is in place: the swap, then what makes the save fail
                // (a folder where the second picture, or the document, is to go).
                const fs::path held = out / (swapped ? "moved" : "media");
                actAfterRenaming = kPictures[0];
                afterRenamed = [&] {
                    if (swapped) swapMediaForLink(out);
                    fs::create_directory(failure == Failure::LaterPicture ? held / kPictures[1] : out / "doc.json");
                };

                const auto saved = saveDocument(threePictures(), out / "doc.json", FileFormat::Json);
                afterRenamed = nullptr;
                ASSERT_FALSE(saved.ok());
                const fs::path refused = failure == Failure::LaterPicture ? out / "media" / kPictures[1] : out / "doc.json";
                EXPECT_EQ(saved.error(), "Es una carpeta, no un archivo: " + refused.string());

                expectUntouched(folder / "victim", victim);
                std::vector<std::string> inHeld;
                if (failure == Failure::LaterPicture) inHeld.push_back(kPictures[1]);
                if (existed) inHeld.push_back("old.gif");
                std::vector<std::string> inOut;
                if (failure == Failure::Document) inOut.push_back("doc.json");
                if (swapped) {
                    // The folder was moved away by someone else: it stays where they put it.
                    EXPECT_TRUE(fs::is_symlink(out / "media"));
                    EXPECT_EQ(entriesOf(held), inHeld);
                    inOut.insert(inOut.end(), {"media", "moved"});
                } else if (existed || !inHeld.empty()) {
                    EXPECT_EQ(entriesOf(held), inHeld);
                    inOut.push_back("media");
                }
                std::sort(inOut.begin(), inOut.end());
                EXPECT_EQ(entriesOf(out), inOut);
                if (existed) {
                    EXPECT_EQ(test::readFile(held / "old.gif"), "a picture of before");
                }
            }
        }
    }
}

// Without a failure, the save writes its pictures into the folder it holds and its document
// beside it, and the link takes nothing.
TEST(SwappedMediaFolder, ASaveThatSucceedsWritesOnlyIntoTheFolderItHolds) {
    ScratchFolder folder;
    const fs::path out = folder / "out";
    const auto victim = plantVictim(folder / "victim");
    fs::create_directories(out);
    actAfterRenaming = kPictures[0];
    afterRenamed = [&] { swapMediaForLink(out); };
    const auto saved = saveDocument(threePictures(), out / "doc.json", FileFormat::Json);
    afterRenamed = nullptr;
    ASSERT_TRUE(saved.ok()) << saved.error();
    expectUntouched(folder / "victim", victim);
    EXPECT_EQ(entriesOf(out / "moved"), kPictures);
    EXPECT_EQ(test::readFile(out / "moved" / "c.gif"), "the saved picture c.gif");
    EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"doc.json", "media", "moved"}));
}

// The folder the document goes into swapped for a link once its pictures are being written: the
// document goes beside them, into the folder held open, not behind the link.
TEST(SwappedMediaFolder, TheDocumentGoesBesideItsPicturesWhenItsFolderIsSwapped) {
    ScratchFolder folder;
    const fs::path out = folder / "out";
    auto victim = plantVictim(folder / "victim");
    victim["doc.json"] = "the victim's own document";
    test::writeFile(folder / "victim" / "doc.json", victim["doc.json"]);
    fs::create_directories(out);
    actAfterRenaming = kPictures[0];
    afterRenamed = [&] {
        fs::rename(out, folder / "moved");
        fs::create_directory_symlink("victim", out);
    };
    const auto saved = saveDocument(threePictures(), out / "doc.json", FileFormat::Json);
    afterRenamed = nullptr;
    ASSERT_TRUE(saved.ok()) << saved.error();
    expectUntouched(folder / "victim", victim);
    EXPECT_EQ(entriesOf(folder / "moved"), (std::vector<std::string>{"doc.json", "media"}));
    EXPECT_EQ(entriesOf(folder / "moved" / "media"), kPictures);
}

// An interrupt while a picture is being written after the swap: the temporary file goes from
// the folder it was made in, and no file of its name is looked for behind the link.
TEST(SwappedMediaFolder, AnInterruptTakesTheTemporaryFileFromTheFolderItWasMadeIn) {
    ScratchFolder folder;
    const fs::path out = folder / "out";
    const auto victim = plantVictim(folder / "victim");
    fs::create_directories(out);
    const pid_t child = ::fork();
    if (child == 0) {
        actAfterRenaming = kPictures[0];
        // The next sync is that of the second picture's temporary file.
        afterRenamed = [&] {
            swapMediaForLink(out);
            beforeNextSync = [] { ::raise(SIGTERM); };
        };
        const auto saved = saveDocument(threePictures(), out / "doc.json", FileFormat::Json);
        ::_exit(saved.ok() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    expectUntouched(folder / "victim", victim);
    // The first picture was in place before the interrupt and stays; nothing else is left.
    EXPECT_EQ(entriesOf(out / "moved"), std::vector<std::string>{kPictures[0]});
    EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"media", "moved"}));
}

} // namespace
} // namespace nolvar::io
