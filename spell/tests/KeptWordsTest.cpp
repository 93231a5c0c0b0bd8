// Words the checker once accepted stay accepted unless a spelling rule refuses them: the nouns
// a prefix made before each prefix joined only its word classes, and the adverbs in -mente of
// adjectives the tables held as nouns. hunspell-es lacks most of them, so no check against it
// could keep them; these tables do, with every adjective's adverb.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "SpellTestSupport.h"
#include "spell/Inflection.h"
#include "spell/WordTables.h"

using nolvar::test::reported;

TEST(KeptWords, WordsOnceAcceptedStayAccepted)
{
    EXPECT_EQ(reported({
                  // nouns of action a prefix made of another noun
                  u"desconexión", u"desinstalación", u"desprotección", u"redirección", u"redirecciones",
                  u"reinstalación", u"reinversión", u"redefinición", u"reubicación", u"reescritura",
                  u"indirección", u"inadaptación", u"superpotencia", u"postproceso",
                  // nouns whose plural alone a text shows
                  u"operandos", u"reses",
                  // the adverbs of adjectives
                  u"clásicamente", u"estáticamente", u"dinámicamente", u"cíclicamente", u"magnéticamente",
                  u"defectuosamente", u"tipográficamente", u"aritméticamente", u"recursivamente",
                  u"semánticamente", u"sintácticamente", u"diplomáticamente", u"creativamente",
                  u"descriptivamente", u"representativamente", u"visceralmente", u"abominablemente",
                  u"concurrentemente",
              }),
              "");
}

TEST(KeptWords, EveryAdjectiveTakesMente)
{
    const nolvar::spell::SpellChecker& checker = nolvar::test::checker();
    std::string refused;
    for (std::u16string_view row : nolvar::spell::wordTables().adjectives) {
        // Its last form: -mente on the feminine singular, or on the one singular of an adjective
        // without a feminine.
        const std::u16string adverb = nolvar::spell::adjectiveForms(row, 0).back();
        if (checker.checkWord(adverb, nullptr)) refused += " " + nolvar::test::utf8(adverb);
    }
    EXPECT_EQ(refused, "");
}
