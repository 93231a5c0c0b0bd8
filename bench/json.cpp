// Parses and writes a large generated "document.json" with core::Json and, for scale, with
// rapidjson, and prints the throughput of each in MB/s.
//
//   bench_json [paragraphs [rounds]]     (default 40000 paragraphs, about 37 MB indented; 7 rounds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
    // The quoted word and the one with a tab must be written as JSON escapes, and the accented
    // words and the euro sign are multi-byte UTF-8, so parsing and dumping meet more than plain
    // ASCII.
    static const char* words[] = {"el",    "documento", "contiene", "párrafos", "con",   "texto",
                                  "año",   "niño",      "canción",  "informe",  "tabla", "página",
                                  "sección", "estilo",  "\"cita\"", "línea\tdos", "€", "x"};
    static const char* fonts[] = {"Carlito", "Caladea", "Liberation Serif", "DejaVu Sans"};
    // The fixed seed makes each run of the program draw the same document. Adding, removing or
    // reordering pick calls changes the text and its size.
    std::mt19937 rng(12345);
    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    Json body = Json::array();
    for (int p = 0; p < paragraphs; ++p) {
        Json runs = Json::array();
        // The count is drawn once, in the initialiser: 1 to 4 runs, each with 3 to 14 words.
        for (int r = pick(4) + 1; r > 0; --r) {
            std::string text;
            for (int w = pick(12) + 3; w > 0; --w) {
                if (!text.empty()) text += ' ';
                text += words[pick(static_cast<int>(std::size(words)))];
            }
            // Sizes go from 10.5 to 17.5, so each run holds a number with a fraction. Braced lists
            // evaluate left to right, which fixes the order of the two draws.
            Json props = Json::object({{"font", fonts[pick(4)]}, {"size", 10.5 + pick(8)}});
            if (pick(3) == 0) props.set("bold", true);
            if (pick(5) == 0) props.set("color", "#1F3864");
            // From 0 down to -1.75; a draw of 0 gives the double -0.0.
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

// The clock is monotonic, so a change of the system time cannot distort a result. Whatever work
// destroys before it returns is timed too.
double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The contenders of one task run in turn, round after round, so that a busy machine slows them
// alike; each keeps its best round.
struct Contender {
    const char* name;
    std::function<void()> work;
    // The empty default lets a contender be listed with only a name and its work, and race can
    // still call release.
    std::function<void()> release = [] {}; // frees what `work` kept, outside the timing
    // Larger than any real time, so the first round replaces it.
    double best = 1e30;
};

// Needs at least one round, or best keeps its starting value, and at least two contenders, with
// core::Json first and the peer to compare with second.
void race(const char* task, std::size_t bytes, int rounds, std::vector<Contender> contenders) {
    for (int round = 0; round < rounds; ++round) {
        for (Contender& c : contenders) {
            c.best = std::min(c.best, secondsOf(c.work));
            // Runs before the next contender starts, so no kept tree is still in memory during
            // another one's timing.
            c.release();
        }
    }
    std::printf("%s\n", task);
    for (const Contender& c : contenders) {
        std::printf("  %-44s %8.1f MB/s  (%.3f s)\n", c.name, static_cast<double>(bytes) / 1e6 / c.best, c.best);
    }
    // Compares only the first two: 0.30 s against 0.20 s prints 1.50, and a value below 1 means
    // core::Json was faster. A third contender gets its own line but no ratio.
    std::printf("  core::Json takes %.2f times the time of %s\n", contenders[0].best / contenders[1].best,
                contenders[1].name);
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, which max raises to 1, so there is at least one
    // paragraph.
    const int paragraphs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 40000);
    const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);

    const std::string indented = makeDocument(paragraphs).dump(2);
    // Made by parsing the indented text again, so both sizes describe the same document.
    const std::string compact = Json::parse(indented).value().dump(-1);
    std::printf("document.json: %d paragraphs, %.1f MB indented, %.1f MB compact; best of %d rounds\n",
                paragraphs, static_cast<double>(indented.size()) / 1e6, static_cast<double>(compact.size()) / 1e6,
                rounds);

    // Collects a size from the timed work and is printed at the end, so the compiler cannot drop
    // that work as unused.
    std::size_t sink = 0;
    constexpr unsigned kStrictFlags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;
    // Parsing keeps its result until after the timing: freeing a tree is not part of reading it.
    Json kept;
    std::unique_ptr<rapidjson::Document> keptDoc;
    race("parse (indented text)", indented.size(), rounds,
         {{"core::Json::parse",
           [&] {
               auto result = Json::parse(indented);
               if (!result.ok()) std::abort();
               // The release step has already emptied kept, so this assignment has no old tree to
               // free inside the timing.
               kept = result.take();
           },
           [&] { kept = Json(); }},
          {"rapidjson (full precision, UTF-8 check)",
           [&] {
               keptDoc = std::make_unique<rapidjson::Document>();
               // This form of Parse leaves its input unchanged, so every round and contender can
               // read the same string.
               keptDoc->Parse<kStrictFlags>(indented.data(), indented.size());
               if (keptDoc->HasParseError()) std::abort();
           },
           [&] { keptDoc.reset(); }},
          {"rapidjson (default flags)",
           [&] {
               keptDoc = std::make_unique<rapidjson::Document>();
               keptDoc->Parse(indented.data(), indented.size());
               if (keptDoc->HasParseError()) std::abort();
           },
           [&] { keptDoc.reset(); }}});

    race("parse, then free the result", indented.size(), rounds,
         {{"core::Json::parse",
           [&] {
               // The result is local to the lambda and destroyed before the clock is read again,
               // which puts the freeing inside the time.
               auto result = Json::parse(indented);
               if (!result.ok()) std::abort();
               sink += result.value().size();
           }},
          {"rapidjson (full precision, UTF-8 check)", [&] {
               rapidjson::Document doc;
               doc.Parse<kStrictFlags>(indented.data(), indented.size());
               if (doc.HasParseError()) std::abort();
               sink += doc.MemberCount();
           }}});

    // Both trees are built once, outside any timing, and the dump races below only read them
    // through references.
    const Json value = Json::parse(indented).take();
    rapidjson::Document doc;
    doc.Parse<kStrictFlags>(indented.data(), indented.size());

    race("dump, indent 2", indented.size(), rounds,
         {{"core::Json::dump(2)", [&] { sink += value.dump(2).size(); }},
          {"rapidjson PrettyWriter (indent 2)", [&] {
               rapidjson::StringBuffer buffer;
               rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
               // PrettyWriter indents by four spaces unless told otherwise; two matches dump(2).
               writer.SetIndent(' ', 2);
               doc.Accept(writer);
               sink += buffer.GetSize();
           }}});

    race("dump, compact", compact.size(), rounds,
         {{"core::Json::dump(-1)", [&] { sink += value.dump(-1).size(); }},
          {"rapidjson Writer", [&] {
               rapidjson::StringBuffer buffer;
               rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
               doc.Accept(writer);
               sink += buffer.GetSize();
           }}});

    // The same into an output buffer kept from round to round, which leaves out what the
    // allocator does with a fresh buffer of tens of MB each round.
    std::string reused;
    // Declared outside the lambda so that its memory lasts from round to round.
    rapidjson::StringBuffer reusedBuffer;
    race("dump, compact, into a reused buffer", compact.size(), rounds,
         {{"core::Json::dumpTo(-1)",
           [&] {
               // Clearing keeps the capacity, so only the first round has to grow the string and
               // the best round leaves that out. With a single round the growth is counted.
               reused.clear();
               value.dumpTo(reused, -1);
               sink += reused.size();
           }},
          {"rapidjson Writer", [&] {
               reusedBuffer.Clear();
               // A Writer accepts one root value, so each round makes a new one over the same
               // buffer.
               rapidjson::Writer<rapidjson::StringBuffer> writer(reusedBuffer);
               doc.Accept(writer);
               sink += reusedBuffer.GetSize();
           }}});

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
