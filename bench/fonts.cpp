// Measuring and shaping speed: the words of a large generated Spanish text, measured as the
// layout measures them (textWidth) beside a plain HarfBuzz program with a hash map of widths on
// the same font files and words, cold then warm (tool and peer alternating run by run, the
// load average printed); then shaped as the painters shape them (shapeText).
// Run: bench_fonts [runs]   (default 7; the median warm run of each is printed)
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include "bench/LoadAverage.h"
#include "core/Unicode.h"
#include "fonts/JuceMeasurer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::u16string> spanishWords(std::size_t count)
{
    static const char* const vocabulary[] = {
        "el", "la", "de", "que", "y", "en", "un", "una", "los", "las", "por", "con", "para", "como", "más",
        "pero", "sus", "le", "ya", "o", "fue", "este", "ha", "sí", "porque", "esta", "son", "entre", "está",
        "cuando", "muy", "sin", "sobre", "ser", "tiene", "también", "me", "hasta", "hay", "donde", "han",
        "quien", "están", "desde", "todo", "nos", "durante", "estados", "todos", "uno", "les", "ni", "contra",
        "otros", "fueron", "ese", "eso", "había", "ante", "ellos", "esto", "mí", "antes", "algunos", "qué",
        "unos", "yo", "otro", "otras", "otra", "él", "tanto", "esa", "estos", "mucho", "quienes", "nada",
        "muchos", "cual", "sea", "poco", "ella", "estar", "haber", "estas", "estaba", "estamos", "algunas",
        "algo", "nosotros", "año", "años", "niño", "señora", "mañana", "corazón", "información", "después",
        "análisis", "público", "política", "económico", "desarrollo", "administración", "investigación",
        "comunicación", "educación", "participación", "características", "¿Dónde?", "¡Qué!", "pingüino",
        "cigüeña", "acción", "canción", "jardín", "árbol", "lápiz", "música", "teléfono", "Ñandú", "ÁFRICA",
        "«comillas»", "—raya—", "1.234,56", "€", "n.º", "1.er", "3.ª",
    };
    // A vocabulary of about 2000 distinct words (the common ones plus numbered variants), drawn
    // with a Zipf-like skew as in running text.
    std::vector<std::u16string> distinct;
    for (const char* w : vocabulary) distinct.push_back(nolvar::core::utf8ToUtf16(w));
    for (int n = 0; distinct.size() < 2000; ++n)
        distinct.push_back(nolvar::core::utf8ToUtf16(vocabulary[n % std::size(vocabulary)] + std::to_string(n)));
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<std::u16string> words;
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto rank = static_cast<std::size_t>(std::pow(static_cast<double>(distinct.size()), uniform(random))) - 1;
        words.push_back(distinct[std::min(rank, distinct.size() - 1)]);
    }
    return words;
}

std::vector<nolvar::model::CharFormat> formats()
{
    std::vector<nolvar::model::CharFormat> list;
    for (const char* family : {"Calibri", "Times New Roman"}) {
        nolvar::model::CharFormat f;
        f.font = family;
        list.push_back(f);
        f.bold = true;
        list.push_back(f);
    }
    return list;
}

// The peer: a plain program over HarfBuzz on the same font files, one hash map of widths per
// font, keyed by the word as it comes.
class HarfBuzzPeer {
public:
    HarfBuzzPeer(const std::vector<std::string>& files, const std::vector<double>& sizesPx)
    {
        for (std::size_t i = 0; i < files.size(); ++i) {
            hb_blob_t* blob = hb_blob_create_from_file(files[i].c_str());
            hb_face_t* face = hb_face_create(blob, 0);
            hb_font_t* font = hb_font_create(face);
            scales.push_back(sizesPx[i] / hb_face_get_upem(face));
            hb_face_destroy(face);
            hb_blob_destroy(blob);
            fonts.push_back(font);
        }
        caches.resize(files.size());
        buffer = hb_buffer_create();
    }
    ~HarfBuzzPeer()
    {
        for (auto* f : fonts) hb_font_destroy(f);
        hb_buffer_destroy(buffer);
    }
    HarfBuzzPeer(const HarfBuzzPeer&) = delete;
    HarfBuzzPeer& operator=(const HarfBuzzPeer&) = delete;

    double width(const std::u16string& word, std::size_t font)
    {
        auto& cache = caches[font];
        if (auto it = cache.find(word); it != cache.end()) return it->second;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(word.data()), static_cast<int>(word.size()),
                            0, static_cast<int>(word.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(fonts[font], buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        double sum = 0;
        for (unsigned i = 0; i < count; ++i) sum += positions[i].x_advance;
        return cache.emplace(word, sum * scales[font]).first->second;
    }
    std::size_t cached() const
    {
        std::size_t n = 0;
        for (const auto& c : caches) n += c.size();
        return n;
    }

private:
    std::vector<hb_font_t*> fonts;
    std::vector<double> scales;
    std::vector<std::unordered_map<std::u16string, double>> caches;
    hb_buffer_t* buffer = nullptr;
};

// The file fontconfig gives for an installed family in a weight and slant: the face the
// measurer draws with.
std::string fontFile(const std::string& family, bool bold, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work>
double nsPerCall(std::size_t calls, Work&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(calls);
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceLifetime;
    nolvar::fonts::warmUpFonts();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    const std::size_t count = 200000;
    const auto words = spanishWords(count);
    const auto fmts = formats();
    double sink = 0;

    nolvar::fonts::JuceMeasurer measurer;
    std::vector<std::string> files;
    std::vector<double> sizes;
    for (const auto& f : fmts) {
        const auto spec = measurer.fontSpecFor(f);
        files.push_back(fontFile(spec.family, spec.bold, spec.italic));
        sizes.push_back(spec.sizePx);
        std::printf("  %-16s %s -> %s\n", f.font.c_str(), f.bold ? "bold" : "regular", files.back().c_str());
    }
    HarfBuzzPeer peer(files, sizes);

    const auto measureAll = [&] {
        for (std::size_t i = 0; i < words.size(); ++i) sink += measurer.textWidth(words[i], fmts[i % fmts.size()]);
    };
    const auto peerAll = [&] {
        for (std::size_t i = 0; i < words.size(); ++i) sink += peer.width(words[i], i % fmts.size());
    };

    std::printf("fonts benchmark: %zu Spanish words, %zu character formats, %d runs, load average %.2f\n",
                words.size(), fmts.size(), runs, nolvar::bench::loadAverage());

    // Cold: both start empty and shape every distinct word-format pair once.
    const double coldOurs = nsPerCall(count, measureAll);
    const double coldPeer = nsPerCall(count, peerAll);
    std::printf("textWidth cold caches: %8.0f ns/call   HarfBuzz peer %8.0f ns/call   ratio %.2f\n", coldOurs, coldPeer,
                coldOurs / coldPeer);

    // The peer does the same work: the same pairs cached, the same widths to within a rounding
    // of its advances.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < 2000; ++i) {
        const double ours = measurer.textWidth(words[i], fmts[i % fmts.size()]);
        const double theirs = peer.width(words[i], i % fmts.size());
        if (std::abs(ours - theirs) > 0.01 * std::max(1.0, theirs)) ++differ;
    }
    const std::size_t pairs = peer.cached();
    if (differ > 20 || pairs == 0) {
        std::printf("FAIL: the peer's widths differ from ours on %zu of 2000 words (%zu pairs cached)\n", differ, pairs);
        return 1;
    }

    // Warm: every call is a cache hit; tool and peer alternate run by run.
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int r = 0; r < runs; ++r) {
        ours.push_back(nsPerCall(count, measureAll));
        theirs.push_back(nsPerCall(count, peerAll));
    }
    const double warmOurs = median(ours);
    const double warmPeer = median(theirs);
    std::printf("textWidth warm caches: %8.1f ns/call   HarfBuzz peer %8.1f ns/call   ratio %.2f (target <= 1.5), "
                "%zu word-format pairs, load average %.2f\n",
                warmOurs, warmPeer, warmOurs / warmPeer, pairs, nolvar::bench::loadAverage());

    // Shaping for the painters: shaped texts cached, and every word shaped anew.
    {
        nolvar::fonts::JuceMeasurer painter;
        const auto shapeAll = [&] {
            for (std::size_t i = 0; i < words.size(); ++i) sink += painter.shapeText(words[i], fmts[i % fmts.size()])->width;
        };
        const double cold = nsPerCall(count, shapeAll);
        const double warm = nsPerCall(count, shapeAll);
        std::printf("shapeText cold caches: %8.0f ns/call   warm %8.1f ns/call\n", cold, warm);
        std::vector<nolvar::fonts::FontSpec> specs;
        for (const auto& f : fmts) specs.push_back(painter.fontSpecFor(f));
        const double uncached = nsPerCall(count / 10, [&] {
            for (std::size_t i = 0; i < count / 10; ++i)
                sink += painter.shapeUncached(words[i], specs[i % specs.size()])->width;
        });
        std::printf("shapeUncached (no cache): %8.0f ns/call\n", uncached);
    }
    std::printf("(checksum %.1f)\n", sink);
    return 0;
}
