// The tables hold every lemma of the word lists they are made from, however rare in speech, in
// every form its class has: a verb's whole conjugation, an adjective's four forms, the feminine
// of a noun of a person. A word a writer meets at home or at the office must not be reported
// because a frequency list never saw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "SpellTestSupport.h"

using nolvar::test::checker;
using nolvar::test::reported;
using nolvar::test::utf8;

TEST(WordLists, RareLemmasOfTheWordListsPass)
{
    struct Case {
        const char* kind;
        std::initializer_list<std::u16string_view> words;
    };
    const Case cases[] = {
        {"lemmas", {u"gazpacho", u"alumbrar", u"velocímetro", u"urbanidad", u"suspicacia", u"congeniar", u"apuntalar",
                    u"jovialidad", u"dilapidación", u"botellón", u"erguir"}},
        {"home and office",
         {u"albaricoque", u"alicates", u"clip", u"garrafa", u"jersey", u"merluza", u"recogedor", u"rotulador",
          u"sacapuntas", u"serrucho", u"internet", u"chat", u"reembolso", u"opacidad", u"difuminar", u"agrandar",
          u"demoler", u"mermar", u"amortizado"}},
        {"plurals", {u"gazpachos", u"albaricoques", u"merluzas", u"rotuladores", u"botellones", u"clips"}},
    };
    for (const Case& c : cases) EXPECT_EQ(reported(c.words), "") << c.kind;
}

TEST(WordLists, EveryFormOfALemma)
{
    struct Case {
        const char* kind;
        std::initializer_list<std::u16string_view> words;
    };
    const Case cases[] = {
        // A verb whose stem takes an accent (prohíbo) is conjugated whole, not only its participle.
        {"prohibir", {u"prohibido", u"prohibir", u"prohíbe", u"prohibida", u"prohíbo", u"prohibimos", u"prohibió",
                      u"prohibieron", u"prohíba", u"prohibiendo", u"prohibiría"}},
        {"stem-changing verbs", {u"demuelo", u"demolió", u"demuela", u"demolido"}},
        {"regular verbs", {u"alumbraron", u"apuntalábamos", u"congenian", u"difuminado", u"agrandaría", u"mermó",
                           u"amortizar", u"amortizaremos"}},
        {"erguir", {u"erguido", u"erguía", u"irguió", u"yergue"}},
        {"adjectives", {u"deudor", u"deudora", u"deudores", u"deudoras", u"pronto", u"pronta", u"prontos", u"prontas",
                        u"atónito", u"atónita", u"atónitos", u"atónitas"}},
        {"nouns of persons", {u"usuaria", u"usuarias", u"destinataria", u"destinatarias", u"beneficiaria",
                              u"beneficiarias", u"arrendataria", u"arrendatarias", u"desarrolladora",
                              u"desarrolladoras"}},
    };
    for (const Case& c : cases) EXPECT_EQ(reported(c.words), "") << c.kind;
}

// The wider tables still know a slip from a word: one letter off each of the words above.
TEST(WordLists, SlipsOfTheNewWordsAreReported)
{
    EXPECT_EQ(reported({u"gaspacho", u"alunbrar", u"velosímetro", u"urbanidaz", u"prohivir", u"prohíve",
                        u"deudorra", u"atónnito", u"usuaira", u"destinatria", u"albaricoqe", u"merlusa",
                        u"rotuladro", u"serrrucho", u"demoller", u"amortisado"}),
              " gaspacho alunbrar velosímetro urbanidaz prohivir prohíve deudorra atónnito usuaira destinatria "
              "albaricoqe merlusa rotuladro serrrucho demoller amortisado");
}

// Every form the reference dictionary's own affix rules make of a verb the tables take: the
// verbs whose stress moves onto i or u, the e-to-ie and o-to-ue verbs outside the closed
// classes, the compounds of irregular verbs, the future subjunctive and the voseo.
TEST(WordLists, EveryFormTheDictionaryMakesOfAVerb)
{
    struct Case {
        const char* kind;
        std::initializer_list<std::u16string_view> words;
    };
    const Case cases[] = {
        {"aislar", {u"aíslo", u"aíslas", u"aísla", u"aislamos", u"aíslan", u"aislaba", u"aislaban", u"aislando",
                    u"aíslen", u"aislaría", u"aísle"}},
        {"desafiar", {u"desafío", u"desafía", u"desafiamos", u"desafían", u"desafiaba", u"desafiando",
                      u"desafiaremos", u"desafíe"}},
        {"ansiar", {u"ansío", u"ansían", u"ansiaba", u"ansiando", u"ansiamos"}},
        {"adecuar", {u"adecúo", u"adecúa", u"adecuamos", u"adecuando", u"adecuaba"}},
        {"aliar", {u"alío", u"alían", u"aliaron", u"aliando", u"aliamos"}},
        {"expiar", {u"expío", u"expía", u"expiamos", u"expiando"}},
        {"porfiar", {u"porfío", u"porfían", u"porfiamos", u"porfiando"}},
        {"enmendar", {u"enmiendo", u"enmienda", u"enmendamos", u"enmiendan", u"enmendando", u"enmiende"}},
        {"sosegar", {u"sosiego", u"sosiega", u"sosegamos", u"sosegando", u"sosieguen"}},
        {"tronar", {u"trueno", u"truena", u"tronamos", u"tronando", u"tronaba"}},
        {"freír", {u"frío", u"fríe", u"freímos", u"freía", u"friendo", u"frió", u"frieron", u"freiré"}},
        {"abstener", {u"abstengo", u"abstiene", u"abstuvo", u"abstuvieron", u"abstendrá", u"absteniendo"}},
        {"satisfacer", {u"satisfago", u"satisface", u"satisfizo", u"satisfacía", u"satisfará", u"satisfecho"}},
        {"bendecir", {u"bendigo", u"bendice", u"bendijo", u"bendecía", u"bendiciendo", u"bendiga"}},
        {"contradecir", {u"contradigo", u"contradice", u"contradijo", u"contradecía", u"contradiciendo"}},
        {"sonreír", {u"sonrío", u"sonríe", u"sonreímos", u"sonreía", u"sonriendo", u"sonreiremos"}},
        {"future subjunctive", {u"hablares", u"habláremos", u"hablaren", u"tuviere", u"fueren"}},
        {"voseo", {u"hablás", u"tenés", u"vivís", u"sentate", u"decime", u"hacelo"}},
        {"everyday words", {u"autovía", u"mercadillo", u"autocar", u"descapotable", u"irreal", u"clics",
                            u"digitalización", u"anidación", u"imprimido"}},
    };
    for (const Case& c : cases) EXPECT_EQ(reported(c.words), "") << c.kind;
}

// A verb form with its pronouns: the first person plural loses its s before nos and se.
TEST(WordLists, VerbFormsWithPronouns)
{
    EXPECT_EQ(reported({u"freírla", u"adecuarla", u"aislarlo", u"apresurémonos", u"limitémonos", u"sentémonos",
                        u"quedémonos", u"digámoselo", u"vámonos", u"pongámonos"}),
              "");
}

// The new forms leave slips of them reported: a kept s before nos or se, a pronoun after a form
// in -s (aislaste is aislar's preterite, not aislás + te), a tú imperative's missing accent
// (atacalo: the voseo's atacá takes only the pronouns the word lists give it), a missing or
// misplaced accent, one letter off.
TEST(WordLists, SlipsOfTheDictionaryFormsAreReported)
{
    EXPECT_EQ(reported({u"sentémosnos", u"vámosnos", u"digámosselo", u"sentemonos", u"vamonos", u"sentémonós",
                        u"aíslámos", u"aislámos", u"desafiámos", u"ansíamos", u"enmendo", u"sosego",
                        u"abstenió", u"bendició", u"satisfací", u"contradició", u"autobía", u"mercadilo",
                        u"digitalisación", u"apresurémosnos", u"aislasme", u"hablasle", u"atacalo"}),
              " sentémosnos vámosnos digámosselo sentemonos vamonos sentémonós aíslámos aislámos desafiámos "
              "ansíamos enmendo sosego abstenió bendició satisfací contradició autobía mercadilo "
              "digitalisación apresurémosnos aislasme hablasle atacalo");
}

// A form of the voseo or the future subjunctive spelt as an everyday form without its accent is
// that slip: the tú imperative with a pronoun (déjame, cómelo, envíame) or an -ar verb's future
// (llamaré, llamaréis). Those that spell no such form stay words, and so do those of a verb no
// ranking knows.
TEST(WordLists, VoseoAndFutureSubjunctiveHideNoAccentSlip)
{
    EXPECT_EQ(reported({u"dejame", u"quedate", u"callate", u"llamame", u"asegurate", u"comelo", u"enviame", u"aislate",
                        u"llamare", u"enviare", u"avisare", u"llamareis", u"necesitareis", u"llorareis", u"comere"}),
              " dejame quedate callate llamame asegurate comelo enviame aislate llamare enviare avisare llamareis "
              "necesitareis llorareis comere");
    EXPECT_EQ(reported({u"hubiere", u"fuere", u"hiciere", u"comiere", u"viniere", u"llamares", u"llamaren",
                        u"llamáremos", u"hablás", u"dejá", u"comé", u"sentate", u"decime", u"hacelo", u"ponelo",
                        u"dejámelo", u"déjame", u"quédate", u"llamaré", u"llamaréis", u"pirate", u"serenate"}),
              "");
    // The word meant comes first: the accented form the pronoun rule makes stands in the accent
    // tier (déjame), before listed words one edit away (dejase).
    struct Case {
        std::u16string_view slip, meant;
    };
    const Case cases[] = {
        {u"llamare", u"llamaré"}, {u"llamareis", u"llamaréis"}, {u"necesitareis", u"necesitaréis"},
        {u"avisare", u"avisaré"}, {u"dejame", u"déjame"},       {u"quedate", u"quédate"},
        {u"callate", u"cállate"}, {u"llamame", u"llámame"},     {u"asegurate", u"asegúrate"},
    };
    for (const Case& c : cases) {
        const auto list = checker().suggest(c.slip, 6);
        ASSERT_FALSE(list.empty()) << utf8(c.slip);
        EXPECT_EQ(list.front(), c.meant) << utf8(c.slip) << " gives " << utf8(list.front());
    }
}

// A one-syllable form of tener, poner, venir or ver keeps its stress in a compound, written there
// (detén, compón, prevé, previó); without the accent it is a slip, where no other word is spelt so.
TEST(WordLists, OneSyllableFormsOfCompoundsCarryTheirAccent)
{
    EXPECT_EQ(reported({u"detén", u"mantén", u"sostén", u"obtén", u"compón", u"supón", u"propón", u"convén", u"prevén",
                        u"prevé", u"preví", u"previó", u"detenlo", u"mantenerlo", u"deshaz", u"sobresal", u"previo",
                        u"reten", u"atrae", u"extrae", u"extraen", u"decae", u"contrae"}),
              "");
    EXPECT_EQ(reported({u"deten", u"manten", u"sosten", u"obten", u"compon", u"supon", u"propon", u"conven"}),
              " deten manten sosten obten compon supon propon conven");
}
