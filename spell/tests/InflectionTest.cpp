// Conjugation, plurals and adjective forms, both rule sets.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Unicode.h"
#include "spell/Inflection.h"

#include "SpellTestSupport.h"

using namespace nolvar::spell;
using nolvar::test::utf8;

namespace {

// Keeps the two lists conjugateVerb fills apart, as vectors, so order and repeats stay visible to
// tests that compare a whole list. Both lookups match exact strings: an accent makes a different
// form, so habló does not answer for hablo.
struct Conjugation {
    std::vector<std::u16string> forms, enclitic;
    bool has(std::u16string_view f) const { return std::find(forms.begin(), forms.end(), f) != forms.end(); }
    bool encliticHas(std::u16string_view f) const {
        return std::find(enclitic.begin(), enclitic.end(), f) != enclitic.end();
    }
};

// Starts from empty lists because conjugateVerb adds to what it is given; the lexicon tests pass
// one vector through many verbs. An empty code means no stem-change class, and variant picks the
// rule set.
Conjugation conjugate(std::u16string_view inf, std::u16string_view code, int variant = 0) {
    Conjugation c;
    conjugateVerb(inf, code, variant, c.forms, &c.enclitic);
    return c;
}

// The yes list need not be complete: a form in neither list goes unnoticed. EXPECT rather than
// ASSERT lets one run name every wrong form of a verb.
void expectForms(const Conjugation& c, std::initializer_list<std::u16string_view> yes,
                 std::initializer_list<std::u16string_view> no, const char* label) {
    for (auto f : yes) EXPECT_TRUE(c.has(f)) << label << ": " << utf8(f);
    for (auto f : no) EXPECT_FALSE(c.has(f)) << label << ": " << utf8(f);
}

} // namespace

TEST(Inflection, RegularArVerbAndItsEncliticForms)
{
    const Conjugation c = conjugate(u"hablar", u"");
    expectForms(c,
                {u"hablar", u"hablo", u"hablas", u"habla", u"hablamos", u"habláis", u"hablan", u"hablaba",
                 u"hablábamos", u"hablé", u"habló", u"hablaron", u"hablara", u"habláramos", u"hablase",
                 u"hablásemos", u"hablaré", u"hablarían", u"hable", u"hablemos", u"hablad", u"hablando",
                 u"hablado", u"hablada", u"hablados", u"habladas"},
                {}, "hablar");
    // Compared whole, so order and repeats count: the infinitive, six present subjunctives, two
    // imperatives and the gerund. hable stands twice, for the first and the third person, and
    // removing duplicates inside conjugateVerb would fail here.
    const std::vector<std::u16string> enclitic = {u"hablar", u"hable", u"hables", u"hable", u"hablemos",
                                                  u"habléis", u"hablen", u"habla", u"hablad", u"hablando"};
    EXPECT_EQ(c.enclitic, enclitic);
    // A person without a form must be left out, not added as an empty string.
    for (const auto& f : c.forms) EXPECT_FALSE(f.empty());
}

TEST(Inflection, StemChangesSpellingChangesAndStrongStems)
{
    // The initializer_list members only point at arrays that live as long as the cases array, so a
    // Case copied out to outlive it would dangle.
    struct Case {
        const char* label;
        std::u16string_view inf, code;
        std::initializer_list<std::u16string_view> yes, no;
    };
    // A form under no is one this rule set must not generate, which does not make it a
    // misspelling: siendo is refused for ser here, yet the irregularForms table holds it. Other
    // refused forms show a rule applied too widely or not at all: pensar with ie gives pienso but
    // keeps pensamos, so piensamos must not appear, and buscar turns c into qu before é, so buscé
    // must not either.
    const Case cases[] = {
        {"pensar", u"pensar", u"ie",
         {u"pienso", u"piensas", u"piensa", u"pensamos", u"pensáis", u"piensan", u"piense", u"pensemos", u"piensa"},
         {u"piensamos", u"piensé"}},
        {"pedir", u"pedir", u"i",
         {u"pido", u"pedimos", u"pidió", u"pidieron", u"pedí", u"pidamos", u"pidiendo", u"pidiera", u"pidiéramos"},
         {u"pidí", u"pedió"}},
        {"conocer", u"conocer", u"zc", {u"conozco", u"conoces", u"conozca", u"conozcamos"}, {u"conoco"}},
        {"decir", u"decir", u"",
         {u"dije", u"dijo", u"dijeron", u"dijera", u"dijéramos", u"diré", u"dicho", u"dicha", u"dichos", u"dichas"},
         {u"dico", u"decimos", u"diciendo", u"deciendo", u"dijieron"}},
        {"buscar", u"buscar", u"", {u"busqué", u"busque", u"busquemos", u"buscó"}, {u"buscé"}},
        {"empezar", u"empezar", u"ie", {u"empiezo", u"empecé", u"empiece", u"empecemos"}, {u"empezé"}},
        {"averiguar", u"averiguar", u"", {u"averigüé", u"averigüe"}, {}},
        {"llegar", u"llegar", u"", {u"llegué", u"llegue"}, {u"llegé"}},
        {"coger", u"coger", u"", {u"cojo", u"coja", u"cogemos"}, {u"cogo"}},
        {"seguir", u"seguir", u"i", {u"sigo", u"siga", u"sigue", u"siguió", u"siguiendo"}, {u"siguo"}},
        {"vencer", u"vencer", u"", {u"venzo", u"venza"}, {}},
        {"lucir", u"lucir", u"zc", {u"luzco", u"luzca"}, {}},
        {"sentir", u"sentir", u"ie-i", {u"siento", u"sintamos", u"sintió", u"sintiendo"}, {}},
        {"dormir", u"dormir", u"ue-u", {u"duermo", u"durmamos", u"durmió", u"durmiendo"}, {}},
        {"jugar", u"jugar", u"ue", {u"juego", u"juegue", u"jugamos", u"jugué"}, {}},
        {"volver", u"volver", u"ue", {u"vuelvo", u"vuelve", u"vuelto", u"vuelta"}, {u"volvido"}},
        {"oler", u"oler", u"hue", {u"huelo", u"huela", u"olemos"}, {}},
        {"adquirir", u"adquirir", u"ie", {u"adquiero", u"adquirimos"}, {}},
        {"enviar", u"enviar", u"iacc", {u"envío", u"envíe", u"enviamos"}, {}},
        {"continuar", u"continuar", u"uacc", {u"continúo", u"continúe"}, {}},
        {"reunir", u"reunir", u"uacc", {u"reúno", u"reúna", u"reunimos"}, {}},
        {"construir", u"construir", u"y",
         {u"construyo", u"construyes", u"construye", u"construyen", u"construya", u"construyó", u"construyeron",
          u"construiste", u"construimos", u"construyendo", u"construido", u"construyera"},
         {u"construíste", u"construído"}},
        {"argüir", u"argüir", u"y", {u"arguyo", u"arguyendo", u"argüimos", u"argüir"}, {u"argüyo"}},
        {"leer", u"leer", u"", {u"leí", u"leyó", u"leímos", u"leyeron", u"leyera", u"leyéramos", u"leyendo", u"leído"}, {}},
        {"tener", u"tener", u"",
         {u"tuve", u"tuvo", u"tuvieron", u"tuviera", u"tuviéramos", u"tuviésemos", u"tendré", u"tenía", u"teniendo"},
         {u"tengo", u"tenga", u"tenió"}},
        {"hacer", u"hacer", u"", {u"hice", u"hizo", u"hicieron", u"haré", u"hecho", u"haciendo"}, {u"hico", u"hago"}},
        {"traer", u"traer", u"", {u"traje", u"trajeron", u"trajera", u"trajéramos", u"trayendo", u"traído"}, {u"trajieron"}},
        {"poder", u"poder", u"ue", {u"puedo", u"pude", u"podré", u"pudiendo"}, {u"podiendo"}},
        {"ser", u"ser", u"", {u"ser", u"seré", u"sido"}, {u"sía", u"siendo", u"sida", u"sidos"}},
        {"ir", u"ir", u"", {u"ir", u"iré", u"ido", u"ida"}, {u"ía", u"yendo"}},
        {"escribir", u"escribir", u"", {u"escribo", u"escrito", u"escritas"}, {u"escribido"}},
    };
    for (const Case& c : cases) expectForms(conjugate(c.inf, c.code), c.yes, c.no, c.label);

    // Infinitives in -ír come back alone, and even the infinitive stays out of the enclitic list.
    // Their other forms have to come from the word tables, so guessing them here would add words
    // no table vouches for.
    for (std::u16string_view verb : {u"oír", u"reír", u"sonreír", u"freír"}) {
        const Conjugation only = conjugate(verb, u"");
        EXPECT_EQ(only.forms, std::vector<std::u16string>{std::u16string(verb)}) << utf8(verb);
        EXPECT_TRUE(only.enclitic.empty()) << utf8(verb);
    }
}

TEST(Inflection, SecondRuleSetDifferences)
{
    // Set 1 must give the very forms set 0 is checked to refuse for ser, and the next row swaps
    // podiendo and pudiendo. Merging the two sets' rules would break one test or the other.
    expectForms(conjugate(u"ser", u"", 1), {u"sía", u"siendo", u"sida"}, {}, "ser v1");
    expectForms(conjugate(u"poder", u"ue", 1), {u"podiendo"}, {u"pudiendo"}, "poder v1");
    expectForms(conjugate(u"construir", u"y", 1), {u"construíste", u"construímos", u"construído"}, {}, "construir v1");
    expectForms(conjugate(u"argüir", u"y", 1), {u"argüimos"}, {u"arguyo", u"argüyo"}, "argüir v1");
    expectForms(conjugate(u"adquirir", u"ie", 1), {u"adquirimos"}, {u"adquiero"}, "adquirir v1");
}

TEST(Inflection, Plurals)
{
    // v0 and v1 are the plurals under rule sets 0 and 1. In set 0 a noun in -s adds -es when
    // stressed at the end (mes, meses; autobús, autobuses) and stays as it is otherwise (lunes,
    // crisis); set 1 leaves both kinds unchanged. Accents follow the new syllable count: canción
    // loses its own, examen gains one.
    struct Case {
        std::u16string_view noun, v0, v1;
    };
    const Case cases[] = {
        {u"mes", u"meses", u"mes"},           {u"lunes", u"lunes", u"lunes"},
        {u"autobús", u"autobuses", u"autobús"}, {u"canción", u"canciones", u"canciones"},
        {u"luz", u"luces", u"luces"},         {u"sofá", u"sofás", u"sofáes"},
        {u"café", u"cafés", u"cafées"},       {u"árbol", u"árboles", u"árboles"},
        {u"rey", u"reyes", u"reyes"},         {u"jabalí", u"jabalíes", u"jabalíes"},
        {u"casa", u"casas", u"casas"},        {u"tórax", u"tórax", u"tórax"},
        {u"examen", u"exámenes", u"exámenes"}, {u"carácter", u"caracteres", u"caracteres"},
        {u"país", u"países", u"país"},        {u"crisis", u"crisis", u"crisis"},
        {u"inglés", u"ingleses", u"inglés"},  {u"jardín", u"jardines", u"jardines"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pluralOf(c.noun, 0), c.v0) << utf8(c.noun);
        EXPECT_EQ(pluralOf(c.noun, 1), c.v1) << utf8(c.noun);
    }
    // An empty noun gives an empty plural, not a bare ending.
    EXPECT_EQ(pluralOf(u"", 0), u"");
}

TEST(Inflection, AdjectiveForms)
{
    using Forms = std::vector<std::u16string>;
    // The order is part of the contract: singular and plural, then the feminine pair if there is
    // one, and the adverb last. The test of kept adverbs takes back() as the -mente form.
    EXPECT_EQ(adjectiveForms(u"rápido", 0), (Forms{u"rápido", u"rápidos", u"rápida", u"rápidas", u"rápidamente"}));
    // Without a feminine the list has three entries and the adverb is built on the singular; z
    // becomes c before -es.
    EXPECT_EQ(adjectiveForms(u"feliz", 0), (Forms{u"feliz", u"felices", u"felizmente"}));
    // In set 0 mejor takes no feminine though trabajador, also in -or, does; set 1 treats both
    // alike and gives mejora.
    EXPECT_EQ(adjectiveForms(u"mejor", 0), (Forms{u"mejor", u"mejores", u"mejormente"}));
    EXPECT_EQ(adjectiveForms(u"mejor", 1), (Forms{u"mejor", u"mejores", u"mejora", u"mejoras", u"mejoramente"}));
    EXPECT_EQ(adjectiveForms(u"trabajador", 0),
              (Forms{u"trabajador", u"trabajadores", u"trabajadora", u"trabajadoras", u"trabajadoramente"}));
    // The accent goes from every form that gains a syllable, the adverb included, since that is
    // made from inglesa.
    EXPECT_EQ(adjectiveForms(u"inglés", 0), (Forms{u"inglés", u"ingleses", u"inglesa", u"inglesas", u"inglesamente"}));
    EXPECT_EQ(adjectiveForms(u"alemán", 0), (Forms{u"alemán", u"alemanes", u"alemana", u"alemanas", u"alemanamente"}));
    EXPECT_EQ(adjectiveForms(u"español", 0),
              (Forms{u"español", u"españoles", u"española", u"españolas", u"españolamente"}));
}

TEST(Inflection, Helpers)
{
    // Only the last match changes: empez has two e's, and replacing the first would give iempez.
    EXPECT_EQ(replaceLast(u"empez", u"e", u"ie"), u"empiez");
    EXPECT_EQ(replaceLast(u"recomend", u"e", u"ie"), u"recomiend");
    // Without a match the stem comes back unchanged.
    EXPECT_EQ(replaceLast(u"abc", u"x", u"y"), u"abc");
    // The third argument is the infinitive's ending, which tells how the stem's last consonant
    // sounds: c becomes qu before é in an -ar verb, but z before o in an -er verb, as torc shows.
    EXPECT_EQ(joinStemEnding(u"busc", u"é", u"ar"), u"busqué");
    EXPECT_EQ(joinStemEnding(u"torc", u"o", u"er"), u"torzo");
    // A stem of the single letter c has no letter before it to look at, and gives zco where torc,
    // with a consonant there, gives torzo.
    EXPECT_EQ(joinStemEnding(u"c", u"o", u"er"), u"zco");
    // The qu shrinks to c before o, the reverse of busqué.
    EXPECT_EQ(joinStemEnding(u"delinqu", u"o", u"ir"), u"delinco");
    EXPECT_EQ(joinStemEnding(u"habl", u"o", u"ar"), u"hablo");
}
