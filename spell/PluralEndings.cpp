#include "spell/PluralEndings.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

bool oneOf(char16_t c, View units) { return units.find(c) != View::npos; }

} // namespace

bool mayTakePluralEs(std::u16string_view singular) {
    return !singular.empty() && !oneOf(singular.back(), u"aeiouü");
}

bool mayTakePluralS(std::u16string_view singular) {
    return !singular.empty() && !oneOf(singular.back(), u"djlnrsxyz");
}

} // namespace nolvar::spell
