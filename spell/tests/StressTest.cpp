// Where the stress of a written word falls, counted in syllables from the end.
#include <gtest/gtest.h>

#include "spell/Stress.h"

#include "SpellTestSupport.h"

using namespace nolvar::spell;
using nolvar::test::utf8;

TEST(Stress, SyllablesAfterTheStress)
{
    struct Case {
        std::u16string_view word;
        int after;
    };
    const Case cases[] = {
        {u"hablar", 0},   {u"comprad", 0},   {u"haz", 0},      {u"estoy", 0}, // a consonant but n or s
        {u"da", 0},       {u"ten", 0},       {u"dio", 0},      {u"", 0},      // one syllable
        {u"está", 0},     {u"detén", 0},     {u"construí", 0}, {u"oír", 0},   // a written accent
        {u"habla", 1},    {u"hablando", 1},  {u"compren", 1},  {u"hables", 1},
        {u"lea", 1},      {u"crea", 1},      {u"cambia", 1},   {u"sigue", 1}, // strong vowels part
        {u"envíe", 1},    {u"fíe", 1},       {u"guía", 1},     {u"actúa", 1}, // an accented weak one parts
        {u"cómpralo", 2}, {u"ejecutándose", 2}, {u"dámelo", 2}, {u"éramos", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(syllablesAfterStress(c.word), c.after) << utf8(c.word);
}
