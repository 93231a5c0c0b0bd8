// Parses and writes a large generated "document.json" with core::Json and, for scale, with
// rapidjson, and prints the throughput of each in MB/s.
//
//   bench_json [paragraphs]        (default 40000, about 37 MB indented)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/Json.h"

using nolvar::core::Json;

namespace {

// A document shaped like the editor's own: many paragraphs, each with a few runs of text with
// character props, paragraph props, some numbers with fractions and some non-ASCII text.
Json makeDocument(int paragraphs) {
    static const char* words[] = {"el",    "documento", "contiene", "párrafos", "con",   "texto",
                                  "año",   "niño",      "canción",  "informe",  "tabla", "página",
                                  "sección", "estilo",  "\"cita\"", "línea\tdos", "€", "x"};
    static const char* fonts[] = {"Carlito", "Caladea", "Liberation Serif", "DejaVu Sans"};
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    Json body = Json::array();
    for (int p = 0; p < paragraphs; ++p) {
        Json runs = Json::array();
        for (int r = pick(4) + 1; r > 0; --r) {
            std::string text;
            for (int w = pick(12) + 3; w > 0; --w) {
                if (!text.empty()) text += ' ';
                text += words[pick(static_cast<int>(std::size(words)))];
            }
            Json props = Json::object({{"font", fonts[pick(4)]}, {"size", 10.5 + pick(8)}});
            if (pick(3) == 0) props.set("bold", true);
            if (pick(5) == 0) props.set("color", "#1F3864");
            if (pick(7) == 0) props.set("spacing", -0.25 * pick(8));
            runs.push(Json::object({{"t", "text"}, {"text", std::move(text)}, {"char", std::move(props)}}));
        }
        Json para = Json::object({{"align", pick(2) ? "left" : "justify"},
                                  {"before", 0},
                                  {"after", 160},
                                  {"line", 259},
                                  {"lineRule", "auto"},
                                  {"indent", Json::object({{"left", 0.0}, {"firstLine", 283.5}})}});
        std::string id = "b";
        id += std::to_string(p + 1); // operator+ on a literal trips a false -Wrestrict in g++ 12
        body.push(Json::object({{"id", std::move(id)},
                                {"t", "p"},
                                {"sec", "s1"},
                                {"style", p % 10 == 0 ? "Heading1" : "Normal"},
                                {"para", std::move(para)},
                                {"runs", std::move(runs)}}));
    }
    return Json::object({{"version", 1},
                         {"app", "nolvar"},
                         {"locale", "es-ES"},
                         {"name", "Informe.nolvar"},
                         {"created", "2026-01-02T03:04:05.678Z"},
                         {"body", std::move(body)}});
}

template <typename F>
double bestSeconds(int repeats, F&& work) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
}

void report(const char* what, std::size_t bytes, double seconds) {
    std::printf("  %-44s %8.1f MB/s  (%.3f s)\n", what, static_cast<double>(bytes) / 1e6 / seconds, seconds);
}

} // namespace

int main(int argc, char** argv) {
    const int paragraphs = argc > 1 ? std::atoi(argv[1]) : 40000;
    const int repeats = 5;

    const std::string indented = makeDocument(paragraphs).dump(2);
    const std::string compact = Json::parse(indented).value().dump(-1);
    std::printf("document.json: %d paragraphs, %.1f MB indented, %.1f MB compact; best of %d runs\n",
                paragraphs, static_cast<double>(indented.size()) / 1e6, static_cast<double>(compact.size()) / 1e6,
                repeats);

    // Parsing.
    std::printf("parse (indented text)\n");
    std::size_t sink = 0;
    report("core::Json::parse", indented.size(), bestSeconds(repeats, [&] {
               auto result = Json::parse(indented);
               if (!result.ok()) std::abort();
               sink += result.value().size();
           }));
    constexpr unsigned kStrictFlags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;
    report("rapidjson (full precision, UTF-8 check)", indented.size(), bestSeconds(repeats, [&] {
               rapidjson::Document doc;
               doc.Parse<kStrictFlags>(indented.data(), indented.size());
               if (doc.HasParseError()) std::abort();
               sink += doc.MemberCount();
           }));
    report("rapidjson (default flags)", indented.size(), bestSeconds(repeats, [&] {
               rapidjson::Document doc;
               doc.Parse(indented.data(), indented.size());
               if (doc.HasParseError()) std::abort();
               sink += doc.MemberCount();
           }));

    // Writing.
    const Json value = Json::parse(indented).take();
    rapidjson::Document doc;
    doc.Parse<kStrictFlags>(indented.data(), indented.size());

    std::printf("dump, indent 2\n");
    report("core::Json::dump(2)", indented.size(), bestSeconds(repeats, [&] {
               const std::string text = value.dump(2);
               sink += text.size();
           }));
    report("rapidjson PrettyWriter (indent 2)", indented.size(), bestSeconds(repeats, [&] {
               rapidjson::StringBuffer buffer;
               rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
               writer.SetIndent(' ', 2);
               doc.Accept(writer);
               sink += buffer.GetSize();
           }));

    std::printf("dump, compact\n");
    report("core::Json::dump(-1)", compact.size(), bestSeconds(repeats, [&] {
               const std::string text = value.dump(-1);
               sink += text.size();
           }));
    report("rapidjson Writer", compact.size(), bestSeconds(repeats, [&] {
               rapidjson::StringBuffer buffer;
               rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
               doc.Accept(writer);
               sink += buffer.GetSize();
           }));

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
