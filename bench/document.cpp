// Reads and writes a generated document of many paragraphs, with tables and lists, through the
// "document.json" reader and writer, and prints paragraphs per second for each direction. No
// other program reads this schema, so the reference figure beside them is the plain Json
// parse and dump of the same text: the floor under which the schema layer cannot go.
//
//   bench_document [paragraphs]        (default 200000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/Json.h"
#include "model/DocumentJson.h"

using nolvar::core::Json;

namespace {

Json numberingOf(const char* list, int level) {
    Json n = Json::emptyObject();
    n.set("listId", list);
    n.set("level", level);
    return n;
}

Json textRun(std::string text, bool bold) {
    Json run = Json::emptyObject();
    run.set("t", "text");
    run.set("text", std::move(text));
    if (bold) run.set("char", Json::object({{"bold", true}, {"size", 12}}));
    return run;
}

Json paragraph(const std::string& id, Json para, Json runs) {
    Json block = Json::emptyObject();
    block.set("t", "p");
    block.set("id", id);
    block.set("sec", "sec1");
    block.set("style", "Normal");
    if (para.isObject()) block.set("para", std::move(para));
    block.set("runs", std::move(runs));
    return block;
}

// Paragraphs of a few runs each; every 50th paragraph starts a 3 x 2 table (its six cell
// paragraphs count as paragraphs too), and about a quarter of the paragraphs are list items.
std::string makeDocumentText(int paragraphs, int& made) {
    static const char* words[] = {"el", "documento", "contiene", "párrafos", "con", "texto", "año",
                                  "niño", "canción", "informe", "tabla", "página", "sección", "€"};
    std::mt19937 rng(2026);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto newId = [](char prefix, int number) {
        std::string id(1, prefix);
        id += std::to_string(number);
        return id;
    };
    auto sentence = [&] {
        std::string text;
        for (int w = pick(10) + 3; w > 0; --w) {
            if (!text.empty()) text += ' ';
            text += words[pick(static_cast<int>(std::size(words)))];
        }
        return text;
    };

    Json body = Json::array();
    int next = 0;
    made = 0;
    while (made < paragraphs) {
        if (made % 50 == 49) {
            const std::string tableId = newId('t', ++next);
            Json rows = Json::array();
            Json cellBlocks = Json::array();
            for (int r = 0; r < 3; ++r) {
                Json cells = Json::array();
                for (int c = 0; c < 2; ++c) {
                    const std::string id = newId('b', ++next);
                    Json cell = Json::emptyObject();
                    cell.set("blocks", Json(Json::Array{Json(id)}));
                    cell.set("vAlign", "top");
                    cell.set("shading", Json());
                    cells.push(std::move(cell));
                    Json block = paragraph(id, Json(), Json(Json::Array{textRun(sentence(), false)}));
                    block.set("cell", Json::object({{"tableId", tableId}, {"row", r}, {"col", c}}));
                    cellBlocks.push(std::move(block));
                }
                Json row = Json::emptyObject();
                row.set("height", r == 0 ? Json(400) : Json());
                row.set("cells", std::move(cells));
                if (r == 0) row.set("header", true);
                rows.push(std::move(row));
            }
            Json table = Json::emptyObject();
            table.set("t", "table");
            table.set("id", tableId);
            table.set("sec", "sec1");
            table.set("props", Json::object({{"repeatHeader", true}, {"look", Json::object({{"firstRow", true}})}}));
            table.set("cols", Json(Json::Array{Json(4500), Json(4526)}));
            table.set("rows", std::move(rows));
            body.push(std::move(table));
            for (Json& block : cellBlocks.arrayMut()) body.push(std::move(block));
            made += 6;
            continue;
        }
        Json para;
        if (pick(4) == 0) para = Json::object({{"numbering", numberingOf(pick(2) ? "n1" : "n2", pick(3))}});
        else if (pick(3) == 0) para = Json::object({{"align", "justify"}, {"after", 120}});
        Json runs = Json::array();
        for (int r = pick(3) + 1; r > 0; --r) runs.push(textRun(sentence(), pick(3) == 0));
        if (pick(10) == 0) runs.push(Json::object({{"t", "tab"}}));
        body.push(paragraph(newId('b', ++next), std::move(para), std::move(runs)));
        ++made;
    }

    Json doc = Json::emptyObject();
    doc.set("version", 1);
    doc.set("name", "Informe generado.docx");
    doc.set("createdAt", "2026-01-01T00:00:00.000Z");
    doc.set("modifiedAt", "2026-01-01T00:00:00.000Z");
    doc.set("body", std::move(body));
    return doc.dump(2);
}

template <typename F>
double seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

} // namespace

int main(int argc, char** argv) {
    const int wanted = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    int paragraphs = 0;
    const std::string text = makeDocumentText(wanted, paragraphs);
    const double mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    std::printf("document: %d paragraphs (tables and lists included), %.1f MB of indented JSON\n", paragraphs, mb);

    auto parsed = Json::parse(text);
    if (!parsed.ok()) {
        std::fprintf(stderr, "generated text does not parse: %s\n", parsed.error().c_str());
        return 1;
    }
    const Json json = parsed.take();
    auto read = nolvar::model::documentFromJson(json);
    if (!read.ok()) {
        std::fprintf(stderr, "generated document does not read: %s\n", read.error().c_str());
        return 1;
    }
    const nolvar::model::Document doc = read.take();

    // The measurements take turns, so that each meets the heap in the same state; the best of
    // the rounds counts.
    constexpr int rounds = 3;
    std::size_t sink = 0;
    double parseSeconds = 1e300, dumpSeconds = 1e300, fromSeconds = 1e300, toSeconds = 1e300,
           wholeReadSeconds = 1e300;
    for (int round = 0; round < rounds; ++round) {
        parseSeconds = std::min(parseSeconds, seconds([&] { sink += Json::parse(text).value().size(); }));
        fromSeconds = std::min(fromSeconds, seconds([&] {
            sink += nolvar::model::documentFromJson(json).value().blocks.size();
        }));
        wholeReadSeconds = std::min(wholeReadSeconds, seconds([&] {
            sink += nolvar::model::parseDocumentJson(text).value().blocks.size();
        }));
        dumpSeconds = std::min(dumpSeconds, seconds([&] { sink += json.dump(2).size(); }));
        toSeconds = std::min(toSeconds, seconds([&] { sink += nolvar::model::documentToJson(doc).dump(2).size(); }));
    }

    auto rate = [&](double seconds) { return paragraphs / seconds; };
    std::printf("%-44s %10.3f s %12.0f paragraphs/s\n", "documentFromJson (Json -> Document)", fromSeconds,
                rate(fromSeconds));
    std::printf("%-44s %10.3f s %12.0f paragraphs/s\n", "documentToJson + Json::dump(2)", toSeconds, rate(toSeconds));
    std::printf("%-44s %10.3f s %12.0f paragraphs/s\n", "parseDocumentJson (text -> Document)", wholeReadSeconds,
                rate(wholeReadSeconds));
    std::printf("reference, the same text without the schema layer:\n");
    std::printf("%-44s %10.3f s %12.0f paragraphs/s %8.1f MB/s\n", "Json::parse", parseSeconds, rate(parseSeconds),
                mb / parseSeconds);
    std::printf("%-44s %10.3f s %12.0f paragraphs/s %8.1f MB/s\n", "Json::dump(2)", dumpSeconds, rate(dumpSeconds),
                mb / dumpSeconds);
    return sink == 0 ? 1 : 0;
}
