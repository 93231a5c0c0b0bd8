/*
 * Cuts one token out of running text and decides from its shape alone whether it is a mail or web
 * address. addressLengthAt finds the token's bounds with endsAddressToken, then hands the view to
 * the two tests; either one passing gives the whole token's length. Nothing is kept between calls.
 */
#include "spell/Addresses.h"

namespace nolvar::spell {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool isAsciiLetterOrDigit(char16_t c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9'); }

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool startsWithIgnoringCase(std::u16string_view token, std::u16string_view lowerPrefix) {
    if (token.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (asciiLower(token[i]) != lowerPrefix[i]) return false;
    return true;
}

bool isMailAddress(std::u16string_view token) {
    const std::size_t at = token.find(u'@');
    // Only the first '@' counts. The dot search below starts two units past it, so "a@.com" fails:
    // its one dot sits right after the '@'.
    if (at == 0 || at == std::u16string_view::npos) return false;
    // The domain's dot must lead somewhere: "a@b." ending a sentence is no address.
    for (std::size_t dot = token.find(u'.', at + 2); dot != std::u16string_view::npos; dot = token.find(u'.', dot + 1))
        if (dot + 1 < token.size() && (isAsciiLetterOrDigit(token[dot + 1]) || token[dot + 1] > 0x7F)) return true;
    return false;
}

bool isWebAddress(std::u16string_view token) {
    if (startsWithIgnoringCase(token, u"www.") && token.size() > 4) return true;
    if (startsWithIgnoringCase(token, u"mailto:")) return true;
    std::size_t scheme = 0;
    while (scheme < token.size() && isAsciiLetter(token[scheme])) ++scheme;
    return scheme > 0 && token.substr(scheme).starts_with(u"://") && token.size() > scheme + 3;
}

} // namespace

bool endsAddressToken(char16_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
        c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF || c == 0xFFFC)
        return true;
    return std::u16string_view(u"()[]{}<>\"'«»“”‘’").find(c) != std::u16string_view::npos;
}

std::size_t addressLengthAt(std::u16string_view text, std::size_t at) {
    if (at >= text.size() || endsAddressToken(text[at])) return 0;
    // A start in the middle of a token gives 0, so a caller never gets the tail of an address.
    if (at > 0 && !endsAddressToken(text[at - 1])) return 0;
    std::size_t end = at;
    while (end < text.size() && !endsAddressToken(text[end])) ++end;
    const std::u16string_view token = text.substr(at, end - at);
    return isMailAddress(token) || isWebAddress(token) ? token.size() : 0;
}

} // namespace nolvar::spell
