/*
 * Builds the inflected forms of Spanish verbs, nouns and adjectives by rule, with tables of
 * exceptions beside the rules. conjugateVerb makes a Conjugator for one call; its run method works
 * out the verb's ending, stem and class flags, and the tense methods then read these and append to
 * the caller's lists. stemFor supplies the vowel changes a code asks for, and joinStemEnding the
 * spelling changes where stem meets ending. adjectiveForms gets its plurals from pluralOf. Variant
 * 1 picks other cases in several rules; all other values behave alike. Matching is by lower-case
 * units, and repeated forms stay in the lists.
 */
#include "spell/Inflection.h"

#include <array>

#include "spell/SpellLetters.h"
#include "spell/Stress.h"
#include "spell/WordTables.h"

namespace nolvar::spell {

namespace {

using Text = std::u16string;
using View = std::u16string_view;

bool isVowel(char16_t c) { return View(u"aeiouáéíóúü").find(c) != View::npos; }

bool endsWith(View s, View suffix) { return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix; }

bool startsWithUnit(View s, View units) { return !s.empty() && units.find(s.front()) != View::npos; }

// Joins views, literals and strings in mixed pairs. The result owns its units, so it may outlive
// both operands.
Text operator+(View a, View b) {
    Text out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}

// The first match wins. The pointer leads into the table itself, and callers take null to mean
// that the regular rule applies.
const WordPair* findPair(std::span<const WordPair> table, View key) {
    for (const WordPair& p : table)
        if (p.first == key) return &p;
    return nullptr;
}

bool inList(std::span<const View> table, View word) {
    for (View w : table)
        if (w == word) return true;
    return false;
}

using Endings = std::array<View, 6>;
// The six-entry tables run yo, tú, él, nosotros, vosotros, ellos, and the person numbers in the
// loops below index them in that order.
constexpr Endings kPresentAr{u"o", u"as", u"a", u"amos", u"áis", u"an"};
constexpr Endings kPresentEr{u"o", u"es", u"e", u"emos", u"éis", u"en"};
constexpr Endings kPresentIr{u"o", u"es", u"e", u"imos", u"ís", u"en"};
constexpr Endings kImperfectAr{u"aba", u"abas", u"aba", u"ábamos", u"abais", u"aban"};
constexpr Endings kImperfectErIr{u"ía", u"ías", u"ía", u"íamos", u"íais", u"ían"};
constexpr Endings kPreteriteAr{u"é", u"aste", u"ó", u"amos", u"asteis", u"aron"};
constexpr Endings kPreteriteErIr{u"í", u"iste", u"ió", u"imos", u"isteis", u"ieron"};
constexpr Endings kPreteriteVowel{u"í", u"íste", u"yó", u"ímos", u"ísteis", u"yeron"};
constexpr Endings kPreteriteUir{u"í", u"iste", u"yó", u"imos", u"isteis", u"yeron"};
constexpr Endings kSubjunctiveAr{u"e", u"es", u"e", u"emos", u"éis", u"en"};
constexpr Endings kSubjunctiveErIr{u"a", u"as", u"a", u"amos", u"áis", u"an"};
// Two runs of six persons, -ra and then -se, which puts the first plurals at 3 and 9, where
// isFirstPlural expects them.
constexpr std::array<View, 12> kPastSubjunctive{u"ra", u"ras", u"ra", u"ramos", u"rais", u"ran",
                                                u"se", u"ses", u"se", u"semos", u"seis", u"sen"};
// Future and conditional endings together. The conditional's "ía" serves two persons and is listed
// once, hence 11 entries.
constexpr std::array<View, 11> kFuture{u"é",  u"ás",  u"á",    u"emos", u"éis", u"án",
                                       u"ía", u"ías", u"íamos", u"íais", u"ían"};

// Persons whose stress falls on the stem, where the vowel changes: cuento, cuentas, cuenta,
// cuentan, but contamos, contáis.
constexpr bool isStressed(int person) { return person <= 2 || person == 5; }
constexpr bool isFirstPlural(std::size_t i) { return i == 3 || i == 9; }

// One call of conjugateVerb: the verb's parts and the two output lists.
class Conjugator {
public:
    // The infinitive and code are kept as views and read until run ends, so they must not point
    // into `forms` or the enclitic list, whose strings can move as the lists grow. `enclitic` may
    // be null.
    Conjugator(View infinitive, View code, int variant, std::vector<Text>& forms,
               std::vector<Text>* enclitic)
        : inf_(infinitive), code_(code), variant_(variant), forms_(forms), enclitic_(enclitic) {}

    void run() {
        // The lists may already hold other words' forms. These marks keep the diaeresis pass at
        // the end to what this call adds.
        const std::size_t formsStart = forms_.size();
        const std::size_t encliticStart = enclitic_ ? enclitic_->size() : 0;
        ending_ = inf_.size() >= 2 ? inf_.substr(inf_.size() - 2) : View();
        // Any other ending gives the word back as its one form, and nothing goes to the enclitic
        // list.
        if (ending_ != u"ar" && ending_ != u"er" && ending_ != u"ir") {
            add(Text(inf_));
            return;
        }
        stem_ = Text(inf_.substr(0, inf_.size() - 2));
        isAr_ = ending_ == u"ar";
        isIr_ = ending_ == u"ir";
        uirClass_ = code_ == u"y" && (endsWith(inf_, u"uir") || (v0() && endsWith(inf_, u"üir")));
        const bool lastIsVowel = stem_.empty() ? !v0() : isVowel(stem_.back());
        // Picks the stems that take y and accented í: leer has "le", so leyó and leído. In "gu"
        // and "qu" the u is only spelling, so seguir stays out and gives siguiendo.
        vowelStem_ = !isAr_ && lastIsVowel && !endsWith(stem_, u"gu") && !endsWith(stem_, u"qu");
        irregular_ = inList(wordTables().irregularVerbSet, inf_);
        const bool ser = inf_ == u"ser", ir = inf_ == u"ir", ver = inf_ == u"ver";

        addBoth(Text(inf_));
        if (!irregular_) present();
        // The plain rule would make "sía" of ser and "vía" of ver.
        if (!(v0() && (ser || ir || ver))) imperfect();
        preterite();
        future();
        if (!irregular_) subjunctiveAndImperative();
        if (!(v0() && (ser || ir || ver || inf_ == u"decir"))) gerund();
        participle();
        if (v0() && code_ == u"y" && endsWith(inf_, u"üir")) {
            unDiaeresis(forms_, formsStart);
            if (enclitic_) unDiaeresis(*enclitic_, encliticStart);
        }
    }

private:
    bool v0() const { return variant_ != 1; }

    void add(Text form) {
        if (!form.empty()) forms_.push_back(std::move(form));
    }
    void addBoth(Text form) {
        if (form.empty()) return;
        // The copy has to come first, because the next line moves the string away.
        if (enclitic_) enclitic_->push_back(form);
        forms_.push_back(std::move(form));
    }

    // Applies the vowel change that the code asks for to the last matching vowel of the stem. A
    // stressed stem gives pens to piens, cont to cuent, ol to huel, envi to enví; `preterite`
    // gives the weaker change, sent to sint and durm from dorm. A code without a branch here
    // leaves the stem as it is.
    Text stemFor(bool stressed, bool preterite) const {
        Text s = stem_;
        if (stressed) {
            if (code_ == u"ie" || code_ == u"ie-i") {
                Text changed = replaceLast(s, u"e", u"ie");
                // An unchanged string means the stem has no e, so the i is tried: adquir gives
                // adquier. The ue branch falls back in the same way from o to u, jug to jueg.
                if (changed == s && v0() && code_ == u"ie") changed = replaceLast(s, u"i", u"ie");
                s = std::move(changed);
            } else if (code_ == u"ue" || code_ == u"ue-u") {
                Text changed = replaceLast(s, u"o", u"ue");
                if (changed == s) changed = replaceLast(s, u"u", u"ue");
                s = std::move(changed);
            } else if (code_ == u"hue") {
                s = replaceLast(s, u"o", u"hue");
            } else if (code_ == u"i") {
                s = replaceLast(s, u"e", u"i");
            } else if (code_ == u"iacc") {
                s = replaceLast(s, u"i", u"í");
            } else if (code_ == u"uacc") {
                s = replaceLast(s, u"u", u"ú");
            }
        }
        if (preterite) {
            if (code_ == u"ie-i" || code_ == u"i") s = replaceLast(s, u"e", u"i");
            else if (code_ == u"ue-u") s = replaceLast(s, u"o", u"u");
        }
        return s;
    }

    void present() {
        const Endings& endings = isAr_ ? kPresentAr : isIr_ ? kPresentIr : kPresentEr;
        for (int p = 0; p < 6; ++p) {
            const Text stem = stemFor(isStressed(p), false);
            // Only the first person needs this: conoc loses its c and takes "zco" for conozco,
            // while the others go on as conoces, conoce.
            if (code_ == u"zc" && p == 0) {
                add(View(stem_).substr(0, stem_.empty() ? 0 : stem_.size() - 1) + u"zco");
                continue;
            }
            // The y goes in only under stem stress: construyo, but construimos.
            if (uirClass_ && isStressed(p)) add(stem + (u"y" + endings[p]));
            else add(joinStemEnding(stem, endings[p], ending_));
        }
    }

    void imperfect() {
        for (View e : isAr_ ? kImperfectAr : kImperfectErIr) add(stem_ + e);
    }

    // The twelve past-subjunctive forms on base `t`; the two first-plural forms on `firstPlural`.
    void pastSubjunctive(View t, View firstPlural) {
        for (std::size_t i = 0; i < kPastSubjunctive.size(); ++i)
            add((isFirstPlural(i) ? firstPlural : t) + kPastSubjunctive[i]);
    }

    void preterite() {
        // Tried before the irregular_ check, so a verb in both tables still gets its preterite and
        // past subjunctive here. An irregular verb without an entry gets neither.
        if (const WordPair* strong = findPair(wordTables().irregularPreterites, inf_)) {
            const Text s(strong->second);
            // A stem in j swallows the i of the ending: dij gives dijeron and dijera, where tuv
            // gives tuvieron and tuviera.
            const bool j = endsWith(s, u"j");
            add(s + u"e");
            add(s + u"iste");
            // Before o the c of hic would sound hard, so hacer takes hizo.
            add((inf_ == u"hacer" ? Text(u"hiz") : s) + u"o");
            add(s + u"imos");
            add(s + u"isteis");
            add(s + (j ? u"eron" : u"ieron"));
            pastSubjunctive(s + (j ? u"e" : u"ie"), s + (j ? u"é" : u"ié"));
            return;
        }
        if (irregular_) return;
        if (isAr_) {
            for (View e : kPreteriteAr) add(joinStemEnding(stem_, e, ending_));
            pastSubjunctive(stem_ + u"a", stem_ + u"á");
            return;
        }
        const Text p = stemFor(false, true);
        const bool yForms = vowelStem_ || uirClass_;
        const Endings& endings = !yForms ? kPreteriteErIr : (uirClass_ && v0()) ? kPreteriteUir : kPreteriteVowel;
        // Only the third persons take the changed stem: sentí, sentiste, but sintió, sintieron.
        for (int i = 0; i < 6; ++i) add(((i == 2 || i == 5) ? p : stem_) + endings[i]);
        const Text t = p + (yForms ? u"ye" : u"ie");
        // The last e of the base takes the accent for the first plural: sintie gives sintiera, but
        // sintiéramos.
        pastSubjunctive(t, View(t).substr(0, t.size() - 1) + u"é");
    }

    void future() {
        const WordPair* irregular = findPair(wordTables().irregularFutures, inf_);
        // The endings go on the whole infinitive, cantar giving cantaré, unless the table supplies
        // another base. This runs for irregular verbs too.
        const View f = irregular ? irregular->second : inf_;
        for (View e : kFuture) add(f + e);
    }

    void subjunctiveAndImperative() {
        const Endings& endings = isAr_ ? kSubjunctiveAr : kSubjunctiveErIr;
        // In these -ir verbs the two unstressed persons take the preterite's vowel: sienta, but
        // sintamos and sintáis.
        const bool pluralChange = isIr_ && (code_ == u"ie-i" || code_ == u"ue-u" || code_ == u"i");
        for (int p = 0; p < 6; ++p) {
            const Text stem = pluralChange && (p == 3 || p == 4) ? stemFor(false, true) : stemFor(isStressed(p), false);
            const Text ending = uirClass_ ? u"y" + endings[p] : Text(endings[p]);
            // These forms go to both lists because they also serve as commands, which can carry
            // pronouns.
            if (code_ == u"zc")
                addBoth(View(stem_).substr(0, stem_.empty() ? 0 : stem_.size() - 1) + (u"zc" + ending));
            else
                addBoth(joinStemEnding(stem, ending, ending_));
        }
        // The singular command has the stressed stem, cuenta or construye; the plural keeps the
        // plain one, contad.
        const Text stressed = stemFor(true, false);
        addBoth(stressed + (uirClass_ ? u"ye" : isAr_ ? u"a" : u"e"));
        addBoth(stem_ + (isAr_ ? u"ad" : isIr_ ? u"id" : u"ed"));
    }

    void gerund() {
        // For the rest, the preterite stem supplies the vowel: sintiendo, durmiendo, and leyendo
        // after a vowel.
        if (v0() && inf_ == u"poder") addBoth(u"pudiendo");
        else if (vowelStem_ || uirClass_) addBoth(stemFor(false, true) + u"yendo");
        else if (isAr_) addBoth(stem_ + u"ando");
        else addBoth(stemFor(false, true) + u"iendo");
    }

    void participle() {
        Text participle, root;
        if (const WordPair* irregular = findPair(wordTables().irregularParticiples, inf_)) {
            participle = Text(irregular->second);
            // The root drops the final o, so escrito leads to escrita, escritos and escritas
            // below.
            root = participle.substr(0, participle.size() - 1);
        } else if (isAr_) {
            participle = stem_ + u"ado";
            root = stem_ + u"ad";
        } else if (vowelStem_ && !(v0() && uirClass_)) {
            participle = stem_ + u"ído";
            root = stem_ + u"íd";
        } else {
            participle = stem_ + u"ido";
            root = stem_ + u"id";
        }
        add(std::move(participle));
        // Sido does not agree in gender or number, so no further forms follow.
        if (v0() && inf_ == u"ser") return;
        add(root + u"a");
        add(root + u"os");
        add(root + u"as");
    }

    // argüir: the diaeresis goes once a y follows (arguyo, arguyendo).
    static void unDiaeresis(std::vector<Text>& list, std::size_t from) {
        for (std::size_t i = from; i < list.size(); ++i) {
            Text& f = list[i];
            for (std::size_t k = 0; k + 1 < f.size(); ++k)
                if (f[k] == u'ü' && f[k + 1] == u'y') f[k] = u'u';
        }
    }

    View inf_, code_;
    int variant_;
    std::vector<Text>& forms_;
    std::vector<Text>* enclitic_;
    View ending_;
    Text stem_;
    bool isAr_ = false, isIr_ = false, uirClass_ = false, vowelStem_ = false, irregular_ = false;
};

// The result's first unit is read unchecked. Both callers pass an accented vowel.
char16_t withoutAccent(char16_t c) {
    const Text s = stripAccents(View(&c, 1));
    return s[0];
}

} // namespace

std::u16string replaceLast(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    Text out(text);
    // An empty `from` would match at the end of the text and append `to`.
    if (from.empty()) return out;
    const std::size_t at = text.rfind(from);
    if (at != View::npos) out.replace(at, from.size(), to);
    return out;
}

// Keeps the stem's sound when the ending's first vowel would change how its last consonant is
// read. Before e in -ar verbs: busc gives busque, lleg llegue, cruz cruce, averigu averigüe.
// Before a or o in the others: cog gives cojo, sigu sigo, delinqu delinco.
std::u16string joinStemEnding(std::u16string_view stem, std::u16string_view ending,
                              std::u16string_view infinitiveEnding) {
    Text s(stem);
    if (infinitiveEnding == u"ar" && startsWithUnit(ending, u"eé")) {
        if (endsWith(s, u"gu")) s = s.substr(0, s.size() - 2) + u"gü";
        else if (endsWith(s, u"c")) s = s.substr(0, s.size() - 1) + u"qu";
        else if (endsWith(s, u"g")) s += u'u';
        else if (endsWith(s, u"z")) s = s.substr(0, s.size() - 1) + u"c";
    } else if (infinitiveEnding != u"ar" && startsWithUnit(ending, u"aáoó")) {
        if (endsWith(s, u"gu")) s.pop_back();
        else if (endsWith(s, u"g")) s.back() = u'j';
        else if (endsWith(s, u"qu")) s = s.substr(0, s.size() - 2) + u"c";
        else if (endsWith(s, u"c")) {
            // After a vowel c becomes zc, nac giving nazca; after a consonant it becomes z, venc
            // giving venza.
            const bool soft = s.size() < 2 || isVowel(s[s.size() - 2]);
            s = s.substr(0, s.size() - 1) + (soft ? u"zc" : u"z");
        }
    }
    return s + ending;
}

void conjugateVerb(std::u16string_view infinitive, std::u16string_view code, int variant,
                   std::vector<std::u16string>& forms, std::vector<std::u16string>* encliticForms) {
    Conjugator(infinitive, code, variant, forms, encliticForms).run();
}

std::u16string pluralOf(std::u16string_view noun, int variant) {
    if (noun.empty()) return Text();
    if (const WordPair* irregular = findPair(wordTables().irregularPlurals, noun))
        return Text(irregular->second);
    const bool v0 = variant != 1;
    const char16_t last = noun.back();
    const View head = noun.substr(0, noun.size() - 1);
    if (last == u'z') return head + u"ces";
    if (v0 && last == u's') {
        // The plural adds a syllable, so the written accent goes: inglés gives ingleses.
        if (noun.size() >= 2 && View(u"áéóú").find(noun[noun.size() - 2]) != View::npos) {
            Text out = noun.substr(0, noun.size() - 2) + View(u"");
            out += withoutAccent(noun[noun.size() - 2]);
            return out + u"ses";
        }
        // One vowel group stands for one syllable: mes gives meses, while lunes stays as it is.
        if (vowelGroups(noun) == 1) return noun + u"es";
        return Text(noun);
    }
    // With v0 a final s has already returned above, so here s matters only for variant 1.
    if (last == u's' || last == u'x') return Text(noun);
    if (last == u'n' && noun.size() >= 2 && View(u"áéíóú").find(noun[noun.size() - 2]) != View::npos) {
        Text out = noun.substr(0, noun.size() - 2) + View(u"");
        out += withoutAccent(noun[noun.size() - 2]);
        return out + u"nes";
    }
    if (View(u"aeiou").find(last) != View::npos) return noun + u"s";
    // Final í and ú are left out and fall through to "es": rubí gives rubíes.
    if (v0 && View(u"áéó").find(last) != View::npos) return noun + u"s";
    return noun + u"es";
}

// Returns the adjective, its plural, then the feminine, its plural and the -mente adverb: five
// forms, or three when there is no separate feminine. Empty input gives an empty list.
std::vector<std::u16string> adjectiveForms(std::u16string_view adjective, int variant) {
    std::vector<Text> forms;
    if (adjective.empty()) return forms;
    const bool v0 = variant != 1;
    const std::size_t n = adjective.size();
    const char16_t before = n >= 2 ? adjective[n - 2] : 0;
    Text feminine;
    if (endsWith(adjective, u"o")) {
        feminine = adjective.substr(0, n - 1) + u"a";
    } else if (endsWith(adjective, u"or")) {
        // Outside variant 1 only -dor, -tor and -sor take an a, as in trabajadora; mayor keeps one
        // form for both genders.
        if (!v0 || endsWith(adjective, u"dor") || endsWith(adjective, u"tor") || endsWith(adjective, u"sor"))
            feminine = adjective + u"a";
    } else if (adjective.back() == u's' && (before == u'á' || before == u'é')) {
        const Text plain = stripAccents(adjective);
        // Cutting at n - 1 relies on stripAccents keeping the number of units: inglés, ingles,
        // ingle, inglesa.
        feminine = View(plain).substr(0, n - 1) + u"sa";
    } else if (adjective.back() == u'n' && (before == u'á' || before == u'ó')) {
        feminine = stripAccents(adjective) + u"a";
    } else if (endsWith(adjective, u"ol")) {
        feminine = adjective + u"a";
    }
    forms.emplace_back(adjective);
    forms.push_back(pluralOf(adjective, variant));
    if (!feminine.empty()) {
        forms.push_back(feminine);
        forms.push_back(pluralOf(feminine, variant));
        // The adverb is built on the feminine and keeps its accent: rápido, rápida, rápidamente.
        forms.push_back(feminine + u"mente");
    } else {
        forms.push_back(adjective + u"mente");
    }
    return forms;
}

} // namespace nolvar::spell
