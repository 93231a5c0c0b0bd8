/*
 * Checks how a JSON document and the picture files in the "media" folder beside it are read and
 * written together. The loading tests lay out a scratch folder, open the document and look at the
 * bytes, types and warnings that come back. The saving tests build a document in memory, write it,
 * then inspect the folder or open the result again. Running through both directions are the rules
 * that reads and writes stay inside the folder, that a missing picture is a warning and not an
 * error, and that a failed save leaves earlier files alone.
 */
#include "io/WebJson.h"

#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "io/NativePackage.h"
#include "io/OpenDocument.h"
#include "io/SaveDocument.h"
#include "model/Build.h"
#include "model/DocumentJson.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace nolvar::io {
namespace {

using namespace test;

// Expected when pictures are listed but there is no folder at all. The tests compare the whole
// warning list, so a change of wording or a second warning makes them fail.
constexpr const char* folderWarning =
    "No se encontró la carpeta «media» junto al documento: las imágenes se muestran vacías";
// Expected when the folder exists but some listed pictures cannot be read from it; it appears once
// however many are missing.
constexpr const char* filesWarning = "Imágenes no encontradas en la carpeta «media»: se muestran vacías";

void writeBytes(const std::filesystem::path& path, const ByteList& bytes) { writeFile(path, toText(bytes)); }

// Tells whether a name still stands for the same file on disk, which comparing contents cannot
// show. stat follows links, so for a link this would be the number of its target.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// Builds a picture entry whose type is image/gif whatever the bytes are, and leaves its width and
// height untouched. An empty list is allowed and gives an entry with zero bytes, which one of the
// tests needs.
model::MediaItem itemWithBytes(std::string file, const ByteList& bytes) {
    model::MediaItem item;
    item.file = std::move(file);
    item.mime = "image/gif";
    item.bytes = makeMediaBytes(bytes);
    return item;
}

TEST(WebJson, OpenJsonBytesParsesWithoutMedia) {
    // The three leading bytes are the UTF-8 byte order mark, which must be skipped before parsing.
    auto opened = openJsonBytes(viewOf("\xEF\xBB\xBF{\"version\": 1, \"name\": \"Carta.docx\"}"));
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value().format, FileFormat::Json);
    EXPECT_EQ(opened.value().document.name, "Carta.docx");
    EXPECT_TRUE(opened.value().warnings.empty());

    auto broken = openJsonBytes(viewOf("{\"version\": "));
    ASSERT_FALSE(broken.ok());
    // The text has 12 characters, so column 13 is the position just past its end. The parser's own
    // message is passed on inside the Spanish one.
    EXPECT_EQ(broken.error(), "Documento inválido: el JSON no se pudo analizar "
                              "(Invalid JSON at line 1, column 13: unexpected end of input)");
}

TEST(WebJson, MissingMediaFolderWarnsOnlyWhenMediaAreListed) {
    ScratchFolder folder;
    writeFile(folder / "plain.json", R"({"version": 1})");
    // The same document as the plain one but with a listed picture; that listing alone decides
    // whether a missing folder deserves a warning.
    writeFile(folder / "pics.json", R"({"version": 1, "media": {"k1": {"file": "media/a.gif"}}})");

    auto plain = openJsonWithMediaFolder(folder / "plain.json");
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_TRUE(plain.value().warnings.empty());

    auto pics = openJsonWithMediaFolder(folder / "pics.json");
    ASSERT_TRUE(pics.ok()) << pics.error();
    EXPECT_EQ(pics.value().warnings, std::vector<std::string>{folderWarning});
    // The entry stays in the document without bytes, so the listing is not lost when its picture
    // cannot be found.
    EXPECT_FALSE(pics.value().document.media.at("k1").bytes);

    // A file named "media" is not a folder either.
    writeFile(folder / "media", "x");
    auto beside = openJsonWithMediaFolder(folder / "pics.json");
    ASSERT_TRUE(beside.ok()) << beside.error();
    EXPECT_EQ(beside.value().warnings, std::vector<std::string>{folderWarning});
}

TEST(WebJson, ListedMediaAreFoundByFileNameThenByKey) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "media");
    // The three pictures differ in size, so a lookup that picks the wrong file shows up in the
    // byte comparison.
    const ByteList a = makeGif(2, 3), byKey = makeGif(4, 5), png = makeGif(8, 8);
    writeBytes(folder / "media" / "a.gif", a);
    writeBytes(folder / "media" / "k2", byKey);
    writeBytes(folder / "media" / "typed.gif", png);
    writeFile(folder / "media" / "empty.gif", "");
    // k1 is found by its file name. k2 names a file that is not there, but a file called "k2"
    // exists, so the key serves as second choice. k3 declares a type that differs from its GIF
    // bytes. k4 has no file, k5 has an empty one, which counts as missing, and k6 tries to climb
    // out of the folder.
    writeFile(folder / "doc.json", R"({"version": 1, "media": {
        "k1": {"file": "media/a.gif"},
        "k2": {"file": "media/gone.gif", "mime": ""},
        "k3": {"file": "media/typed.gif", "mime": "image/png"},
        "k4": {"file": "media/missing.gif"},
        "k5": {"file": "media/empty.gif"},
        "k6": {"file": "media/../../escape.gif"}}})");

    auto opened = openJsonWithMediaFolder(folder / "doc.json");
    ASSERT_TRUE(opened.ok()) << opened.error();
    const auto& media = opened.value().document.media;
    EXPECT_EQ(*media.at("k1").bytes, a);
    EXPECT_EQ(media.at("k1").mime, "image/gif"); // sniffed: the JSON gave none
    EXPECT_EQ(*media.at("k2").bytes, byKey);
    EXPECT_EQ(media.at("k3").mime, "image/png"); // a declared type is kept
    EXPECT_FALSE(media.at("k4").bytes);
    EXPECT_FALSE(media.at("k5").bytes);
    EXPECT_FALSE(media.at("k6").bytes);
    // Three pictures are missing (k4, k5 and k6), yet there is a single warning.
    EXPECT_EQ(opened.value().warnings, std::vector<std::string>{filesWarning});
}

// A hostile document can name one large file under thousands of keys; each name must cost
// one read and one copy in memory, not one per key.
TEST(WebJson, OneFileListedUnderManyKeysIsReadOnce) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "media");
    const ByteList picture = makeGif(3, 3);
    writeBytes(folder / "media" / "same.gif", picture);
    std::string json = R"({"version": 1, "media": {)";
    // Builds members k0 to k199, with a comma before each one except the first.
    for (int i = 0; i < 200; ++i)
        json += (i ? "," : "") + std::string("\"k") + std::to_string(i) + R"(": {"file": "media/same.gif"})";
    json += "}}";
    writeFile(folder / "doc.json", json);

    auto opened = openJsonWithMediaFolder(folder / "doc.json");
    ASSERT_TRUE(opened.ok()) << opened.error();
    const auto& media = opened.value().document.media;
    ASSERT_EQ(media.size(), 200u);
    for (const auto& [key, item] : media) {
        ASSERT_TRUE(item.bytes) << key;
        // Compares addresses, not contents: 200 separate copies would have equal bytes and pass a
        // comparison of contents.
        EXPECT_EQ(item.bytes.get(), media.at("k0").bytes.get()) << key;
    }
    // The shared buffer must also hold the right picture, which equal addresses alone do not
    // prove.
    EXPECT_EQ(*media.at("k199").bytes, picture);
}

TEST(WebJson, ImagesThatRunsUseAreAddedFromTheFolder) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "media");
    const ByteList logo = makeGif(40, 30);
    writeBytes(folder / "media" / "logo.gif", logo);
    writeFile(folder / "media" / "notes.txt", "text, not an image");
    // The document lists no media, so pictures can only come from the names in the runs. logo.gif
    // is used in two paragraphs to check that it is added once. The other names are a text file, a
    // file that does not exist and a path leading out of the folder, and none of them may become
    // an entry.
    writeFile(folder / "doc.json", R"({"version": 1, "body": [
        {"t": "p", "id": "b1", "runs": [
            {"t": "image", "rid": "logo.gif"}, {"t": "image", "rid": "notes.txt"},
            {"t": "image", "rid": "nothere.gif"}, {"t": "image", "rid": "../doc.json"}]},
        {"t": "p", "id": "b2", "runs": [{"t": "image", "rid": "logo.gif"}]}]})");

    auto opened = openJsonWithMediaFolder(folder / "doc.json");
    ASSERT_TRUE(opened.ok()) << opened.error();
    const LoadedDocument& loaded = opened.value();
    // Names that cannot be resolved from runs raise no warning; only listed media do.
    EXPECT_TRUE(loaded.warnings.empty());
    ASSERT_EQ(loaded.document.media.size(), 1u);
    // The entry's key is the name used by the run, so the run finds its picture without being
    // changed.
    const model::MediaItem& item = loaded.document.media.at("logo.gif");
    EXPECT_EQ(item.file, "media/logo.gif");
    EXPECT_EQ(item.mime, "image/gif");
    // The JSON gives no size, so 40 by 30 must come from the picture itself.
    EXPECT_EQ(item.w, 40.0);
    EXPECT_EQ(item.h, 30.0);
    EXPECT_EQ(*item.bytes, logo);
}

// Only a regular file whose real path lies in the media folder is read: a link leading out
// (to a private file), a folder or a FIFO is a missing picture, and a link to another file of
// the folder is fine.
TEST(WebJson, MediaFolderReadsStayInsideTheFolder) {
    ScratchFolder folder;
    const auto media = folder / "media";
    std::filesystem::create_directories(media);
    std::filesystem::create_directories(folder / "private");
    // The text inside this picture is a marker that can be searched for later in the bytes of the
    // saved package.
    const ByteList secret = makeGif(7, 7, "private key material");
    const ByteList inside = makeGif(2, 2);
    writeBytes(folder / "private" / "secret.gif", secret);
    writeBytes(media / "real.gif", inside);
    std::filesystem::create_symlink(folder / "private" / "secret.gif", media / "out.gif");
    // A relative link is resolved from the folder that holds it, so this one reaches the same
    // private file as the absolute link above.
    std::filesystem::create_symlink("../private/secret.gif", media / "relative.gif");
    std::filesystem::create_symlink(folder / "private", media / "sub");
    // The one link that must work: its target is another file of the media folder.
    std::filesystem::create_symlink("real.gif", media / "alias.gif");
    std::filesystem::create_directory(media / "folder.gif");
    // Opening a FIFO for reading normally waits until something writes to it, so a loader that
    // opened it without checking the kind of file could hang the test.
    ASSERT_EQ(::mkfifo((media / "fifo.gif").c_str(), 0600), 0);
    // The same names are tried through both routes, as listed media and as names in runs.
    // "/dev/zero" is absolute, and joining an absolute path to a folder with the filesystem
    // library drops the folder, so a plain join would read from an endless device.
    writeFile(folder / "doc.json", R"({"version": 1, "media": {
        "k1": {"file": "media/out.gif"},
        "k2": {"file": "media/relative.gif"},
        "k3": {"file": "media/folder.gif"},
        "k4": {"file": "media/fifo.gif"},
        "k5": {"file": "media/alias.gif"}},
      "body": [{"t": "p", "id": "b1", "runs": [
            {"t": "image", "rid": "out.gif"}, {"t": "image", "rid": "relative.gif"},
            {"t": "image", "rid": "/dev/zero"}, {"t": "image", "rid": "fifo.gif"}]}]})");

    // The document as a whole still opens: each unreadable picture costs only its own bytes.
    auto opened = openJsonWithMediaFolder(folder / "doc.json");
    ASSERT_TRUE(opened.ok()) << opened.error();
    const auto& loaded = opened.value();
    for (const char* key : {"k1", "k2", "k3", "k4"}) EXPECT_FALSE(loaded.document.media.at(key).bytes) << key;
    ASSERT_TRUE(loaded.document.media.at("k5").bytes);
    EXPECT_EQ(*loaded.document.media.at("k5").bytes, inside);
    // Five is the number of listed entries, so none of the four names in the runs became a sixth.
    EXPECT_EQ(loaded.document.media.size(), 5u); // no unlisted picture was added through a link
    EXPECT_EQ(loaded.warnings, std::vector<std::string>{filesWarning});

    // Converted to a package, the private file is nowhere in it.
    ASSERT_TRUE(saveDocument(loaded.document, folder / "out.nolvar", FileFormat::Native).ok());
    auto reopened = openDocument(folder / "out.nolvar");
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    // An entry may lack bytes, but if it has some they must not be those of the private file.
    for (const auto& [key, item] : reopened.value().document.media)
        EXPECT_TRUE(!item.bytes || *item.bytes != secret) << key;
    const std::string package = readFile(folder / "out.nolvar");
    EXPECT_EQ(package.find("private key material"), std::string::npos);
}

TEST(WebJson, WriteMediaFolderNamesFilesSafely) {
    ScratchFolder folder;
    model::Document document;
    const ByteList one = makeGif(1, 1), two = makeGif(2, 2), three = makeGif(3, 3);
    // Only the last part of the path counts, so this is written as x.gif inside the folder and not
    // one level up.
    document.media["k1"] = itemWithBytes("media/../x.gif", one);
    // There is no name after the slash, so the key "k2" becomes the file name.
    document.media["k2"] = itemWithBytes("media/", two);
    // The path ends in a slash and the key contains a colon, so neither can serve; the picture is
    // left out without making the call fail.
    document.media["k:3"] = itemWithBytes("media/sub/", three); // no safe name at all
    // An entry that has a name but no bytes leads to no file.
    document.media["k4"].file = "media/nobytes.gif";

    auto written = writeMediaFolder(document, folder / "media");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(written.value(), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "media"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Two of the four entries reach the disk, each directly in the folder with no subfolder made
    // for it.
    EXPECT_EQ(names, (std::vector<std::string>{"k2", "x.gif"}));
    EXPECT_EQ(readFile(folder / "media" / "x.gif"), toText(one));
    EXPECT_EQ(readFile(folder / "media" / "k2"), toText(two));
}

TEST(WebJson, WriteMediaFolderWithoutBytesCreatesNothing) {
    ScratchFolder folder;
    model::Document document;
    document.media["k1"].file = "media/a.gif";
    // Zero bytes are treated like no bytes at all, so this entry does not cause the folder to be
    // created either.
    document.media["k2"] = itemWithBytes("media/b.gif", {});
    auto written = writeMediaFolder(document, folder / "media");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_TRUE(folder.entries().empty());
}

TEST(WebJson, ExistingMediaFileIsKeptOnlyWhenItsBytesAreTheSame) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "media");
    // "new" and "old" have the same length, so both pictures have the same size and only a
    // comparison of the bytes can tell them apart.
    const ByteList current = makeGif(5, 5, "new"), sameSize = makeGif(5, 5, "old");
    model::Document document;
    document.media["k"] = itemWithBytes("media/pic.gif", current);
    const auto target = folder / "media" / "pic.gif";

    struct Case {
        const char* name;
        std::string existing;
        bool keptInPlace;
    };
    // Only the first row may leave the file as it is. In the other two the inode must change,
    // which means the name is given a new file and the old one is not overwritten in place.
    const Case cases[] = {
        {"same bytes", toText(current), true},
        {"different picture of the same size", toText(sameSize), false},
        {"different size", "short", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, c.existing);
        // Taken after the test has written its own content, so any later change of inode comes
        // from the save.
        const ino_t before = inodeOf(target);
        auto written = writeMediaFolder(document, folder / "media");
        ASSERT_TRUE(written.ok()) << written.error();
        // Kept or replaced, the file must end up with the document's bytes.
        EXPECT_EQ(readFile(target), toText(current));
        EXPECT_EQ(inodeOf(target) == before, c.keptInPlace);
    }
}

// Pictures whose files have the same name (in different folders, or one falling back to its
// key) must each come back with their own bytes after a save, not all with the last one
// written; pictures that share their bytes may keep sharing one file.
TEST(WebJson, SavedPicturesSharingAFileNameKeepTheirOwnBytes) {
    // Each picture has its own size and text, so one brought back under the wrong key cannot pass
    // as another.
    const ByteList red = makeGif(1, 1, "red"), blue = makeGif(2, 2, "blue"), green = makeGif(3, 3, "green");
    struct Item {
        const char* key;
        const char* file;
        const ByteList* bytes;
    };
    // The files column holds the sorted names expected in the folder after the save.
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> files;
    };
    // A name already taken by other bytes makes a picture fall back to its key. In the first row
    // k1 gets photo.gif and k2 is stored as "k2". In the second, the key "photo.gif" itself takes
    // the name, so zz is stored as "zz". In the third, k1 and k2 have equal bytes and share
    // photo.gif, and k3 uses its key.
    const Case cases[] = {
        {"same name in two folders",
         {{"k1", "media/a/photo.gif", &red}, {"k2", "media/b/photo.gif", &blue}},
         {"k2", "photo.gif"}},
        {"a key fallback taking another picture's name",
         {{"photo.gif", "media/", &red}, {"zz", "media/photo.gif", &blue}},
         {"photo.gif", "zz"}},
        {"three pictures, two with the same bytes",
         {{"k1", "media/photo.gif", &red}, {"k2", "media/x/photo.gif", &red}, {"k3", "media/y/photo.gif", &green}},
         {"k3", "photo.gif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so files of one case cannot take names in the next.
        ScratchFolder folder;
        model::Document document;
        for (const Item& item : c.items) document.media[item.key] = itemWithBytes(item.file, *item.bytes);

        auto saved = saveDocument(document, folder / "doc.json", FileFormat::Json);
        ASSERT_TRUE(saved.ok()) << saved.error();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "media"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files);

        // Opening the result again proves that the saved JSON and the folder agree: every key must
        // lead to its own bytes, whatever name its file was given.
        auto reopened = openJsonWithMediaFolder(folder / "doc.json");
        ASSERT_TRUE(reopened.ok()) << reopened.error();
        EXPECT_TRUE(reopened.value().warnings.empty());
        for (const Item& item : c.items) {
            const model::MediaItem& back = reopened.value().document.media.at(item.key);
            ASSERT_TRUE(back.bytes) << item.key;
            EXPECT_EQ(*back.bytes, *item.bytes) << item.key;
        }
        // The document saved must not change: the renaming is for the file only.
        EXPECT_EQ(document.media.at(c.items[1].key).file, c.items[1].file);
    }
}

TEST(WebJson, WriteMediaFolderErrors) {
    ScratchFolder folder;
    model::Document document;
    document.media["k"] = itemWithBytes("media/pic.gif", makeGif(1, 1));

    // An ordinary file holds the folder's name, so the folder cannot be made. The text in brackets
    // is the system's own reason.
    writeFile(folder / "media", "a file where the folder should be");
    auto blocked = writeMediaFolder(document, folder / "media");
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "No se pudo crear la carpeta de imágenes: " + (folder / "media").string() +
                                  " (Not a directory)");

    // Here the folder is fine, but the picture's own name belongs to a directory with something in
    // it. The save must report that and not clear it away.
    std::filesystem::create_directories(folder / "m2" / "pic.gif" / "inside");
    auto replaced = writeMediaFolder(document, folder / "m2");
    ASSERT_FALSE(replaced.ok());
    EXPECT_EQ(replaced.error(), "Es una carpeta, no un archivo: " + (folder / "m2" / "pic.gif").string());
}

// Picture names can be foreseen (a hash of the bytes), so anyone who may write into the output
// folder could plant a link under one: the save must replace the link, not write through it, and
// must not write its pictures into a "media" that leads elsewhere.
TEST(WebJson, APictureSaveFollowsNoLinkPlantedInTheOutputFolder) {
    ScratchFolder folder;
    const ByteList picture = makeGif(4, 4, "picture");
    model::Document document;
    document.media["k"] = itemWithBytes("media/04eabc31c66d2706.gif", picture);
    std::filesystem::create_directories(folder / "victim");
    std::filesystem::create_directories(folder / "elsewhere");
    writeFile(folder / "victim" / "target.jpg", std::string("the victim's own file"));

    // A link under the picture's own name, leading out of the folder.
    std::filesystem::create_directories(folder / "out" / "media");
    // Relative to out/media, the two steps up lead back to the scratch folder, so the link points
    // at the victim's file.
    std::filesystem::create_symlink("../../victim/target.jpg", folder / "out" / "media" / "04eabc31c66d2706.gif");
    auto saved = saveDocument(document, folder / "out" / "doc.json", FileFormat::Json);
    ASSERT_TRUE(saved.ok()) << saved.error();
    // Writing through the link would have changed this file, so it is checked before the link
    // itself.
    EXPECT_EQ(readFile(folder / "victim" / "target.jpg"), "the victim's own file");
    const auto written = folder / "out" / "media" / "04eabc31c66d2706.gif";
    EXPECT_FALSE(std::filesystem::is_symlink(written)) << "the link must be replaced by the picture";
    EXPECT_EQ(readFile(written), toText(picture));
    auto reopened = openJsonWithMediaFolder(folder / "out" / "doc.json");
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    ASSERT_TRUE(reopened.value().document.media.at("k").bytes);
    EXPECT_EQ(*reopened.value().document.media.at("k").bytes, picture);

    // The same bytes behind the link are no reason to keep it.
    writeFile(folder / "victim" / "same.gif", toText(picture));
    // A link cannot be created under a name that exists, so the picture from the first save has to
    // go first.
    std::filesystem::remove(written);
    std::filesystem::create_symlink("../../victim/same.gif", written);
    ASSERT_TRUE(saveDocument(document, folder / "out" / "doc.json", FileFormat::Json).ok());
    // An existing file with the same bytes is normally kept, but that rule must look at the name
    // itself: a link stays outside the folder's control even when its target matches now.
    EXPECT_FALSE(std::filesystem::is_symlink(written));

    // "media" itself a link to another folder: refused, nothing written there, no document.
    std::filesystem::create_directories(folder / "out2");
    // The target is relative to out2, so it leads to the empty "elsewhere" folder beside it.
    std::filesystem::create_directory_symlink("../elsewhere", folder / "out2" / "media");
    auto refused = saveDocument(document, folder / "out2" / "doc.json", FileFormat::Json);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "La carpeta de imágenes es un enlace simbólico y no se guardan imágenes a través de "
                               "él (bórrelo o guarde el documento en otra carpeta): " +
                                   (folder / "out2" / "media").string());
    EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));
    // No document may be left either, since it would refer to pictures that were not saved.
    EXPECT_FALSE(std::filesystem::exists(folder / "out2" / "doc.json"));
    // The link is refused but left in place; it is neither removed nor replaced by a real folder.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "out2" / "media"));
}

// The user's own link as the document's name is followed, as for every output; its pictures go
// beside the name the user typed.
TEST(WebJson, TheDocumentNameTheUserLinkedIsFollowed) {
    ScratchFolder folder;
    model::Document document;
    document.media["k"] = itemWithBytes("media/p.gif", makeGif(1, 1));
    std::filesystem::create_directories(folder / "real");
    writeFile(folder / "real" / "doc.json", std::string("old"));
    // Unlike a link under a picture's name, this one stands under the document name given to the
    // save, so it has to survive.
    std::filesystem::create_symlink("real/doc.json", folder / "doc.json");
    auto saved = saveDocument(document, folder / "doc.json", FileFormat::Json);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "doc.json"));
    // Together with the check above, this shows that the new text went to the link's target.
    EXPECT_NE(readFile(folder / "real" / "doc.json"), "old");
    // The media folder is worked out from the path as given, before following the link, so it is
    // not real/media.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "media" / "p.gif"));
}

// A save that fails part-way takes away the pictures it wrote where there were none, and leaves
// those that were there.
TEST(WebJson, AFailedSaveTakesAwayOnlyThePicturesItWrote) {
    ScratchFolder folder;
    model::Document document;
    document.media["k1"] = itemWithBytes("media/a.gif", makeGif(1, 1));
    document.media["k2"] = itemWithBytes("media/b.gif", makeGif(2, 2)); // a folder stops the save here
    document.media["k3"] = itemWithBytes("media/kept.gif", makeGif(3, 3));
    // A directory under the picture's name makes that picture's write fail, as in the test of the
    // error messages.
    std::filesystem::create_directories(folder / "media" / "b.gif");
    // No entry of the document uses this name, so neither the save nor its undoing has reason to
    // touch it.
    writeFile(folder / "media" / "old.gif", std::string("anterior"));
    const ByteList kept = makeGif(3, 3);
    // This file already holds the very bytes of k3. Undoing by the names in the document would
    // delete it; the undoing must go by what the save itself created.
    writeFile(folder / "media" / "kept.gif", std::span<const std::uint8_t>(kept));

    const auto saved = saveDocument(document, folder / "doc.json", FileFormat::Json);
    ASSERT_FALSE(saved.ok());
    // a.gif was not there before, so nothing of it may remain after the failure.
    EXPECT_FALSE(std::filesystem::exists(folder / "media" / "a.gif"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "media" / "b.gif"));
    EXPECT_EQ(readFile(folder / "media" / "old.gif"), "anterior");
    EXPECT_EQ(readFile(folder / "media" / "kept.gif"), std::string(kept.begin(), kept.end()));
    // The document must not appear when its pictures could not all be written.
    EXPECT_FALSE(std::filesystem::exists(folder / "doc.json"));
}

TEST(WebJson, MediaFolderSitsBesideTheDocument) {
    EXPECT_EQ(mediaFolderFor("/a/b/doc.json"), std::filesystem::path("/a/b/media"));
    // A bare file name has no folder part, so the result stays relative to the current folder and
    // does not become "/media".
    EXPECT_EQ(mediaFolderFor("doc.json"), std::filesystem::path("media"));
}

} // namespace
} // namespace nolvar::io
