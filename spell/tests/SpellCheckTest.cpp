// The document walk, the tokenizer, the three orthographic rules and the word check.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Unicode.h"
#include "spell/SpellCheck.h"
#include "spell/SpellLetters.h"

#include "SpellTestSupport.h"

using namespace nolvar;
using namespace nolvar::spell;
using nolvar::test::checker;
using nolvar::test::utf8;

namespace {

model::Inline textRun(std::u16string text) {
    model::Inline run;
    run.text = std::move(text);
    return run;
}

model::Inline otherRun(model::InlineKind kind, const char* tag) {
    model::Inline run;
    run.kind = kind;
    run.t = tag;
    return run;
}

model::Block paragraph(std::string id, std::vector<model::Inline> runs) {
    model::Block b;
    b.id = std::move(id);
    b.runs = std::move(runs);
    return b;
}

std::string notInDictionary(std::u16string_view word) {
    return "«" + utf8(word) + "» no está en el diccionario.";
}

} // namespace

TEST(SpellCheck, RulesComeBeforeTheDictionary)
{
    struct Case {
        std::u16string_view word;
        std::optional<std::string> message;
    };
    const std::string q = "En español la «q» va seguida de «ue» o «ui».";
    const Case cases[] = {
        {u"carro", std::nullopt},   {u"calle", std::nullopt}, {u"acción", std::nullopt}, {u"perenne", std::nullopt},
        {u"queso", std::nullopt},   {u"quién", std::nullopt}, {u"quinto", std::nullopt}, {u"aquí", std::nullopt},
        {u"passo", "La doble «ss» no existe en español."},    {u"atto", "La doble «tt» no existe en español."},
        {u"gramma", "La doble «mm» no existe en español."},   {u"appto", "La doble «pp» no existe en español."},
        {u"carrro", "Tres letras iguales seguidas."},           {u"passso", "Tres letras iguales seguidas."},
        {u"aaa", "Tres letras iguales seguidas."},
        {u"quo", q}, {u"qua", q}, {u"quó", q}, {u"iraq", q}, {u"qu", q}, {u"aqu", q}, {u"qe", q},
    };
    for (const Case& c : cases) {
        const auto got = applySpellingRules(c.word);
        EXPECT_EQ(got ? std::optional(utf8(*got)) : std::nullopt, c.message) << utf8(c.word);
    }
    // A listed word breaking a rule is still reported with the rule (cuando is listed).
    EXPECT_TRUE(checker().lexicon().contains(u"quorum") == false);
    const auto listed = checker().checkWord(u"quorum", nullptr);
    ASSERT_TRUE(listed);
    EXPECT_EQ(utf8(*listed), q);
    ASSERT_TRUE(checker().lexicon().contains(u"paso"));
    EXPECT_EQ(utf8(checker().checkWord(u"passo", nullptr).value()), "La doble «ss» no existe en español.");
}

TEST(SpellCheck, WordsThatAreNeverReported)
{
    for (std::u16string_view word : {u"x", u"Zzkrt", u"ZZKRT", u"Ñandúx", u"zz9top", u"a1", u"casa", u"cómpramelo"})
        EXPECT_FALSE(checker().checkWord(word, nullptr)) << utf8(word);
    EXPECT_EQ(utf8(checker().checkWord(u"zkrtu", nullptr).value_or(u"")), notInDictionary(u"zkrtu"));
    // A title-case letter first is not upper case: the word is checked.
    EXPECT_TRUE(checker().checkWord(u"\u01C5zkrt", nullptr));
}

// The letters of an address are no words; the words around it still are.
TEST(SpellCheck, TokenizerStepsOverAddresses)
{
    using Spans = std::vector<WordSpan>;
    struct Case {
        std::u16string_view text;
        Spans spans;
    };
    const Case cases[] = {
        {u"escriba a correo@empresa.com hoy", {{0, 7}, {8, 9}, {29, 32}}},
        {u"(nombre.apellido@dominio.es).", {}},
        {u"«info@ñandú.es»", {}},
        {u"vea https://www.empresa.es/ayuda?tema=uno ya", {{0, 3}, {42, 44}}},
        {u"en www.empresa.es, o en WWW.EMPRESA.ES", {{0, 2}, {19, 20}, {21, 23}}},
        {u"ftp://servidor/ruta\uFFFCfin", {{20, 23}}},
        {u"mailto:correo", {}},
        // Not addresses: an at sign without a domain, a domain without its dot, a dot at the
        // end, a bare "www", a scheme without its slashes, an address glued to a word.
        {u"a@b precio", {{0, 1}, {2, 3}, {4, 10}}},
        {u"nos@vemos.", {{0, 3}, {4, 9}}},
        {u"www casa", {{0, 3}, {4, 8}}},
        {u"http:casa", {{0, 4}, {5, 9}}},
        {u"la@", {{0, 2}}},
        {u"@empresa.com", {{1, 8}, {9, 12}}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokenizeWords(c.text), c.spans) << utf8(c.text);

    EXPECT_TRUE(checker().checkText(u"escriba a correo@empresa.com o visite https://zkrtu.org/xyzw", nullptr).empty());
}

// Marks belong to the letter before them, so pointed Hebrew and vocalised Arabic stay whole, and
// a word without a Latin letter is another language's: never reported. A word with a Latin letter
// is checked whole, whatever else it holds.
TEST(SpellCheck, OtherScriptsAreWholeWordsAndNotChecked)
{
    using Spans = std::vector<WordSpan>;
    struct Case {
        std::u16string_view text;
        Spans spans;
        std::vector<std::u16string_view> reported;
    };
    const Case cases[] = {
        // שָׁלוֹם, pointed: shin, shin dot, qamats, lamed, vav, holam, final mem.
        {u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD", {{0, 7}}, {}},
        // בְּרֵאשִׁית, with a dagesh and a sheva after its first letter.
        {u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA", {{0, 11}}, {}},
        // ٱلْكِتَابُ, vocalised, and في, unvocalised, between Spanish words.
        {u"la \u0671\u0644\u0652\u0643\u0650\u062A\u064E\u0627\u0628\u064F y \u0641\u064A zkrta",
         {{0, 2}, {3, 13}, {14, 15}, {16, 18}, {19, 24}}, {u"zkrta"}},
        // Greek and Cyrillic, lower case.
        {u"\u03BB\u03CC\u03B3\u03BF\u03C2 \u0441\u043B\u043E\u0432\u043E", {{0, 5}, {6, 11}}, {}},
        // Latin with a Cyrillic letter inside (caѕa) or an Arabic one after: checked, reported.
        {u"ca\u0455a casa\u0644", {{0, 4}, {5, 10}}, {u"ca\u0455a", u"casa\u0644"}},
        // A combining accent stays in its word, which is checked composed (café); one after a
        // space starts none.
        {u"cafe\u0301 \u0301casa zkrte\u0301n", {{0, 5}, {7, 11}, {12, 19}}, {u"zkrte\u0301n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tokenizeWords(c.text), c.spans) << utf8(c.text);
        std::vector<std::u16string_view> reported;
        const auto issues = checker().checkText(c.text, nullptr);
        for (const SpellIssue& issue : issues) reported.push_back(issue.word);
        EXPECT_EQ(reported, c.reported) << utf8(c.text);
    }
}

// Text typed with combining accents (a letter, then U+0301, U+0303 or U+0308) reads as the same
// text typed with precomposed letters; an issue keeps the word as written and its offsets in the
// text as written.
TEST(SpellCheck, CombiningAccentsReadAsPrecomposedLetters)
{
    const std::u16string composed = u"Abra el menú y pulse el botón; la opción más útil está aquí. Es muy fácil, "
                                    u"año, vergüenza, ÚTIL.";
    const std::u16string combining = u"Abra el menu\u0301 y pulse el boto\u0301n; la opcio\u0301n ma\u0301s "
                                     u"u\u0301til esta\u0301 aqui\u0301. Es muy fa\u0301cil, an\u0303o, "
                                     u"vergu\u0308enza, U\u0301TIL.";
    EXPECT_TRUE(checker().checkText(composed, nullptr).empty());
    for (const SpellIssue& issue : checker().checkText(combining, nullptr)) ADD_FAILURE() << utf8(issue.word);

    const std::u16string slips = u"el menu\u0301 zkrtu\u0301 y botn\u0303";
    const auto issues = checker().checkText(slips, nullptr);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].word, u"zkrtu\u0301");
    EXPECT_EQ(issues[0].start, 9);
    EXPECT_EQ(issues[0].end, 15);
    EXPECT_EQ(utf8(issues[0].message), notInDictionary(u"zkrtu\u0301"));
    EXPECT_EQ(issues[1].word, u"botn\u0303");
    EXPECT_EQ(issues[1].start, 18);
    EXPECT_EQ(issues[1].end, 23);

    // A word the document's dictionary holds, written either way.
    WordSet extra;
    extra.add(u"zkrtu\u0301");
    EXPECT_FALSE(checker().checkWord(u"zkrtú", &extra));
    // The word itself is never its own suggestion, however it is typed.
    for (std::u16string_view word : {u"u\u0301til", u"menu\u0301", u"boto\u0301n"}) {
        const auto list = checker().suggest(word, 6);
        EXPECT_EQ(std::find(list.begin(), list.end(), normalizeWord(word)), list.end()) << utf8(word);
    }
    const auto util = checker().suggest(u"u\u0301tl", 6);
    EXPECT_NE(std::find(util.begin(), util.end(), u"útil"), util.end());
}

TEST(SpellCheck, TokenizerSoftHyphenAndObjectRuns)
{
    using Spans = std::vector<WordSpan>;
    EXPECT_EQ(tokenizeWords(u"la casa, 12 años"), (Spans{{0, 2}, {3, 7}, {12, 16}}));
    EXPECT_EQ(tokenizeWords(u"l'agua-fría"), (Spans{{0, 1}, {2, 6}, {7, 11}}));
    EXPECT_EQ(tokenizeWords(u"ca\u00ADsa"), (Spans{{0, 5}}));
    EXPECT_EQ(tokenizeWords(u"a\U0001D400b c"), (Spans{{0, 4}, {5, 6}}));
    EXPECT_EQ(tokenizeWords(u""), Spans{});

    EXPECT_EQ(wordFromSpan(u"ca\u00ADsa", {0, 5}), u"casa");
    EXPECT_EQ(wordFromSpan(u"casa", {-1, 2}), u"");
    EXPECT_EQ(wordFromSpan(u"casa", {3, 2}), u"");
    EXPECT_EQ(wordFromSpan(u"casa", {0, 5}), u"");

    const model::Block block = paragraph("b7", {textRun(u"la acc\u00ADion"), otherRun(model::InlineKind::Tab, "tab"),
                                                textRun(u"zkrtu"), otherRun(model::InlineKind::Image, "image"),
                                                textRun(u"cxs"), otherRun(model::InlineKind::Unknown, "odd"),
                                                textRun(u"tx")});
    EXPECT_EQ(paragraphSpellText(block), u"la acc\u00ADion\uFFFCzkrtu\uFFFCcxs\uFFFCtx");
    const auto issues = checkParagraph(block, checker(), nullptr);
    ASSERT_EQ(issues.size(), 4u);
    EXPECT_EQ(issues[0].blockId, "b7");
    EXPECT_EQ(issues[0].word, u"accion");
    EXPECT_EQ(issues[0].start, 3);
    EXPECT_EQ(issues[0].end, 10);
    EXPECT_EQ(utf8(issues[0].message), notInDictionary(u"accion"));
    EXPECT_EQ(issues[1].word, u"zkrtu");
    EXPECT_EQ(issues[1].start, 11);
    EXPECT_EQ(issues[1].end, 16);
    EXPECT_EQ(issues[2].word, u"cxs");
    EXPECT_EQ(issues[2].start, 17);
    EXPECT_FALSE(issues[2].suggestion);
    EXPECT_EQ(issues[3].word, u"tx");
    EXPECT_EQ(issues[3].start, 21);
    EXPECT_EQ(issues[3].end, 23);
}

TEST(SpellCheck, DocumentWalkSkipsHeadersAndStopsAtTheLimit)
{
    model::Document doc;
    doc.blocks.push_back(paragraph("b1", {textRun(u"uno zkrta")}));
    model::Block header = paragraph("h1", {textRun(u"zkrtb")});
    header.hf = model::HeaderFooterRef{};
    doc.blocks.push_back(header);
    model::Block table = paragraph("t1", {textRun(u"zkrtq")});
    table.kind = model::BlockKind::Table;
    table.t = "table";
    doc.blocks.push_back(table);
    model::Block cell = paragraph("c1", {textRun(u"zkrtc")});
    cell.cell = model::CellRef{"t1", 0, 0, {}};
    doc.blocks.push_back(cell);
    model::Block note = paragraph("n1", {textRun(u"zkrtd accion")});
    note.fn = model::NoteRef{};
    doc.blocks.push_back(note);
    doc.blocks.push_back(paragraph("e1", {}));

    auto ids = [](const std::vector<SpellIssue>& issues) {
        std::vector<std::string> out;
        for (const auto& i : issues) out.push_back(i.blockId + ":" + utf8(i.word));
        return out;
    };
    using Ids = std::vector<std::string>;
    const Ids all = {"b1:zkrta", "c1:zkrtc", "n1:zkrtd", "n1:accion"};
    // Stopped at the limit only when an issue was left past it.
    struct Case {
        std::size_t maxIssues;
        Ids kept;
        bool truncated;
    };
    const Case cases[] = {
        {2000, all, false}, {5, all, false}, {4, all, false}, {3, {all[0], all[1], all[2]}, true},
        {2, {all[0], all[1]}, true}, {1, {all[0]}, true}, {0, {all[0]}, true},
    };
    for (const Case& c : cases) {
        const SpellReport report = checkDocument(doc, checker(), {c.maxIssues, false, true});
        EXPECT_EQ(ids(report.issues), c.kept) << c.maxIssues;
        EXPECT_EQ(report.truncated, c.truncated) << c.maxIssues;
    }

    const auto suggested = checkDocument(doc, checker(), {2000, true, true}).issues;
    ASSERT_EQ(suggested.size(), 4u);
    EXPECT_EQ(suggested[3].suggestion, std::optional<std::u16string>(u"acción"));
}

TEST(SpellCheck, DocumentDictionaryWithItsAccentlessFallback)
{
    model::Document doc;
    doc.dictionary = {"  ZORBAX\t", "kélmor", "", "   "};
    doc.blocks.push_back(paragraph("b1", {textRun(u"zorbax zórbax kélmor kelmor zorbaxes")}));
    auto words = [&](bool useDictionary) {
        std::vector<std::string> out;
        for (const auto& i : checkDocument(doc, checker(), {2000, false, useDictionary}).issues)
            out.push_back(utf8(i.word));
        return out;
    };
    using Words = std::vector<std::string>;
    // zorbaxes passes through the plural rule on the document's own word.
    EXPECT_EQ(words(true), (Words{"kelmor"}));
    EXPECT_EQ(words(false), (Words{"zorbax", "zórbax", "kélmor", "kelmor", "zorbaxes"}));

    WordSet set;
    EXPECT_TRUE(set.add(u"  Árbol\u3000"));
    EXPECT_FALSE(set.add(u"árbol"));
    EXPECT_FALSE(set.add(u" \u00A0\uFEFF"));
    EXPECT_EQ(set.words(), std::vector<std::u16string>{u"árbol"});
    EXPECT_TRUE(containsWordOrAccentless(u"árbol", set));
    EXPECT_FALSE(containsWordOrAccentless(u"arbol", set));
    EXPECT_FALSE(containsWordOrAccentless(u"", WordSet()));
    EXPECT_EQ(trimSpellSpaces(u"\u2028\u205F x y\u202F\u1680"), u"x y");
}

TEST(SpellCheck, SecondRuleSetIgnoresTheDocumentDictionaryBeforeTheRules)
{
    const SpellChecker second(1);
    WordSet extra;
    extra.add(u"passo");
    // The first rule set accepts a document word before the rules; the second only after them.
    EXPECT_FALSE(checker().checkWord(u"passo", &extra));
    EXPECT_TRUE(second.checkWord(u"passo", &extra));
    extra.add(u"zorbax");
    EXPECT_FALSE(second.checkWord(u"zorbax", &extra));
}

TEST(SpellCheck, CheckersOfOneRuleSetShareOneLexicon)
{
    const SpellChecker a(0), b(0), c(1), d(5);
    EXPECT_EQ(&a.lexicon(), &b.lexicon());
    EXPECT_EQ(&a.lexicon(), &d.lexicon());
    EXPECT_NE(&a.lexicon(), &c.lexicon());
    EXPECT_EQ(&a.lexicon(), Lexicon::shared(0).get());
}
