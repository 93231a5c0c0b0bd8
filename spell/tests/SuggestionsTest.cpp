// Ranked suggestions: tiers, frequency, Spanish order and the bounds on long words.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/Unicode.h"
#include "spell/SpellCheck.h"
#include "spell/SmallAndGreat.h"
#include "spell/SpellLetters.h"
#include "spell/Suggestions.h"
#include "spell/WordTables.h"

#include "SpellTestSupport.h"
#include "testing/Growth.h"

using namespace nolvar::spell;
using nolvar::test::checker;
using nolvar::test::utf8;

TEST(Suggestions, TiersAndRanks)
{
    const auto accion = checker().suggest(u"accion", 6);
    ASSERT_FALSE(accion.empty());
    EXPECT_EQ(accion.front(), u"acción");
    EXPECT_EQ(checker().suggest(u"ACCION", 1), std::vector<std::u16string>{u"acción"});
    EXPECT_EQ(checker().suggest(u"hablavamos", 1), std::vector<std::u16string>{u"hablábamos"}); // a confusion
    EXPECT_EQ(checker().suggest(u"penso", 1), std::vector<std::u16string>{u"pensó"});

    // "que" (rank 0) leads its tier: every one-edit neighbour of "qe" below it.
    const auto qe = checker().suggest(u"qe", 6);
    ASSERT_FALSE(qe.empty());
    EXPECT_EQ(qe.front(), u"que");

    for (std::u16string_view word : {u"casa", u"que", u"hablar", u"está"}) {
        const auto list = checker().suggest(word, 20);
        EXPECT_EQ(std::find(list.begin(), list.end(), word), list.end()) << utf8(word);
        EXPECT_LE(list.size(), 20u);
    }
    EXPECT_EQ(checker().suggest(u"casx", 1).size(), 1u);
    EXPECT_TRUE(checker().suggest(u"casx", 0).empty());
    EXPECT_TRUE(checker().suggest(u"", 6).empty() || checker().suggest(u"", 6).size() <= 6);
}

// The twin without the accent comes first, as every other word of the accent tier does when it
// is more frequent (fue for fué); then the confusions, then one edit, the more frequent word
// first: an everyday word one slip away is never pushed out of the six by rare lemmas.
TEST(Suggestions, TwinsFirstAndFrequentWordsBeforeRareOnes)
{
    struct Case {
        std::u16string_view slip, meant;
        bool first; // else among the six
    };
    const Case cases[] = {
        {u"fué", u"fue", true},       {u"dió", u"dio", true},       {u"vió", u"vio", true},
        {u"ví", u"vi", true},         {u"tí", u"ti", true},         {u"fé", u"fe", true},
        {u"corasón", u"corazón", true}, {u"asúcar", u"azúcar", true}, {u"crus", u"cruz", true},
        {u"rasón", u"razón", true},   {u"estraño", u"extraño", true}, {u"cerar", u"cerrar", true},
        {u"desacer", u"deshacer", true}, {u"fatan", u"faltan", false},
        {u"zoporte", u"soporte", true}, {u"digitos", u"dígitos", true},
        // the twins of one verb are as frequent: in alphabetical order, the plain one first
        {u"cámbiara", u"cambiara", true}, {u"cámbiara", u"cambiará", false},
        {u"início", u"inicio", true},  {u"início", u"inició", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(checker().checkWord(c.slip, nullptr)) << utf8(c.slip);
        const auto list = checker().suggest(c.slip, 6);
        ASSERT_FALSE(list.empty()) << utf8(c.slip);
        if (c.first) EXPECT_EQ(list.front(), c.meant) << utf8(c.slip) << " gives " << utf8(list.front());
        else EXPECT_NE(std::find(list.begin(), list.end(), c.meant), list.end()) << utf8(c.slip);
    }
    // The ranks behind it: the frequency list first, then the tables' ranked rows (a form as
    // frequent as its lemma), then the rest.
    const Lexicon& lexicon = checker().lexicon();
    EXPECT_LT(lexicon.frequencyRank(u"razón"), lexicon.frequencyRank(u"masón"));
    EXPECT_LT(lexicon.frequencyRank(u"azúcar"), lexicon.frequencyRank(u"asacar"));
    EXPECT_EQ(lexicon.frequencyRank(u"faltan"), lexicon.frequencyRank(u"faltar"));
}

// A slip that keeps the accent of the word meant gets that word first, not its plain twin, which
// a confusion does not bring (hablo for abló is a change of accent besides); an imperative with
// pronouns written without its accent gets its accented form first, before the listed forms one
// edit away (dejame, pongas for dejeme, pongase).
TEST(Suggestions, TheWordMeantKeepsItsAccent)
{
    struct Case {
        std::u16string_view slip, meant;
        bool reported; // else a word of the lexicon today, whose suggestions are asked all the same
    };
    const Case cases[] = {
        {u"abló", u"habló", true},        {u"yegó", u"llegó", true},        {u"sambió", u"cambió", true},
        {u"biajó", u"viajó", true},       {u"vuscó", u"buscó", true},       {u"trabagé", u"trabajé", true},
        {u"ablará", u"hablará", true},
        {u"dejeme", u"déjeme", true},     {u"llameme", u"llámeme", true},   {u"perdoneme", u"perdóneme", true},
        {u"pongase", u"póngase", true},   {u"sientese", u"siéntese", true}, {u"digame", u"dígame", true},
        {u"sientate", u"siéntate", true}, {u"callame", u"cállame", true},
        {u"dejame", u"déjame", false},    {u"quedate", u"quédate", false},  {u"callate", u"cállate", false},
    };
    for (const Case& c : cases) {
        if (c.reported) {
            ASSERT_TRUE(checker().checkWord(c.slip, nullptr)) << utf8(c.slip);
        }
        ASSERT_FALSE(checker().checkWord(c.meant, nullptr)) << utf8(c.meant);
        const auto list = checker().suggest(c.slip, 6);
        ASSERT_FALSE(list.empty()) << utf8(c.slip);
        EXPECT_EQ(list.front(), c.meant) << utf8(c.slip) << " gives " << utf8(list.front());
    }
}

// Slips of words the rules make of listed ones, which the lexicon does not hold: the word meant is
// among the suggestions.
TEST(Suggestions, FormsTheRulesMake)
{
    struct Case {
        std::u16string_view slip, meant;
    };
    const Case cases[] = {
        {u"dejarze", u"dejarse"},                  // a verb with its pronoun
        {u"situarce", u"situarse"},
        {u"camviarlo", u"cambiarlo"},
        {u"seleccionelas", u"selecciónelas"},      // the accent the pronoun's stress needs
        {u"previsualizacion", u"previsualización"}, // a prefixed word
        {u"desactibar", u"desactivar"},
        {u"imsertarlo", u"insertarlo"},            // in- before s
        {u"desafortunadaménte", u"desafortunadamente"}, // an adverb in -mente
        {u"desactibarlas", u"desactivarlas"},      // a prefix and a pronoun
        {u"subrayandolo", u"subrayándolo"},
        {u"preinscribirze", u"preinscribirse"},    // an infinitive of a rare verb with its pronoun
        {u"reescribirlzs", u"reescribirlas"},
        {u"reescribiendolas", u"reescribiéndolas"}, // and a gerund
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(checker().checkWord(c.meant, nullptr)) << utf8(c.meant);
        ASSERT_TRUE(checker().checkWord(c.slip, nullptr)) << utf8(c.slip);
        const auto list = checker().suggest(c.slip, 6);
        EXPECT_NE(std::find(list.begin(), list.end(), c.meant), list.end()) << utf8(c.slip);
    }
    // The accent alone: first, as for a listed word.
    EXPECT_EQ(checker().suggest(u"previsualizacion", 1), std::vector<std::u16string>{u"previsualización"});
    EXPECT_EQ(checker().suggest(u"desafortunadaménte", 1), std::vector<std::u16string>{u"desafortunadamente"});
}

TEST(Suggestions, SpanishOrderWithinATier)
{
    auto candidate = [](std::u16string w) { return SpellCandidate{std::move(w), 2, 9999}; };
    EXPECT_TRUE(compareCandidates(candidate(u"cana"), candidate(u"cano")));
    EXPECT_TRUE(compareCandidates(candidate(u"cano"), candidate(u"caña")));
    EXPECT_FALSE(compareCandidates(candidate(u"caña"), candidate(u"cana")));
    EXPECT_TRUE(compareCandidates(candidate(u"canoa"), candidate(u"caña")));
    EXPECT_TRUE(compareCandidates(candidate(u"ano"), candidate(u"año")));
    EXPECT_TRUE(compareCandidates(candidate(u"como"), candidate(u"cómo")));  // equal first level
    EXPECT_TRUE(compareCandidates(candidate(u"cómo"), candidate(u"comox"))); // shorter first
    EXPECT_TRUE(compareCandidates(candidate(u"pingúino"), candidate(u"pingüino")));
    EXPECT_TRUE(compareCandidates({u"zzz", 1, 9999}, {u"aaa", 2, 0}));
    EXPECT_TRUE(compareCandidates({u"zzz", 2, 5}, {u"aaa", 2, 6}));
    EXPECT_FALSE(compareCandidates(candidate(u"casa"), candidate(u"casa")));
    // Within a tier and rank, the word fewer changes from the one typed, whatever the alphabet says.
    EXPECT_TRUE(compareCandidates({u"habló", 1, 5, false, 1}, {u"hablo", 1, 5, false, 2}));
    EXPECT_TRUE(compareCandidates({u"hablo", 1, 4, false, 2}, {u"habló", 1, 5, false, 1}));

    EXPECT_EQ(spanishCollationKey(u'a').primary, 100u);
    EXPECT_EQ(spanishCollationKey(u'n').primary, 126u);
    EXPECT_EQ(spanishCollationKey(u'ñ').primary, 127u);
    EXPECT_EQ(spanishCollationKey(u'o').primary, 128u);
    EXPECT_EQ(spanishCollationKey(u'0').primary, 1u);
    EXPECT_EQ(spanishCollationKey(u'ü').secondary, 2u);
    EXPECT_EQ(spanishCollationKey(u'A').primary, 1065u);
}

// Changes counted as the edit tiers count them, an accent being one; past the cap, the cap, at a
// cost the cap bounds (a long word with its changes far apart).
TEST(Suggestions, ChangesFromTheWordTyped)
{
    const std::u16string longWord(300, u'a');
    std::u16string farApart = longWord;
    farApart[10] = u'b';
    farApart[290] = u'b';
    const std::u16string shorter = longWord.substr(1);
    struct Case {
        std::u16string_view a, b;
        int cap, changes;
    };
    const Case cases[] = {
        {u"fué", u"fue", 8, 1},    {u"abló", u"habló", 8, 1},  {u"abló", u"hablo", 8, 2},
        {u"yegó", u"llegó", 8, 2}, {u"ab", u"ba", 8, 1},       {u"casa", u"casa", 8, 0},
        {u"", u"abc", 8, 3},       {u"abc", u"", 8, 3},         {u"abcdef", u"ghijkl", 3, 3},
        {u"cámbiara", u"cambiará", 8, 2}, {u"sientate", u"siéntate", 8, 1}, {u"abcd", u"a", 3, 3},
        {longWord, farApart, 8, 2}, {longWord, farApart, 2, 2}, {longWord, shorter, 8, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changesBetween(c.a, c.b, c.cap), c.changes) << utf8(c.a) << " " << utf8(c.b);
        EXPECT_EQ(changesBetween(c.b, c.a, c.cap), c.changes) << utf8(c.b) << " " << utf8(c.a);
    }
}

TEST(Suggestions, ConfusionsAndEdits)
{
    const std::vector<std::u16string> expected = {
        u"vaco",  u"baco",   u"baco",  u"baco",  u"baco", u"baco",  u"baco", u"baco",
        u"baco",  u"bazo",   u"baco",  u"baco",  u"baco", u"baco",  u"baco", u"baco",
    };
    EXPECT_EQ(confusionVariants(u"baco"), expected);
    const auto v = confusionVariants(u"hierro");
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[10], u"ierro");
    EXPECT_EQ(confusionVariants(u"ella")[2], u"eya");
    EXPECT_EQ(confusionVariants(u"ella")[11], u"hella");
    EXPECT_EQ(confusionVariants(u"gentes")[4], u"jentes");
    EXPECT_EQ(confusionVariants(u"kilo")[13], u"quilo");
    EXPECT_EQ(confusionVariants(u"canbio")[14], u"cambio");
    EXPECT_EQ(confusionVariants(u"sienpre")[15], u"siempre");
    EXPECT_EQ(confusionVariants(u"taxi")[12], u"tasi");
    EXPECT_EQ(confusionVariants(u"cec")[7], u"sec"); // the last unit is never changed
    EXPECT_EQ(confusionVariants(u"").size(), 16u);

    const auto edits = editsOf(u"ab");
    EXPECT_EQ(edits.front(), u"b");
    EXPECT_EQ(edits[1], u"ba");
    EXPECT_NE(std::find(edits.begin(), edits.end(), u"ab"), edits.end()); // a letter put for itself
    EXPECT_NE(std::find(edits.begin(), edits.end(), u"abü"), edits.end());
    EXPECT_NE(std::find(edits.begin(), edits.end(), u"ñab"), edits.end());
    auto sorted = edits;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(editsOf(u"").size(), 33u);
}

TEST(Suggestions, TwoEditTierOnlyForShortWords)
{
    auto has = [](std::u16string_view word, std::u16string_view wanted) {
        const auto list = checker().suggest(word, 6);
        return std::find(list.begin(), list.end(), wanted) != list.end();
    };
    // A deletion and an insertion away; nothing nearer exists.
    EXPECT_TRUE(has(u"xtrabajr", u"trabajar"));        // 8 units
    EXPECT_TRUE(has(u"xtrabajdo", u"trabajado"));      // 9 units
    EXPECT_FALSE(has(u"xtrabajndo", u"trabajando"));   // 10 units: no two-edit tier
}

namespace {

// The ranking as the tiers state it, written plainly: every candidate string built, every
// two-edit string counted against the budget, the forms the checker accepts besides the listed
// words tried in the accent and confusion tiers and, while there is room, the one-edit tier.
std::vector<std::u16string> plainSuggest(const Lexicon& lexicon, std::u16string_view word, std::size_t max)
{
    const std::u16string w = normalizeWord(word);
    std::vector<SpellCandidate> found;
    // A diminutive or superlative only for a word written with one.
    auto keepsItsSuffix = [&](const std::u16string& c) {
        for (const SuffixEnding& e : suffixEndings())
            if (c.ends_with(e.text)) return stripAccents(w).ends_with(stripAccents(e.text));
        return true;
    };
    auto accepted = [&](const std::u16string& c, bool orMade) {
        return lexicon.contains(c) || (orMade && w.size() <= 40 && c.size() > 1 && !applySpellingRules(c) &&
                                       keepsItsSuffix(c) && checker().isOfferedForm(c));
    };
    auto add = [&](const std::u16string& c, int tier, bool orMade = false) {
        if (c == w) return;
        for (SpellCandidate& f : found)
            if (f.word == c) {
                f.tier = std::min(f.tier, tier);
                return;
            }
        if (!accepted(c, orMade)) return;
        const bool listed = lexicon.contains(c);
        found.push_back({c, tier, listed ? lexicon.frequencyRank(c) : kUnranked, !listed,
                         changesBetween(w, c, kMostChangesCounted)});
    };
    // The words of the accentless key; the plain one only for the word as written.
    auto twins = [&](const std::u16string& of, int tier) {
        if (const auto* list = lexicon.wordsForAccentlessKey(stripAccents(of)))
            for (const auto& t : *list) add(std::u16string(t), tier);
    };
    add(stripAccents(w), 0);
    twins(w, 0);
    // The made forms of the accent tier.
    const std::u16string bare = stripAccents(w);
    add(bare, 0, true);
    for (std::size_t i = 0; i < bare.size(); ++i) {
        const std::size_t vowel = std::u16string_view(u"aeiou").find(bare[i]);
        if (vowel == std::u16string_view::npos) continue;
        std::u16string accented = bare;
        accented[i] = u"áéíóú"[vowel];
        add(accented, 0, true);
    }
    for (const auto& s : confusionVariants(w))
        if (s != w) {
            add(s, 1, true);
            twins(s, 1);
        }
    const auto edits = editsOf(w);
    for (const auto& e : edits) add(e, 2);
    if (found.size() < max && w.size() <= 24)
        for (const auto& e : edits) add(e, 2, true);
    if (found.size() < max && w.size() <= 9 && !edits.empty()) {
        int budget = 20000;
        for (const auto& e : edits) {
            for (const auto& e2 : editsOf(e)) {
                if (budget-- <= 0) break;
                add(e2, 3);
            }
            if (budget <= 0) break;
        }
    }
    std::sort(found.begin(), found.end(), compareCandidates);
    std::vector<std::u16string> out;
    for (std::size_t i = 0; i < found.size() && i < max; ++i) out.push_back(found[i].word);
    return out;
}

} // namespace

TEST(Suggestions, SameAsThePlainRanking)
{
    // Doubled letters, repeated neighbours, letters outside the alphabet, the nine-unit limit,
    // words whose two-edit walk runs out of budget midway.
    const auto lexicon = Lexicon::shared(0);
    for (std::u16string_view word : {u"caza", u"llluvia", u"aabbaa", u"ççaso", u"prrograma", u"zzkrtuvwx",
                                     u"telefono", u"qe", u"informasion", u"a", u"aaaaaaaaa", u"mañaña"})
        EXPECT_EQ(checker().suggest(word, 6), plainSuggest(*lexicon, word, 6)) << utf8(word);

    // Unknown words near listed ones (one or two letters replaced, one put in, a letter pair
    // swapped) and random strings, drawn with a fixed seed: the search skips what cannot
    // start a word, and must skip nothing that could.
    std::mt19937 random(20261213);
    const auto nouns = wordTables().nouns;
    const std::u16string_view alphabet = u"abcdefghijklmnñopqrstuvwxyzáéíóúü";
    auto letter = [&] { return alphabet[random() % alphabet.size()]; };
    for (int i = 0; i < 48; ++i) {
        std::u16string w(nouns[random() % nouns.size()]);
        switch (i % 4) {
        case 0: w[random() % w.size()] = letter(); break;
        case 1: w[random() % w.size()] = letter(); w[random() % w.size()] = letter(); break;
        case 2: w.insert(w.begin() + static_cast<std::ptrdiff_t>(random() % (w.size() + 1)), letter()); break;
        default:
            w.clear();
            for (std::size_t k = 4 + random() % 6; k > 0; --k) w += letter();
        }
        for (std::size_t max : {std::size_t(1), std::size_t(6)})
            EXPECT_EQ(checker().suggest(w, max), plainSuggest(*lexicon, w, max)) << utf8(w) << " max " << max;
    }
}

// A suggestion is a word: a listed one, or a form the rules make of a word of the class the rule
// needs, never the non-words the rules once made (a diminutive of a verb's form or of a plural,
// "os" after the imperative of tú, a diminutive of a rare noun, a prefix on a verb's form that
// the word lists give no such prefix). A listed word comes before a made form one slip away.
TEST(Suggestions, SuggestionsAreWords)
{
    struct Case {
        std::u16string_view slip;
        std::u16string_view first; // empty: no word is asked of the first place
        std::vector<std::u16string_view> never;
    };
    const Case cases[] = {
        {u"digitos", u"dígitos", {u"dijitos", u"dagitos", u"dicitos", u"diegitos", u"digaitos"}},
        {u"zoporte", u"soporte", {}},
        {u"corazonsito", u"corazoncito", {u"corazonesito", u"corazonsitos"}},
        {u"titúlos", u"títulos", {u"titúlaos", u"titúláos"}},
        {u"cámbiara", u"cambiara", {}},
        {u"início", u"inicio", {}},
        {u"parámetricos", u"", {u"parámetritos"}},
        {u"jovenita", u"jovencita", {}},
        {u"lucesita", u"lucecita", {}},
        {u"fácilísimo", u"facilísimo", {}},
        {u"cafécito", u"cafecito", {u"afecito", u"cabecito"}},
        {u"policia", u"policía", {u"policita"}},
        {u"compañia", u"compañía", {u"compañita"}},
        {u"copmrender", u"comprender", {u"coprender"}},
        {u"rereconoce", u"", {u"repreconoce"}},
        {u"rerespuesta", u"", {u"redespuesta"}},
        {u"expresionente", u"", {u"expresiónente"}},
        {u"gestionente", u"", {u"gestiónente"}},
        {u"autovamso", u"", {u"autovamos"}},
        {u"sobrevamso", u"", {u"sobrevamos"}},
        {u"prepodemso", u"", {u"prepodemos"}},
        {u"copodemso", u"", {u"copodemos"}},
        {u"zoporte", u"soporte", {u"coporte"}},
        {u"dámelela", u"", {u"dímelela", u"dátelela"}}, // a pronoun of the third person comes last
        {u"sabiéndolelp", u"", {u"sabiéndolelo", u"sabiéndolela"}},
        {u"desjadas", u"", {u"deshadas", u"desnadas"}}, // des- before any verb's form
        {u"deseina", u"", {u"desreina"}},
        // the accent of the verb's stress, not one that parts a diphthong the verb keeps
        {u"traigame", u"tráigame", {u"traígame"}},
        {u"sigueme", u"sígueme", {u"sigúeme"}},
        {u"limpiese", u"límpiese", {u"limpíese"}},
        {u"envieme", u"envíeme", {}}, // a verb that parts it (envíe)
        // pronouns only after the forms that take them today: not an indicative (díjela, oyola,
        // cáentela, oiralo, direlo, cáeste, cómprase's tú), te not after the usted's or ustedes'
        {u"dejela", u"déjela", {u"díjela"}},
        {u"dejele", u"déjele", {u"díjele"}},
        {u"oyela", u"óyela", {u"oyola", u"oyóla"}},
        {u"cuentela", u"cuéntela", {u"cáentela", u"cíentela"}},
        {u"oigalo", u"óigalo", {u"oiralo"}},
        {u"mirelo", u"mírelo", {u"direlo"}},
        {u"abrelos", u"ábrelos", {u"cabrelos"}},
        {u"ceeste", u"", {u"cáeste"}},
        {u"vistenos", u"vístenos", {u"vástenos"}},
        {u"cómpras", u"", {u"cómprase"}},
        {u"cubrete", u"cúbrete", {u"cóbrete"}},
        {u"metete", u"métete", {u"mátete"}},
        {u"metelo", u"mételo", {u"ámetelo"}},
        {u"intentelo", u"inténtelo", {u"úntentelo"}},
        {u"vamonos", u"vámonos", {u"vémonos", u"vímonos"}},
        // the forms that take them keep them
        {u"pontelo", u"póntelo", {}},
        {u"compraselo", u"cómpraselo", {}},
        {u"hagamoslo", u"hagámoslo", {}},
        {u"matelo", u"mátelo", {}},
        {u"callate", u"cállate", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(checker().checkWord(c.slip, nullptr)) << utf8(c.slip);
        const auto list = checker().suggest(c.slip, 6);
        if (!c.first.empty()) {
            ASSERT_FALSE(list.empty()) << utf8(c.slip);
            EXPECT_EQ(list.front(), c.first) << utf8(c.slip) << " gives " << utf8(list.front());
        }
        for (std::u16string_view bad : c.never)
            EXPECT_EQ(std::find(list.begin(), list.end(), bad), list.end()) << utf8(c.slip) << " gives " << utf8(bad);
        for (const std::u16string& s : list) EXPECT_FALSE(checker().checkWord(s, nullptr)) << utf8(s);
    }
    // A word the rules make, written right, is no slip.
    for (std::u16string_view word : {u"cafecito", u"corazoncito", u"jovencito", u"lucecita", u"facilísimo"})
        EXPECT_FALSE(checker().checkWord(word, nullptr)) << utf8(word);

    // Listed words of one slip and made forms of the accent tier, then the other made forms of one
    // slip, then two edits.
    const SpellCandidate madeAccent{u"d", 0, kUnranked, true}, listedEdit{u"c", 2, kUnranked, false},
        madeConfusion{u"b", 1, 0, true}, twoEdits{u"a", 3, 0, false};
    const SpellCandidate* order[] = {&madeAccent, &listedEdit, &madeConfusion, &twoEdits};
    for (std::size_t i = 0; i < std::size(order); ++i)
        for (std::size_t j = 0; j < std::size(order); ++j)
            EXPECT_EQ(compareCandidates(*order[i], *order[j]), i < j) << utf8(order[i]->word) << " " << utf8(order[j]->word);
}

// The suggestions for made words (prefixes, a listed word and an ending, one letter changed) grow
// with the word's length as the strings one edit away do, not as their number times the cost of
// a word-form test, which itself grows with the word: words of 10 to 12 units, then of 34 to 36.
TEST(Suggestions, MadeWordsCostWhatTheirLengthDoes)
{
    constexpr std::u16string_view prefixes[] = {u"des", u"re", u"pre", u"super", u"anti", u"sobre", u"contra",
                                                u"auto", u"inter", u"semi", u"multi", u"micro", u"ultra", u"sub"};
    constexpr std::u16string_view endings[] = {u"mente", u"itos", u"ísimas", u"selo", u"les", u"es", u"nos"};
    const auto nouns = wordTables().nouns;
    const auto adjectives = wordTables().adjectives;
    // `count` made words of about `units` units, drawn with a fixed seed.
    auto madeWords = [&](std::size_t units, std::size_t count) {
        std::mt19937 random(20261216);
        const std::u16string_view alphabet = u"abcdefghijklmnñopqrstuvwxyzáéíóú";
        std::vector<std::u16string> words;
        while (words.size() < count) {
            const std::u16string_view core = random() % 2 ? nouns[random() % nouns.size()] : adjectives[random() % adjectives.size()];
            const std::u16string_view ending = endings[random() % std::size(endings)];
            std::u16string w;
            while (w.size() + core.size() + ending.size() < units - 2) w += prefixes[random() % std::size(prefixes)];
            w += core;
            w += ending;
            // Past nine units, so that no size has the two-edit tier.
            if (w.size() < units - 2 || w.size() > units) continue;
            w[random() % w.size()] = alphabet[random() % alphabet.size()];
            words.push_back(std::move(w));
        }
        return words;
    };
    nolvar::test::expectLinearGrowth("suggestions for made words of a length", [&](std::size_t units) {
        const std::vector<std::u16string> words = madeWords(units, 400);
        return nolvar::test::costInChild([&] {
            std::size_t suggestions = 0;
            for (const std::u16string& w : words) suggestions += checker().suggest(w, 6).size();
            return suggestions <= 6 * words.size();
        });
    }, 12, 3);
}
