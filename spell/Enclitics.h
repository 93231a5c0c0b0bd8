// The pronouns Spanish joins to the end of a verb form (dámelo, sentaos, digámoselo), in the
// order word-form acceptance tries them.
#pragma once

#include <string_view>

namespace nolvar::spell {

inline constexpr std::u16string_view kEnclitics[] = {u"se", u"me", u"te", u"nos", u"os", u"le",
                                                     u"les", u"lo", u"la", u"los", u"las"};

} // namespace nolvar::spell
