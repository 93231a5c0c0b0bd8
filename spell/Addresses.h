// E-mail and web addresses inside running text. Their pieces ("com" of correo@empresa.com,
// "www" of www.empresa.es) are no words of the language, so the word finder steps over the
// whole address instead of checking its letters.
//
// An address is one token of text: a run of units up to white space, an object run (U+FFFC),
// or a bracket or quotation mark, none of which occur inside addresses as people write them.
// A token is an address when
//   - it holds '@' with something before it and, after it, a '.' followed by a letter or digit
//     (correo@empresa.com, nombre.apellido@dominio.es); or
//   - it starts with a scheme of ASCII letters followed by "://" (https://…, ftp://…), or with
//     "mailto:", or with "www." in either case.
#pragma once

#include <cstddef>
#include <string_view>

namespace nolvar::spell {

// A unit that ends an address token.
bool endsAddressToken(char16_t c);

// The number of units of the address token that starts at `at`, or 0 when the token that
// starts there is no address (or `at` starts no token).
std::size_t addressLengthAt(std::u16string_view text, std::size_t at);

} // namespace nolvar::spell
