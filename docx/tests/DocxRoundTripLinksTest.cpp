// A document exported and read back by the Word import keeps its links, bookmarks and fields.
// Expected differences: block ids (compared here by the blocks' positions), the "_Ref"
// bookmarks the export adds (the import hides names that begin with "_"), the Hyperlink
// character style on link runs, and runs cut where a bookmark falls inside them.
#include <gtest/gtest.h>

#include <map>

#include "docx/DocxExport.h"
#include "docx/DocxImporter.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"

namespace nolvar::docx {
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
    auto bytes = exportDocx(original.value());
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto imported = importDocx(std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size()),
                               "x.docx");
    ASSERT_TRUE(imported.ok()) << imported.error();
    std::vector<std::string> sent = summary(model::documentToJson(original.value()));
    std::vector<std::string> back = summary(model::documentToJson(imported.value().document));
    // The import reads the bookmarks in text order, with each paragraph's marks in offset order.
    std::sort(sent.begin() + 4, sent.end());
    std::sort(back.begin() + std::min<std::ptrdiff_t>(4, back.size()), back.end());
    EXPECT_EQ(back, sent);
}

} // namespace
} // namespace nolvar::docx
