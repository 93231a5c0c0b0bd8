// The shared lexicon of each rule set: lookups, the accentless index, ranks, and the built-in
// word tables it is made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/Unicode.h"
#include "spell/Inflection.h"
#include "spell/Lexicon.h"
#include "spell/SpellLetters.h"
#include "spell/WordTables.h"

#include "SpellTestSupport.h"

using namespace nolvar::spell;
using nolvar::test::utf8;

namespace {

const Lexicon& first() { return *Lexicon::shared(0); }
const Lexicon& second() { return *Lexicon::shared(1); }

bool holds(std::span<const std::u16string_view> table, std::u16string_view w) {
    return std::find(table.begin(), table.end(), w) != table.end();
}

} // namespace

TEST(Lexicon, ContainsGeneratedAndListedForms)
{
    std::vector<std::u16string> hablar;
    conjugateVerb(u"hablar", u"", 0, hablar, nullptr);
    for (std::u16string_view w : {u"está", u"estaba", u"hablábamos", u"canciones", u"mantuvo", u"esta", u"meses",
                                  u"rápidamente", u"felizmente", u"previsto", u"rehízo", u"satisfizo",
                                  u"conozco", u"tiempo", u"días", u"vez", u"veces", u"vida", u"señora", u"deshice", u"sobresalgo", u"atrajeron"})
        EXPECT_TRUE(first().contains(w)) << utf8(w);
    for (const auto& f : hablar) EXPECT_TRUE(first().contains(f)) << utf8(f);
    for (std::u16string_view w : {u"penso", u"pensó" /* a generated form */, u"hablavamos", u"accion", u"Está", u""})
        EXPECT_EQ(first().contains(w), w == u"pensó") << utf8(w);
    EXPECT_GT(first().size(), 60000u);
}

TEST(Lexicon, AccentlessIndexAndRanks)
{
    const auto* esta = first().wordsForAccentlessKey(u"esta");
    ASSERT_NE(esta, nullptr);
    EXPECT_TRUE(std::is_sorted(esta->begin(), esta->end()));
    EXPECT_NE(std::find(esta->begin(), esta->end(), u"está"), esta->end());
    EXPECT_EQ(std::find(esta->begin(), esta->end(), u"esta"), esta->end());
    for (const auto& w : *esta) EXPECT_EQ(stripAccents(w), u"esta");
    // ventana: no word is written ventana with an accent (casa is: casá, the voseo of casar).
    EXPECT_EQ(first().wordsForAccentlessKey(u"ventana"), nullptr);
    EXPECT_EQ(first().wordsForAccentlessKey(u"zzzz"), nullptr);

    EXPECT_EQ(first().frequencyRank(u"que"), 0);
    EXPECT_EQ(first().frequencyRank(u"palabra"), 114);
    EXPECT_EQ(first().frequencyRank(u"está"), 21);
    // Past the list, the rows the tables rank (árbol), before those they do not (herma).
    EXPECT_GT(first().frequencyRank(u"árbol"), 114);
    EXPECT_LT(first().frequencyRank(u"árbol"), 9999);
    EXPECT_EQ(first().frequencyRank(u"herma"), 9999);
    EXPECT_EQ(first().frequencyRank(u"zzzz"), 9999);
    EXPECT_EQ(second().frequencyRank(u"palabra"), 114);
}

TEST(Lexicon, AccentlessLookupsDifferByRuleSet)
{
    struct Case {
        std::u16string_view key;
        bool first, second;
    };
    const Case cases[] = {
        {u"diga", true, true},        // an irregular form
        {u"hablando", true, true},    // a gerund
        {u"compra", true, true},      // an imperative
        {u"haciendo", true, true},
        {u"da", true, true},
        {u"hablabamos", false, true}, // an imperfect carries no enclitics
        {u"cancion", false, true},
        {u"gatos", false, true},
        {u"zzzz", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first().containsAccentless(c.key), c.first) << utf8(c.key);
        EXPECT_EQ(second().containsAccentless(c.key), c.second) << utf8(c.key);
    }
}

// The stress of a verb form is known from its spelling, except where its accent falls with
// the others: está, detén (written deten by the compound's rule) and fíe are kept apart.
TEST(Lexicon, EncliticStressesOfAccentlessForms)
{
    struct Case {
        std::u16string_view key;
        std::uint8_t stresses;
    };
    const Case cases[] = {
        {u"hablar", 1},   {u"da", 1},   {u"comprad", 1}, // stressed on the last syllable
        {u"esta", 1},     {u"este", 1}, {u"manten", 1},  // está, esté, mantén
        {u"habla", 2},    {u"hablando", 2}, {u"envie", 2}, {u"fie", 2}, // fí-e
        {u"rio", 3},      // rio and río
        {u"hablabamos", 0}, {u"zzzz", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(first().encliticStresses(c.key), c.stresses) << utf8(c.key);
    EXPECT_EQ(second().encliticStresses(u"habla"), 0xff);
    EXPECT_EQ(second().encliticStresses(u"zzzz"), 0);
}

TEST(Lexicon, RuleSetsDifferInWordsAndAreSharedOnce)
{
    EXPECT_EQ(first().variant(), 0);
    EXPECT_EQ(second().variant(), 1);
    EXPECT_EQ(Lexicon::shared(7).get(), &first());
    EXPECT_EQ(Lexicon::shared(0).get(), Lexicon::shared(-1).get());
    EXPECT_EQ(Lexicon::shared(1).get(), &second());
    EXPECT_NE(&first(), &second());

    EXPECT_TRUE(first().contains(u"cohete"));
    EXPECT_TRUE(first().contains(u"cohetes"));
    EXPECT_FALSE(second().contains(u"cohete"));
    EXPECT_TRUE(first().contains(u"cafés"));
    EXPECT_FALSE(second().contains(u"cafés"));
    EXPECT_TRUE(second().contains(u"cafées"));
    EXPECT_TRUE(first().contains(u"grises"));
    EXPECT_FALSE(second().contains(u"grises"));
}

TEST(Lexicon, ReirRowRegistersWithTheEmptyCode)
{
    const auto coded = wordTables().codedVerbs;
    for (std::u16string_view row : {u"reír:rei", u"sonreír:rei", u"freír:rei"}) EXPECT_TRUE(holds(coded, row)) << utf8(row);
    // With the empty code the row yields only its infinitive; the forms come from the table.
    EXPECT_TRUE(first().contains(u"reír"));
    EXPECT_TRUE(first().contains(u"freír"));
    EXPECT_TRUE(first().contains(u"sonrío"));
    EXPECT_TRUE(first().containsAccentless(u"reir"));
}

TEST(WordTables, SizesAndClosedListsTypedInFull)
{
    const WordTables& t = wordTables();
    struct Size {
        const char* label;
        std::size_t actual, expected;
    };
    const Size sizes[] = {
        {"eerVerbs", t.eerVerbs.size(), 5},
        {"preterites", t.irregularPreterites.size(), 20}, {"futures", t.irregularFutures.size(), 12},
        {"participles", t.irregularParticiples.size(), 19}, {"irregularVerbSet", t.irregularVerbSet.size(), 21},
        {"frequentWords", t.frequentWords.size(), 115},
        {"irregularPlurals", t.irregularPlurals.size(), 13},
        {"numberTimeNouns", t.numberTimeNouns.size(), 123},
        {"invariableWords", t.invariableWords.size(), 356},
    };
    for (const Size& s : sizes) EXPECT_EQ(s.actual, s.expected) << s.label;
    // The verb classes typed in full are followed by the verbs made of a prefix and one of
    // their rows (impedir of pedir, posponer of poner), which conjugate as that row does, and
    // the coded verbs by the verbs of the word lists that a code conjugates (prohibir:iacc).
    struct Verbs {
        const char* label;
        std::span<const std::u16string_view> table;
        std::size_t typed;
    };
    const Verbs verbs[] = {
        {"codedVerbs", t.codedVerbs, 162}, {"zcVerbs", t.zcVerbs, 68},  {"uirVerbs", t.uirVerbs, 26},
        {"iarVerbs", t.iarVerbs, 26},      {"uarVerbs", t.uarVerbs, 25},
    };
    for (const Verbs& v : verbs) {
        ASSERT_GE(v.table.size(), v.typed) << v.label;
        const auto typed = v.table.first(v.typed);
        for (std::u16string_view row : v.table.subspan(v.typed)) {
            const std::u16string_view code = row.substr(row.find(u':') + 1);
            const bool coded = v.table.data() == t.codedVerbs.data() && row.find(u':') != std::u16string_view::npos &&
                               std::u16string_view(u" ie ue i ie-i ue-u zc y iacc uacc hue ").find(
                                   u" " + std::u16string(code) + u" ") != std::u16string_view::npos;
            EXPECT_TRUE(coded || std::any_of(typed.begin(), typed.end(), [&](std::u16string_view base) {
                return row.size() > base.size() && row.ends_with(base);
            })) << v.label << ": " << utf8(row);
        }
    }
    ASSERT_GE(t.compoundVerbs.size(), 23u);
    for (const CompoundVerb& c : t.compoundVerbs)
        EXPECT_EQ(std::u16string(c.prefix) + std::u16string(c.base), c.compound) << utf8(c.compound);
    // The open classes hold at least their everyday core; they grow with written Spanish.
    const Size open[] = {
        {"nouns", t.nouns.size(), 1907},   {"extraNouns", t.extraNouns.size(), 191},
        {"adjectives", t.adjectives.size(), 779}, {"arVerbs", t.arVerbs.size(), 775},
        {"erVerbs", t.erVerbs.size(), 56}, {"irVerbs", t.irVerbs.size(), 123},
    };
    for (const Size& s : open) EXPECT_GE(s.actual, s.expected) << s.label;
    // Groups of an infinitive and its irregular forms, some forms shared between verbs.
    EXPECT_GT(t.irregularForms.size(), 578u);

    struct Ends {
        const char* label;
        std::span<const std::u16string_view> table;
        std::vector<std::u16string_view> head;
        std::u16string_view last;
    };
    const Ends ends[] = {
        {"nouns", t.nouns, {u"tiempo", u"año", u"día"}, u"riñón"},
        {"extraNouns", t.extraNouns, {u"antecedente", u"asilo", u"chocolate", u"cohete", u"comité"}, u"trascendente"},
        {"adjectives", t.adjectives, {u"grande", u"bueno", u"malo"}, u"insatisfecho"},
        {"arVerbs", t.arVerbs, {u"hablar", u"trabajar", u"estudiar"}, u"radiar"},
        {"erVerbs", t.erVerbs, {u"comer", u"beber", u"aprender"}, u"encoger"},
        {"irVerbs", t.irVerbs, {u"vivir", u"recibir", u"subir"}, u"delinquir"},
        {"invariableWords", t.invariableWords, {u"de", u"la", u"que", u"el", u"en", u"y", u"a", u"los", u"se", u"del"}, {}},
        {"frequentWords", t.frequentWords, {u"que", u"de", u"no"}, u"palabra"},
        {"irregularForms", t.irregularForms, {u"ser", u"soy", u"eres", u"es", u"somos", u"sois", u"son", u"era"}, {}},
    };
    for (const Ends& e : ends) {
        ASSERT_GE(e.table.size(), e.head.size()) << e.label;
        for (std::size_t i = 0; i < e.head.size(); ++i) EXPECT_EQ(e.table[i], e.head[i]) << e.label << " row " << i;
        if (!e.last.empty()) {
            EXPECT_EQ(e.table.back(), e.last) << e.label;
        }
    }
}

TEST(WordTables, RowsAreCleanAndRequiredRowsPresent)
{
    const WordTables& t = wordTables();
    const std::pair<const char*, std::span<const std::u16string_view>> all[] = {
        {"invariableWords", t.invariableWords}, {"numberTimeNouns", t.numberTimeNouns},
        {"irregularForms", t.irregularForms},   {"nouns", t.nouns},
        {"extraNouns", t.extraNouns},           {"adjectives", t.adjectives},
        {"arVerbs", t.arVerbs},                 {"erVerbs", t.erVerbs},
        {"irVerbs", t.irVerbs},                 {"codedVerbs", t.codedVerbs},
        {"zcVerbs", t.zcVerbs},                 {"uirVerbs", t.uirVerbs},
        {"eerVerbs", t.eerVerbs},               {"iarVerbs", t.iarVerbs},
        {"uarVerbs", t.uarVerbs},               {"irregularVerbSet", t.irregularVerbSet},
        {"frequentWords", t.frequentWords},
    };
    for (const auto& [label, table] : all) {
        for (std::u16string_view row : table) {
            EXPECT_FALSE(row.empty()) << label;
            EXPECT_EQ(normalizeWord(row), row) << label << ": " << utf8(row);
            EXPECT_TRUE(std::none_of(row.begin(), row.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
                << label << ": " << utf8(row);
        }
    }

    const std::pair<std::span<const std::u16string_view>, std::vector<std::u16string_view>> required[] = {
        {t.nouns, {u"tiempo", u"año", u"día", u"riñón", u"acción", u"canción", u"mes"}},
        {t.extraNouns, {u"antecedente", u"asilo", u"chocolate", u"cohete", u"comité", u"acompañante", u"cantante",
                        u"comandante", u"trascendente"}},
        {t.adjectives, {u"grande", u"bueno", u"malo", u"insatisfecho", u"rápido", u"poco", u"trabajador"}},
        {t.arVerbs, {u"hablar", u"trabajar", u"estudiar", u"radiar", u"comprar"}},
        {t.erVerbs, {u"comer", u"beber", u"aprender", u"encoger"}},
        {t.irVerbs, {u"vivir", u"recibir", u"subir", u"delinquir"}},
        {t.invariableWords, {u"de", u"la", u"que", u"el", u"en", u"y", u"a", u"los", u"se", u"del", u"usted", u"aquel",
                             u"según", u"ojalá", u"adiós", u"etcétera", u"cualesquiera", u"alguien", u"ningún", u"esta"}},
        {t.irregularForms, {u"da", u"está", u"sé", u"sido", u"siendo", u"rehízo", u"satisfizo", u"previsto"}},
    };
    for (const auto& [table, rows] : required)
        for (std::u16string_view row : rows) EXPECT_TRUE(holds(table, row)) << utf8(row);
}

TEST(WordTables, OpenTablesKeepToTheirOwnWords)
{
    const WordTables& t = wordTables();
    std::set<std::u16string_view> closedVerbs(t.irregularVerbSet.begin(), t.irregularVerbSet.end());
    for (auto table : {t.zcVerbs, t.uirVerbs, t.eerVerbs, t.iarVerbs, t.uarVerbs}) closedVerbs.insert(table.begin(), table.end());
    for (std::u16string_view row : t.codedVerbs) closedVerbs.insert(row.substr(0, row.find(u':')));
    for (const CompoundVerb& c : t.compoundVerbs) closedVerbs.insert(c.compound);
    std::set<std::u16string_view> closedWords(t.invariableWords.begin(), t.invariableWords.end());
    closedWords.insert(t.numberTimeNouns.begin(), t.numberTimeNouns.end());
    closedWords.insert(t.irregularForms.begin(), t.irregularForms.end());

    // A word is a row of one noun table at most, of the adjectives once and of one verb table at
    // most: a noun or a verb that is an adjective too (clásico, responsable; regular, militar) is
    // a row of both, for clásicamente and regularmente.
    std::map<std::u16string_view, const char*> seen[3];
    const std::pair<const char*, std::span<const std::u16string_view>> open[] = {
        {"nouns", t.nouns}, {"extraNouns", t.extraNouns}, {"adjectives", t.adjectives},
        {"arVerbs", t.arVerbs}, {"erVerbs", t.erVerbs}, {"irVerbs", t.irVerbs},
    };
    for (const auto& [label, table] : open) {
        for (std::u16string_view row : table) {
            EXPECT_FALSE(closedVerbs.contains(row)) << label << ": " << utf8(row);
            // An ordinal comes back as an adjective, for its feminine (primera, segunda), and so
            // does an adverb that is an adjective too (temprano, temprana); an irregular verb form
            // that is a noun or adjective too as a nominal row, for its plural and prefixes
            // (hechos, vinos, supuestos).
            const bool nominal = !std::string_view(label).ends_with("Verbs");
            const bool ordinal = std::string_view(label) == "adjectives" &&
                                 (holds(t.numberTimeNouns, row) || holds(t.invariableWords, row));
            const bool verbForm = nominal && holds(t.irregularForms, row);
            EXPECT_FALSE(closedWords.contains(row) && !ordinal && !verbForm) << label << ": " << utf8(row);
            EXPECT_FALSE(row.ends_with(u"se") && std::string_view(label).ends_with("Verbs")) << utf8(row);
            const int group = !nominal ? 0 : std::string_view(label) == "adjectives" ? 1 : 2;
            auto [it, fresh] = seen[group].emplace(row, label);
            EXPECT_TRUE(fresh) << utf8(row) << " in " << it->second << " and " << label;
        }
    }
}

// A word takes the prefixes of the classes of the rows that give it (a noun of a person, those
// of a person's role too); the rows the tables took as they grew, those they are written with.
TEST(Lexicon, PrefixesTheRowsTake)
{
    struct Case {
        std::u16string_view word, prefix;
        bool takes;
    };
    const Case cases[] = {
        {u"galés", u"in", false},    {u"galeses", u"in", false},  {u"burgués", u"im", false},
        {u"control", u"auto", true}, {u"control", u"des", true},  {u"controles", u"auto", true},
        {u"control", u"in", false},  {u"hablar", u"des", true},   {u"hablamos", u"des", true},
        {u"hablar", u"re", true},    {u"hablar", u"anti", false}, {u"hablar", u"vice", false},
        {u"director", u"vice", true}, {u"según", u"des", false},  {u"zzz", u"in", false},
        // the class a prefix forms: in- adjectives, re- verbs, ex- and vice- nouns of a person
        {u"tiempo", u"in", false},   {u"útil", u"in", true},      {u"tiempo", u"re", false},
        {u"mesa", u"ex", false},     {u"ministro", u"ex", true},  {u"ministros", u"ex", true},
        {u"mesa", u"pos", false},    {u"moderno", u"pos", true},  {u"autor", u"co", true},
        {u"existir", u"co", true},   {u"mesa", u"co", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first().takesPrefix(c.word, c.prefix), c.takes) << utf8(c.word) << " " << utf8(c.prefix);
}
