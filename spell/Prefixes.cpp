#include "spell/Prefixes.h"

#include <algorithm>
#include <array>

namespace nolvar::spell {

namespace {

constexpr std::uint8_t kN = kNounClass;
constexpr std::uint8_t kA = kAdjectiveClass;
constexpr std::uint8_t kV = kVerbClass;
constexpr std::uint8_t kP = kPersonClass;

// Each prefix joins the classes Spanish freely forms words of with it; a word it made once of
// another class is a word of its own, which the tables list (impedir, inutilizar, desorden,
// reelección, posguerra, contradecir), and no other join of that class is a word (incasa,
// intiempo, exmesa, posmesa). A participle is an adjective as well as a verb's form.
// - des- undoes a verb (deshacer, desconectar) and negates an adjective (desleal, descontento);
//   its nouns are lexicalised (desorden, desamor).
// - in- and im-, the negative, make adjectives (inútil, imposible, incapaz, inesperado); never
//   a noun or a verb.
// - re- repeats the action of a verb (rehacer, reenviar, reabrir); its nouns of action are
//   lexicalised (reelección, reconstrucción).
// - pre-, sub- and auto- make all three (preacuerdo, prenatal, predefinir; subcarpeta,
//   subacuático, subdividir; autocontrol, autosuficiente, autoevaluar).
// - sobre- makes nouns and verbs of excess (sobrepeso, sobrecargar).
// - super-, anti-, semi-, multi-, micro- and ultra- make nouns and adjectives (supermercado,
//   superfino; antivirus, antiniebla; semicírculo, semiautomático; multicine, multinacional;
//   microprocesador; ultraligero); their verbs are lexicalised (superponer).
// - inter-, pos- and post- make adjectives of relation and time (interurbano, posmoderno,
//   postindustrial); their nouns and verbs are lexicalised (intercambio, posguerra, posgrado,
//   intercambiar, posponer).
// - contra- and mini- make nouns (contraoferta, minifalda); the verbs of contra- are
//   lexicalised (contradecir, contraatacar).
// - ex- and vice- name a person's former or deputy role (exministro, exnovia,
//   vicepresidente), and so join only a noun of a person; co- does that too (coautor,
//   copiloto) and makes verbs of a shared action (coexistir, cofinanciar).
constexpr std::array<WordPrefix, kPrefixCount> kPrefixes = {{
    {u"des", kV | kA},        {u"in", kA},               {u"im", kA},           {u"re", kV},
    {u"pre", kN | kA | kV},   {u"sub", kN | kA | kV},    {u"super", kN | kA},   {u"anti", kN | kA},
    {u"auto", kN | kA | kV},  {u"inter", kA},            {u"semi", kN | kA},    {u"multi", kN | kA},
    {u"micro", kN | kA},      {u"mini", kN},             {u"vice", kP},         {u"contra", kN},
    {u"sobre", kN | kV},      {u"ultra", kN | kA},       {u"ex", kP},           {u"pos", kA},
    {u"post", kA},            {u"co", kP | kV},
}};

bool startsWithAny(std::u16string_view rest, std::u16string_view letters) {
    return !rest.empty() && letters.find(rest.front()) != std::u16string_view::npos;
}

} // namespace

std::span<const WordPrefix> wordPrefixes() { return kPrefixes; }

int prefixIndex(std::u16string_view prefix) {
    const auto at = std::find_if(kPrefixes.begin(), kPrefixes.end(), [&](const WordPrefix& p) { return p.text == prefix; });
    return at == kPrefixes.end() ? -1 : static_cast<int>(at - kPrefixes.begin());
}

std::uint32_t prefixesJoining(std::uint8_t classes) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kPrefixes.size(); ++i)
        if (kPrefixes[i].classes & classes) mask |= 1u << i;
    return mask;
}

bool prefixJoins(std::u16string_view prefix, std::u16string_view rest) {
    if (prefix == u"im") return startsWithAny(rest, u"bp");
    if (prefix == u"in") return !startsWithAny(rest, u"bplr");
    // A prefix ending in a vowel doubles the r that starts the word it joins (prerrequisito,
    // autorretrato), so a single r there is no such compound.
    const bool vowelEnd = startsWithAny(prefix.substr(prefix.size() - 1), u"aeio");
    return !(vowelEnd && rest.starts_with(u'r'));
}

} // namespace nolvar::spell
