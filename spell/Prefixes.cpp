#include "spell/Prefixes.h"

#include <algorithm>
#include <array>

namespace nolvar::spell {

namespace {

constexpr std::uint8_t kNominal = kNounClass | kAdjectiveClass;
constexpr std::uint8_t kAny = kNounClass | kAdjectiveClass | kVerbClass;

// Most join verbs as well as nouns and adjectives (deshacer, inutilizar, impedir, reenviar,
// predefinir, subdividir, superponer, autoevaluar, intercambiar, contradecir, sobrecargar,
// expedir, posponer, coexistir); anti-, semi-, multi-, micro- and ultra- make only nouns and
// adjectives (antivirus, semicírculo, multiusuario, microprocesador, ultraligero), and mini-
// and vice- nouns alone (minifalda, vicepresidente).
constexpr std::array<WordPrefix, 22> kPrefixes = {{
    {u"des", kAny},       {u"in", kAny},        {u"im", kAny},         {u"re", kAny},
    {u"pre", kAny},       {u"sub", kAny},       {u"super", kAny},      {u"anti", kNominal},
    {u"auto", kAny},      {u"inter", kAny},     {u"semi", kNominal},   {u"multi", kNominal},
    {u"micro", kNominal}, {u"mini", kNounClass}, {u"vice", kNounClass}, {u"contra", kAny},
    {u"sobre", kAny},     {u"ultra", kNominal}, {u"ex", kAny},         {u"pos", kAny},
    {u"post", kAny},      {u"co", kAny},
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
