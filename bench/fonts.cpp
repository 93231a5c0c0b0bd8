// Measuring and shaping speed: the words of a large generated Spanish text, measured as the
// layout measures them (textWidth) and shaped as the painters shape them (shapeText), first with
// empty caches, then again with the caches filled. Prints words per second for each.
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

template <typename Work>
double wordsPerSecond(std::size_t words, Work&& work)
{
    const auto start = Clock::now();
    work();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return words / seconds;
}

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceLifetime;
    nolvar::fonts::warmUpFonts();

    const std::size_t count = 200000;
    const auto words = spanishWords(count);
    const auto fmts = formats();
    double sink = 0;

    const auto measureAll = [&](nolvar::fonts::JuceMeasurer& m) {
        for (std::size_t i = 0; i < words.size(); ++i) sink += m.textWidth(words[i], fmts[i % fmts.size()]);
    };
    const auto shapeAll = [&](nolvar::fonts::JuceMeasurer& m) {
        for (std::size_t i = 0; i < words.size(); ++i) sink += m.shapeText(words[i], fmts[i % fmts.size()])->width;
    };

    std::printf("fonts benchmark: %zu Spanish words, %zu character formats\n", words.size(), fmts.size());
    {
        nolvar::fonts::JuceMeasurer measurer;
        const double cold = wordsPerSecond(count, [&] { measureAll(measurer); });
        const double warm = wordsPerSecond(count, [&] { measureAll(measurer); });
        std::printf("textWidth  cold caches: %10.0f words/s\n", cold);
        std::printf("textWidth  warm caches: %10.0f words/s\n", warm);
    }
    {
        nolvar::fonts::JuceMeasurer measurer;
        const double cold = wordsPerSecond(count, [&] { shapeAll(measurer); });
        const double warm = wordsPerSecond(count, [&] { shapeAll(measurer); });
        std::printf("shapeText  cold caches: %10.0f words/s\n", cold);
        std::printf("shapeText  warm caches: %10.0f words/s (shaped-text cache holds 4000)\n", warm);
    }
    {
        // Every word shaped anew: the cost the caches save.
        nolvar::fonts::JuceMeasurer measurer;
        std::vector<nolvar::fonts::FontSpec> specs;
        for (const auto& f : fmts) specs.push_back(measurer.fontSpecFor(f));
        const double rate = wordsPerSecond(count, [&] {
            for (std::size_t i = 0; i < words.size(); ++i)
                sink += measurer.shapeUncached(words[i], specs[i % specs.size()])->width;
        });
        std::printf("shapeUncached (no cache): %8.0f words/s\n", rate);
    }
    std::printf("(checksum %.1f)\n", sink);
    return 0;
}
