// The words of ordinary letters, notes and forms, and of the translated manual pages, with
// their inflections: all of them hunspell-es accepts, and a checker that reported them would
// flag a few words in every hundred a reader checks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "SpellTestSupport.h"

TEST(EverydayWords, AcceptedWithTheirInflections)
{
    const std::u16string_view words[] = {
        // the compass points, which take no plural in use (no nortes)
        u"norte", u"sur", u"este", u"oeste", u"noroeste",
        // nouns spelt like a form of a verb that changes its stem (colar, costar)
        u"cola", u"colas", u"costa", u"costas",
        // an office letter and a family letter
        u"autobús", u"autobuses", u"albarán", u"albaranes", u"informático", u"informática",
        u"informáticos", u"justificante", u"justificantes", u"extractora", u"encimera", u"encimeras",
        // the verbs and adjectives of computing
        u"controlar", u"controla", u"controlan", u"controlado", u"equivaler", u"equivale", u"equivalen",
        u"equivalía", u"listar", u"listan", u"listado", u"anidar", u"anidados", u"tipográfico",
        u"tipográficos", u"vectorial", u"vectoriales", u"posicional", u"posicionales", u"alfanumérico",
        u"alfanuméricos", u"asociativo", u"asociativos", u"concordante", u"caché",
        // the signs of a page
        u"comillas", u"corchete", u"corchetes", u"asterisco", u"asteriscos", u"guion", u"guiones",
        // adjectives that are verbs too keep their adverb
        u"regularmente", u"militarmente",
    };
    std::string refused;
    for (std::u16string_view word : words)
        if (nolvar::test::checker().checkWord(word, nullptr)) refused += " " + nolvar::test::utf8(word);
    EXPECT_EQ(refused, "");
}

// Each word in every class it has (a noun and its verb, an adjective's four forms, a verb's
// participles, the -able and -ible adjectives of verbs), and the words of stories and of home
// and office life.
TEST(EverydayWords, InEveryClassTheyHave)
{
    const std::u16string_view words[] = {
        u"mente", u"mentes", u"temprana", u"tempranas", u"caducado", u"caducó", u"caduca", u"anochece",
        u"anochecía", u"proviene", u"provenía", u"denegado", u"deniega", u"teclear", u"tecleado",
        u"sombreado", u"sombrear", u"surta", u"surtir",
        u"imborrable", u"impensable", u"envidiable", u"ilegible", u"legible", u"responsable",
        u"responsablemente",
        u"portapapeles", u"hiperenlace", u"clic", u"web", u"ortográfica", u"ortográficas",
        u"sobrescribir", u"sobrescribe", u"sobrescrito", u"módem", u"pera", u"peras",
        // a story and a saying
        u"galgo", u"lumbre", u"mortaja", u"olisquea", u"vadear", u"menester", u"convidado",
    };
    std::string refused;
    for (std::u16string_view word : words)
        if (nolvar::test::checker().checkWord(word, nullptr)) refused += " " + nolvar::test::utf8(word);
    EXPECT_EQ(refused, "");
}
