// What the spelling tests share: one checker of the first rule set (its lexicon is built once
// per program) and UTF-8 for failure messages.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Unicode.h"
#include "spell/SpellCheck.h"

namespace nolvar::test {

inline const spell::SpellChecker& checker()
{
    static const spell::SpellChecker shared(0);
    return shared;
}

inline std::string utf8(std::u16string_view text) { return core::utf16ToUtf8(text); }

// The words of `words` the checker reports, each after a space: empty when all pass, and a
// failure message that names them otherwise.
inline std::string reported(std::initializer_list<std::u16string_view> words)
{
    std::string out;
    for (std::u16string_view word : words)
        if (checker().checkWord(word, nullptr)) out += " " + utf8(word);
    return out;
}

} // namespace nolvar::test
