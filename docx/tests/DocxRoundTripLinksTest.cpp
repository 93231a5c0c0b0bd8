// A document exported and read back by the Word import keeps its links, bookmarks and fields.
// Expected differences: block ids (compared here by the blocks' positions), the "_Ref"
// bookmarks the export adds (the import hides names that begin with "_"), the Hyperlink
// character style on link runs, and runs cut where a bookmark falls inside them.
#include <gtest/gtest.h>

#include <map>

#include "docx/DocxExport.h"
#include "docx/DocxImporter.h"
#include "docx/tests/RoundTripSupport.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"

namespace nolvar::docx {
// From DocxTestSupport.h, whose writer types share names with the importer's.
namespace testing {
std::vector<std::uint8_t> pngOf(std::uint8_t shade);
}
namespace {

// Block ids of the body's paragraphs -> "#" and their position.
std::map<std::string, std::string> positions(const core::Json& document) {
    std::map<std::string, std::string> out;
    int index = 0;
    for (const auto& block : document["body"].arrayRef()) {
        if (block.find("hf") || block.find("cell") || block.find("fn")) continue;
        out.emplace(io::jsonToText(block["id"]), "#" + std::to_string(index++));
    }
    return out;
}

std::string place(const std::map<std::string, std::string>& at, const std::string& id) {
    const auto found = at.find(id);
    return found == at.end() ? "?" + id : found->second;
}

// One line per body paragraph with its text, links and fields, block ids as positions; then
// one line per bookmark.
std::vector<std::string> summary(const core::Json& document) {
    const auto at = positions(document);
    std::vector<std::string> out;
    for (const auto& block : document["body"].arrayRef()) {
        if (block.find("hf") || block.find("cell") || block.find("fn")) continue;
        std::string line;
        std::string lastText; // the char properties of the text run just written, to join slices
        for (const auto& run : block["runs"].arrayRef()) {
            const std::string kind = run["t"].asString("text");
            const std::string props = kind == "text" ? run["char"].dump() : std::string();
            if (kind == "text" && !lastText.empty() && props == lastText && line.ends_with("]")) {
                line.insert(line.size() - 1, run["text"].asString());
                continue;
            }
            lastText = kind == "text" ? props : std::string();
            if (kind == "text") line += "[" + run["text"].asString() + "]";
            else if (kind == "field") {
                std::string code = io::jsonToText(run["code"]);
                // A page reference names its block: compare the block's position.
                if (code.starts_with("PAGEREF ")) {
                    const auto end = code.find(' ', 8);
                    code = "PAGEREF " + place(at, code.substr(8, end - 8)) + (end == std::string::npos ? "" : code.substr(end));
                }
                line += "{" + code + "|" + io::jsonToText(run["result"]) + "}";
            } else line += "<" + kind + ">";
            const std::string link = io::jsonToText(run["char"]["link"]);
            if (!link.empty()) line += "->" + (link.front() == '#' ? place(at, link.substr(1)) : link);
        }
        out.push_back(line);
    }
    for (const auto& bookmark : document["bookmarks"].arrayRef())
        out.push_back("bookmark " + io::jsonToText(bookmark["name"]) + " " + place(at, io::jsonToText(bookmark["blockId"])) +
                      " " + io::jsonToText(bookmark["offset"]));
    return out;
}

TEST(DocxRoundTrip, LinksBookmarksAndFields) {
    auto original = model::parseDocumentJson(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"}],
        "sections":[{"id":"s"}],"body":[
        {"t":"p","id":"intro","style":"Normal","runs":[{"t":"text","text":"Ver "},
            {"t":"text","text":"destino","char":{"link":"#target"}},{"t":"text","text":" y "},
            {"t":"text","text":"web","char":{"link":"https://example.com/a?x=1&y=2"}},{"t":"text","text":" o "},
            {"t":"text","text":"marca","char":{"link":"#marca"}}]},
        {"t":"p","id":"campos","style":"Normal","runs":[{"t":"text","text":"Página "},
            {"t":"field","code":"PAGE","result":"1"},{"t":"text","text":" de "},{"t":"field","code":"NUMPAGES","result":"3"},
            {"t":"text","text":", ver página "},{"t":"field","code":"PAGEREF target \\h","result":"2"},
            {"t":"text","text":" "},{"t":"field","code":"DATE \\@ \"d/M/yyyy\"","result":"1/5/2024"}]},
        {"t":"p","id":"target","style":"Normal","runs":[{"t":"text","text":"Aquí está el destino"}]},
        {"t":"p","id":"otro","style":"Normal","runs":[{"t":"text","text":"Hola"},{"t":"text","text":"Mundo"}]}],
      "bookmarks":[{"name":"marca","blockId":"otro","offset":3},{"name":"inicio","blockId":"intro","offset":0},
                   {"name":"fin","blockId":"otro","offset":9}]})");
    ASSERT_TRUE(original.ok()) << original.error();
    auto imported = testing::throughWord(original.value());
    ASSERT_TRUE(imported.ok()) << imported.error();
    std::vector<std::string> sent = summary(model::documentToJson(original.value()));
    std::vector<std::string> back = summary(model::documentToJson(imported.value().document));
    // The import reads the bookmarks in text order, with each paragraph's marks in offset order.
    std::sort(sent.begin() + 4, sent.end());
    std::sort(back.begin() + std::min<std::ptrdiff_t>(4, back.size()), back.end());
    EXPECT_EQ(back, sent);
}

// Notes (texts, kinds, the numbers their references take), comments (texts, authors,
// initials, dates, resolved state, replies, ranges) and pictures (size, wrapping, alignment,
// bytes) come back; note ids and media keys may change.
TEST(DocxRoundTrip, NotesCommentsAndPictures) {
    auto original = model::parseDocumentJson(R"({"version":1,"styles":[{"id":"Normal","type":"paragraph"}],
        "sections":[{"id":"s"}],"body":[
        {"t":"p","id":"p1","style":"Normal","runs":[{"t":"text","text":"Texto"},{"t":"field","code":"NOTEREF pie","result":"1"},
            {"t":"text","text":" y final"},{"t":"field","code":"NOTEREF fin","result":"i"},
            {"t":"image","rid":"m/0123456789abcdef.png","w":1440,"h":720,"wrap":"square","align":"center","alt":"Logo"}]},
        {"t":"p","id":"p2","style":"Normal","runs":[{"t":"text","text":"Segundo"},
            {"t":"image","rid":"m/0123456789abcdef.png","w":720,"h":720}]},
        {"t":"p","id":"n1","style":"Normal","fn":{"id":"pie","kind":"footnote"},"runs":[{"t":"text","text":"Nota al pie"}]},
        {"t":"p","id":"n2","style":"Normal","fn":{"id":"fin","kind":"endnote"},"runs":[{"t":"text","text":"Nota final"}]}],
      "comments":[{"author":"Ana","initials":"AN","date":"2024-05-01T10:00:00Z","text":"uno\ndos","blockId":"p1",
                   "start":0,"end":5,"resolved":true,"replies":[{"author":"Eva","date":"2024-05-02T08:30:00Z","text":"re"}]},
                  {"author":"Luis","text":"corto","blockId":"p2","start":2,"end":4}]})");
    ASSERT_TRUE(original.ok()) << original.error();
    model::Document document = original.take();
    const std::vector<std::uint8_t> png = testing::pngOf(42);
    document.media["m/0123456789abcdef.png"].bytes = std::make_shared<const std::vector<std::uint8_t>>(png);
    auto imported = testing::throughWord(document);
    ASSERT_TRUE(imported.ok()) << imported.error();
    const model::Document& back = imported.value().document;
    const core::Json json = model::documentToJson(back);

    // Notes: kind and text (the import gives back the number as a leading superscript run),
    // and each reference names the note of the same order.
    std::vector<std::string> notes;
    std::map<std::string, int> noteOrder;
    for (const auto& block : json["body"].arrayRef()) {
        if (!block["fn"].isObject()) continue;
        std::string text;
        for (const auto& run : block["runs"].arrayRef())
            if (!io::jsonToBool(run["char"]["sup"])) text += run["text"].asString();
        notes.push_back(io::jsonToText(block["fn"]["kind"]) + ":" + std::string(io::trimAscii(std::string_view(text))));
        noteOrder.emplace(io::jsonToText(block["fn"]["id"]), static_cast<int>(noteOrder.size()));
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"footnote:Nota al pie", "endnote:Nota final"}));
    std::vector<int> references;
    for (const auto& run : json["body"].at(0)["runs"].arrayRef())
        if (run["t"].asString() == "field" && run["code"].asString().starts_with("NOTEREF "))
            references.push_back(noteOrder.at(run["code"].asString().substr(8)));
    EXPECT_EQ(references, (std::vector<int>{0, 1}));

    // Comments.
    ASSERT_EQ(json["comments"].size(), 2u);
    const core::Json& first = json["comments"].at(0);
    EXPECT_EQ(first["author"].asString(), "Ana");
    EXPECT_EQ(first["initials"].asString(), "AN");
    EXPECT_EQ(first["date"].asString(), "2024-05-01T10:00:00Z");
    EXPECT_EQ(first["text"].asString(), "uno\ndos");
    EXPECT_TRUE(first["resolved"].asBool());
    EXPECT_EQ(first["blockId"], json["body"].at(0)["id"]);
    EXPECT_EQ(first["start"].asInt(), 0);
    EXPECT_EQ(first["end"].asInt(), 5);
    ASSERT_EQ(first["replies"].size(), 1u);
    EXPECT_EQ(first["replies"].at(0)["author"].asString(), "Eva");
    EXPECT_EQ(first["replies"].at(0)["text"].asString(), "re");
    EXPECT_EQ(first["replies"].at(0)["date"].asString(), "2024-05-02T08:30:00Z");
    const core::Json& second = json["comments"].at(1);
    EXPECT_EQ(second["author"].asString(), "Luis");
    EXPECT_FALSE(second["resolved"].asBool());
    EXPECT_EQ(second["blockId"], json["body"].at(1)["id"]);
    EXPECT_EQ(second["start"].asInt(), 2);
    EXPECT_EQ(second["end"].asInt(), 4);

    // Pictures: both runs name one media item holding the same bytes.
    std::vector<std::string> pictures;
    for (const auto& block : json["body"].arrayRef())
        for (const auto& run : block["runs"].arrayRef()) {
            if (run["t"].asString() != "image") continue;
            pictures.push_back(io::jsonToText(run["w"]) + "x" + io::jsonToText(run["h"]) + " " + run["wrap"].asString("inline") +
                               " " + run["align"].asString("left") + " " + run["alt"].asString());
            const auto item = back.media.find(run["rid"].asString());
            ASSERT_NE(item, back.media.end());
            ASSERT_TRUE(item->second.bytes);
            EXPECT_TRUE(*item->second.bytes == png);
        }
    EXPECT_EQ(pictures, (std::vector<std::string>{"1440x720 square center Logo", "720x720 inline left Imagen"}));
}

} // namespace
} // namespace nolvar::docx
