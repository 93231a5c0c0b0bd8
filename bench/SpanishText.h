// The benchmarks' input: a deterministic Spanish text, one paragraph a line, of 35 to 65 words
// each (about 350 bytes a line), from a fixed word list with accents and a linear congruential
// generator, so every run and every machine measures the same bytes.
#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nolvar::bench {

// `extraWords` join the list; `plant`, when given, may replace word w of the n words of line p.
inline std::string spanishText(int lines, const std::vector<std::string>& extraWords = {},
                               const std::function<void(int p, int w, int n, std::string& word)>& plant = {})
{
    std::vector<std::string> words = {
        "el", "la", "de", "que", "y", "en", "un", "una", "los", "las", "por", "con", "para", "como",
        "más", "pero", "sus", "también", "fue", "había", "era", "muy", "años", "hasta", "desde",
        "está", "mientras", "todo", "según", "dónde", "corazón", "canción", "niño", "año", "mañana",
        "pequeño", "árbol", "lápiz", "jardín", "camión", "ciudad", "montaña", "río", "océano",
        "música", "película", "teléfono", "ordenador", "biblioteca", "universidad", "información",
        "educación", "pingüino", "cigüeña", "acción", "búsqueda", "útil", "fácil", "difícil",
        "rápido", "después", "además", "aquí", "allí", "quizás", "aún", "sólo", "él", "tú", "mí",
        "historia", "gobierno", "economía", "política", "sociedad", "desarrollo", "proyecto"};
    words.insert(words.end(), extraWords.begin(), extraWords.end());
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 370);
    for (int p = 0; p < lines; ++p) {
        const int n = 35 + static_cast<int>(next() % 31);
        for (int w = 0; w < n; ++w) {
            std::string word = words[next() % words.size()];
            if (plant) plant(p, w, n, word);
            if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            text += word;
            text += w + 1 == n ? "." : (next() % 9 == 0 ? ", " : " ");
        }
        text += '\n';
    }
    return text;
}

} // namespace nolvar::bench
