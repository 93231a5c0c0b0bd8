// Word-form acceptance through enclitics, prefixes, -mente, diminutives and plurals.
#include <gtest/gtest.h>

#include "core/Unicode.h"
#include "spell/PluralEndings.h"
#include "spell/SpellCheck.h"

#include "SpellTestSupport.h"

using namespace nolvar::spell;
using nolvar::test::checker;

TEST(WordForms, AcceptedAndRejected)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"x", true},            // one unit: known without lookup
        {u"dámelo", true},       // da + me + lo
        {u"cómpramelo", true},   // compra (imperative) + me + lo
        {u"haciéndolo", true},   // the gerund haciendo
        {u"diciéndoselo", true},
        {u"hablábamoslo", false}, // imperfects carry no enclitics
        {u"deshablar", true},    // des + hablar
        {u"reescribir", true},
        {u"poquito", true},      // poco
        {u"casita", true},
        {u"amiguito", true},     // amigo
        {u"rapidísimo", true},   // rápido: the stress moves to the suffix
        {u"vilmente", true},     // 8 units: vil + mente
        {u"yamente", false},     // 7 units: not split
        {u"meses", true},
        {u"gatos", true},
        {u"zzkrt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

// An affix is stripped only where Spanish spelling joins it unchanged: a plural ending the
// singular left can take, with the written accent where the plural needs it; a prefix ending in
// a vowel before a word in r (which doubles it); "os" after the -d of an imperative (which
// falls).
TEST(WordForms, AffixesJoinedAsSpellingAllows)
{
    WordSet extra;
    extra.add(u"robot");
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"meses", true},          // mes + es
        {u"gatos", true},          // gato + s
        {u"reyes", true},          // rey + es
        {u"saberes", true},        // the infinitive as a noun
        {u"placeres", true},
        {u"rubís", true},          // a stressed vowel takes either ending
        {u"menús", true},
        {u"bambús", true},
        {u"clubs", true},          // loanwords take -s
        {u"robots", true},         // a word of the document's own
        {u"móduloes", false},      // an unstressed vowel takes -s only
        {u"sofáes", false},        // so do á, é and ó, stressed
        {u"cafées", false},
        {u"dominóes", false},
        {u"mamáes", false},
        {u"papáes", false},
        {u"sofás", true},
        {u"cafés", true},
        {u"gatoes", false},
        {u"desarrolladors", false}, // d, j, l, n, r, s, x, y, z take -es
        {u"papels", false},
        {u"portátils", false},
        {u"reys", false},
        {u"mess", false},
        {u"camiónes", false},      // the accent of a stressed last syllable goes
        {u"versiónes", false},
        {u"comúnes", false},
        {u"francéses", false},
        {u"resumenes", false},     // an accent comes on the syllable before the ending
        {u"imagenes", false},
        {u"luzes", false},         // z becomes c
        {u"vozes", false},
        {u"carácteres", false},    // caracteres, listed with carácter
        {u"régimenes", false},
        {u"predefinido", true},    // pre + definido
        {u"ingalés", false},       // rows the tables took as they grew take only the prefixes
        {u"inario", false},        // they are written with
        {u"inarios", false},
        {u"imburgués", false},
        {u"insinuoso", false},
        {u"insinuosamente", false},
        {u"inreconocible", false},
        {u"descontrol", true},     // control takes des and auto
        {u"autocontrol", true},
        {u"autocontroles", true},
        {u"deshablar", true},      // the rows held before take every prefix
        {u"preprocesador", false}, // procesador takes none, as hunspell-es has it
        {u"prerequisitos", false}, // prerrequisitos
        {u"autoretrato", false},
        {u"dádnoslo", true},       // dad + nos + lo
        {u"códificados", false},   // codificad + os would be codificaos
        {u"instaládos", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, &extra), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

// A verb form with its pronouns is written with an accent when the stress falls on the third
// syllable from the end or earlier, and only an accent on the verb's stressed vowel will do.
TEST(WordForms, EncliticsCarryTheAccentTheirStressNeeds)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"ejecutándose", true},   // a gerund: ejecutando + se
        {u"haciéndolo", true},
        {u"utilícela", true},      // a subjunctive
        {u"cómpramelo", true},     // an imperative and two pronouns
        {u"dámelo", true},         // a single syllable and two pronouns
        {u"dármelo", true},        // an infinitive and two pronouns
        {u"dádnoslo", true},
        {u"dame", true},           // one syllable after the stress: no accent
        {u"dele", true},
        {u"hazlo", true},
        {u"comprarlo", true},
        {u"compradlo", true},
        {u"estate", true},         // está + te: está is stressed on its last vowel
        {u"estese", true},         // esté + se
        {u"mantenlo", true},       // mantén, stressed where ten is
        {u"sentaos", true},        // sentad + os, the -d fallen
        {u"levantaos", true},
        {u"vestíos", true},
        {u"fíelo", true},          // fí-e: the accent parts the vowels
        {u"oírlo", true},
        {u"ejecutandose", false},  // the accent is missing
        {u"utilicela", false},
        {u"compramelo", false},
        {u"damelo", false},
        {u"darmelo", false},
        {u"dadnoslo", false},
        {u"estamelo", false},
        {u"fielo", false},
        {u"truncate", false},      // trunca + te would be trúncate
        {u"create", false},        // créate; the voseo's creá takes no pronoun from the rule
        {u"instaleló", false},     // the accent on a pronoun
        {u"aseguresé", false},
        {u"iniciélo", false},      // the accent off the stressed syllable
        // an accent the stress does not need, on a form that has none of its own
        {u"cortárme", false},      {u"dárme", false},        {u"citáos", false},
        {u"llevárlas", false},     {u"mantenérla", false},   {u"lucídlos", false},
        {u"secándólo", false},     {u"reírse", true},        {u"sonreírle", true},
        // os only after a vosotros form
        {u"titúlaos", false},      {u"titulaos", true},      {u"sentaros", true},
        {u"sentándoos", true},     {u"idos", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

// Words that end like a verb with pronouns but lack the accent the join would need are words
// of their own, rows of the tables, while the unaccented joins stay refused, a prefix before a
// row included (retirela is re + tirela as much as retire + la).
TEST(WordForms, WordsSpeltLikeAnUnaccentedVerbWithPronouns)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"oponente", true},     // not oponen + te
        {u"patinete", true},
        {u"casete", true},
        {u"chupete", true},
        {u"relacionales", true}, // the plural of relacional, not relaciona + les
        {u"virales", true},
        {u"soportales", true},
        {u"muestreos", true},    // not muestre + os
        {u"tejanos", true},      // not teja + nos
        {u"entremés", true},
        {u"semidiós", true},
        {u"truncate", false},
        {u"retirela", false},    // retírela
        {u"invitela", false},    // invítela
        {u"posamelo", false},    // pósamelo
        {u"hacelo", true},       // the voseo's hacé + lo, which the word lists hold (tú: hazlo)
        {u"usala", false},       // úsala: the voseo's usá + la would hide the slip of an everyday form
        {u"atacalo", false},     // atácalo: the voseo's atacá + lo is no listed word
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

// Two pronouns after a verb only where Spanish pairs them: nos takes no os, te or me after it,
// se no nos or os, and a first person plural that lost its s before nos or se takes one of
// the third person after them at most. Suggestions offer none of the pairs refused.
TEST(WordForms, PronounPairsSpanishMakes)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"sentémonos", true},    {u"digámoselo", true},    {u"vámonos", true},      {u"démosle", true},
        {u"hagámoslo", true},     {u"digámosela", true},    {u"dígaselo", true},     {u"dénoslo", true},
        {u"sentémonosos", false}, {u"vámonosos", false},    {u"sentémonoste", false}, {u"sentémonosme", false},
        {u"sentémosenos", false}, {u"digámosenos", false},  {u"callémosenos", false}, {u"callémoseos", false},
        {u"dénosos", false},      {u"díganoste", false},    {u"dígasenos", false},    {u"dígaseos", false},
        {u"digámosese", false},   {u"sentémononos", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
    const auto list = checker().suggest(u"callémosnos", 6);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), u"callémonos");
    for (std::u16string_view slip : {u"callémosnos", u"sentémosenos", u"digámosenos", u"vámonosos", u"sentémonoste"})
        for (const std::u16string& s : checker().suggest(slip, 6))
            for (std::u16string_view bad : {u"callémosenos", u"callémoseos", u"sentémosmenos", u"digámosmenos", u"vámonosos",
                                            u"sentémonoste", u"sentémosenos", u"digámosenos"})
                EXPECT_NE(s, bad) << nolvar::core::utf16ToUtf8(slip);
}

// A prefix, -mente and a plural ending make only what Spanish spelling makes: im- before b and
// p alone, in- never there, no prefix twice, no prefix on a closed word nor outside the classes
// it forms; -mente after an adjective's feminine or invariable singular; a plural ending after a
// singular noun, adjective or infinitive, and so never after the preterite's second person.
TEST(WordForms, AffixesMakeOnlyWhatSpanishSpellingMakes)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"imcasa", false},          {u"imtiempo", false},     {u"imvida", false},
        {u"imciudad", false},        {u"inpersona", false},    {u"inbueno", false},
        {u"imrotar", false},         {u"imdesembarco", false}, {u"reimhombre", false},
        {u"inlegal", false},         {u"inreal", false},       // ilegal, irreal
        {u"desdesorden", false},     {u"prepreexistente", false}, {u"desdeshacer", false},
        {u"desdesplazado", false},   {u"prepresenta", false},  {u"rereenviar", false},
        {u"activadamente", false},   {u"podidamente", false},  // a participle that is no adjective
        {u"antihablar", false},      {u"vicehablamos", false}, {u"desaquí", false},
        {u"casamente", false},       {u"librosmente", false},  {u"gatosmente", false},
        {u"casasmente", false},      {u"rápidomente", false},  {u"actualmentes", false},
        {u"dijistes", false},        {u"hicistes", false},     {u"hablastes", false},
        {u"hablos", false},          {u"hablandos", false},
        // what they do make
        {u"impuro", true},           {u"imprevisto", true},    {u"inestable", true},
        {u"inutilizar", true},       {u"impedir", true},       {u"desorden", true},
        {u"preexistente", true},     {u"reenviar", true},      {u"deshacer", true},
        {u"subcarpeta", true},       {u"expresidente", true},  {u"antivirus", true},
        {u"rápidamente", true},      {u"felizmente", true},    {u"reiteradamente", true},
        {u"desafortunadamente", true}, {u"saberes", true},     {u"gatos", true},
        {u"dijiste", true},          {u"hablas", true},
        // a prefix on a class it forms no word of: in- and im- make adjectives, re- verbs,
        // ex- nouns of a person, pos- adjectives
        {u"intiempo", false},        {u"incasa", false},       {u"imbarco", false},
        {u"retiempo", false},        {u"reperro", false},      {u"exmesa", false},
        {u"excasas", false},         {u"posmesa", false},      {u"intiempos", false},
        // and on one it forms, or a word of its own
        {u"inútil", true},           {u"inútiles", true},      {u"inseguro", true},
        {u"incapaz", true},          {u"imposible", true},     {u"inesperado", true},
        {u"deshacer", true},         {u"deshicieron", true},   {u"rehacer", true},
        {u"reabrir", true},          {u"coautor", true},       {u"coexistir", true},
        {u"posguerra", true},        {u"posmoderno", true},    {u"exministro", true},
        {u"exministros", true},      {u"expresidente", true},  {u"exnovia", true},
        {u"vicepresidente", true},   {u"impedir", true},       {u"impide", true},
        {u"posponer", true},         {u"pospongo", true},      {u"inutilizar", true},
        {u"reelección", true},
        // a word a prefix made of another class that is a word of its own: the nouns of action
        // and quality (and a few adjectives) hunspell-es makes of its prefixes, and the verbs
        // whose forms read as a prefix and a noun, with their inflections
        {u"coproducción", true},     {u"coproducciones", true}, {u"reapertura", true},
        {u"reaperturas", true},      {u"interacción", true},   {u"inasistencia", true},
        {u"impersonalidad", true},   {u"intrascendente", true}, {u"interestatal", true},
        {u"desgrasa", true},         {u"desgrasas", true},     {u"despeña", true},
        {u"imputa", true},           {u"incuba", true},        {u"expropio", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

// A prefix or a diminutive makes no accentless spelling of a word held with its accent, and a
// prefix whose last vowel the word starts with is written fused where the fused word exists.
TEST(WordForms, NoRuleMakesAMisspelling)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        {u"codigo", false},        {u"digitos", false},      {u"contraidos", false},
        {u"sobreescribir", false}, {u"reestablece", false},  {u"reenvio", false},
        {u"código", true},         {u"dígitos", true},       {u"contraídos", true},
        {u"sobrescribir", true},   {u"restablece", true},    {u"reenvío", true},
        // no fused word: the doubled vowel stands
        {u"reelegir", true},       {u"reenviar", true},      {u"preexistente", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

TEST(WordForms, PluralEndingsASingularMayTake)
{
    struct Case {
        std::u16string_view singular;
        bool es, s;
    };
    const Case cases[] = {
        {u"mes", true, false},     {u"rey", true, false},    {u"desarrollador", true, false},
        {u"módulo", false, true},  {u"casa", false, true},   {u"rubí", true, true},
        {u"sofá", false, true},    {u"café", false, true},   {u"dominó", false, true},
        {u"bambú", true, true},    {u"robot", true, true},   {u"club", true, true},
        {u"camión", false, false}, {u"país", true, false},   {u"baúl", true, false},
        {u"examen", false, false}, {u"régimen", true, false}, {u"tren", true, false},
        {u"guion", true, false},   {u"crisis", true, false}, {u"lápiz", false, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayTakePluralEs(c.singular), c.es) << nolvar::core::utf16ToUtf8(c.singular);
        EXPECT_EQ(mayTakePluralS(c.singular), c.s) << nolvar::core::utf16ToUtf8(c.singular);
    }
}

TEST(WordForms, DepthLimitStripsAtMostThreeAffixes)
{
    // Three prefixes then a direct lookup: known; a fourth strip is refused.
    EXPECT_TRUE(checker().isKnownForm(u"subpredeshablar", 0, nullptr));
    EXPECT_FALSE(checker().isKnownForm(u"cosubpredeshablar", 0, nullptr));
    EXPECT_TRUE(checker().isKnownForm(u"deshablar", 2, nullptr));
    EXPECT_FALSE(checker().isKnownForm(u"deshablar", 3, nullptr));
    // The document's words count at every depth.
    WordSet extra;
    extra.add(u"zorbax");
    EXPECT_TRUE(checker().isKnownForm(u"deszorbaxes", 0, &extra));
}

// The diminutive and the superlative make only words: of a noun's or an adjective's singular
// (and the few adverbs that take them), spelt as Spanish joins them, never of a verb's form nor
// of a plural.
TEST(WordForms, SmallAndGreatOnlyOfNounsAndAdjectives)
{
    struct Case {
        std::u16string_view word;
        bool known;
    };
    const Case cases[] = {
        // -cito and -ecito after -n, -r, -e, a stressed vowel and a word of one syllable
        {u"jovencito", true},   {u"jovenita", false},   {u"corazoncito", true}, {u"corazonito", false},
        {u"cafecito", true},    {u"cafécito", false},   {u"cafeito", false},    {u"cochecito", true},
        {u"trenecito", true},   {u"florecita", true},   {u"amorcito", true},
        // z to c, qu and gu for c and g
        {u"lucecita", true},    {u"lucesita", false},   {u"lucecito", true},    {u"poquito", true},
        {u"amiguito", true},    {u"pedacito", true},
        // never after a plural nor a verb's form
        {u"cochesito", false},  {u"trenesito", false},  {u"casasita", false},   {u"tengaitos", false},
        {u"fueitos", false},    {u"digaitos", false},   {u"hablaito", false},
        // the suffix agrees with the word's ending
        {u"mesita", true},      {u"mesito", false},     {u"gatito", true},      {u"gatitos", true},
        {u"casitas", true},     {u"cabecita", true},    {u"manito", true},
        // the few adverbs
        {u"ahorita", true},     {u"cerquita", true},    {u"lejitos", true},     {u"lejito", false},
        {u"aquisito", false},   {u"siempreito", false},
        // a vowel before the ending: no suffix after it; the i of -io falls
        {u"economita", false},  {u"proita", false},     {u"despacito", true},
        // the superlative: the accent falls, -ble is -bilísimo, z is c
        {u"rapidísimo", true},  {u"rápidísimo", false}, {u"facilísimo", true},  {u"fácilísimo", false},
        {u"amabilísimo", true}, {u"amablísimo", false}, {u"felicísimo", true},  {u"felizísimo", false},
        {u"rapidísimas", true}, {u"muchísimo", true},   {u"muchísimas", true},  {u"grandísimo", true},
        // only of an adjective
        {u"casísima", false},   {u"hablísimo", false},  {u"gatísimo", false},
        // only of a row the tables rank: herma, compaña and ecónomo are rare lemmas, and their
        // diminutives other words misspelt (ermita, compañía, economía)
        {u"hermita", false},    {u"compañita", false},  {u"economito", false},  {u"ermita", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker().isKnownForm(c.word, 0, nullptr), c.known) << nolvar::core::utf16ToUtf8(c.word);
}

// The forms of a verb the tables list whole take only the prefixes the word lists give the form
// or its singular: altivo, altiva and cativar take none.
TEST(WordForms, ListedVerbFormsTakeTheirOwnPrefixes)
{
    EXPECT_EQ(nolvar::test::reported({u"realtivas", u"realtiva", u"realtivo", u"descativar", u"recativar"}),
              " realtivas realtiva realtivo descativar recativar");
    EXPECT_EQ(nolvar::test::reported({u"altivas", u"altivo", u"cativar", u"relativas", u"desactivar", u"reactivar"}), "");
}

TEST(WordForms, StemVariants)
{
    using V = std::vector<std::u16string>;
    EXPECT_EQ(stemVariants(u"poqu"), (V{u"poqu", u"poquo", u"poqua", u"poque", u"poco", u"poca"}));
    EXPECT_EQ(stemVariants(u"amigu"), (V{u"amigu", u"amiguo", u"amigua", u"amigue", u"amigo", u"amiga"}));
    EXPECT_EQ(stemVariants(u"pedac"), (V{u"pedac", u"pedaco", u"pedaca", u"pedace", u"pedazo", u"pedaza"}));
    EXPECT_EQ(stemVariants(u"cas"), (V{u"cas", u"caso", u"casa", u"case"}));
}
