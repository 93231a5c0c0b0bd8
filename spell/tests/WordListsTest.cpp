// The tables hold every lemma of the word lists they are made from, however rare in speech, in
// every form its class has: a verb's whole conjugation, an adjective's four forms, the feminine
// of a noun of a person. A word a writer meets at home or at the office must not be reported
// because a frequency list never saw it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "SpellTestSupport.h"

using nolvar::test::reported;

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
