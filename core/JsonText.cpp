// The JSON text form: a strict single-pass parser over UTF-8 bytes and the writer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "core/Json.h"
#include "core/JsonCursor.h"
#include "core/JsonStream.h"
#include "core/JsonTextWriter.h"
#include "core/Unicode.h"

namespace nolvar::core {

namespace {

// The top value is at depth 0; a value at a deeper level than this is refused.
constexpr int kMaxDepth = 512;

// Objects with more members than this find repeated keys through a hash index rather than by
// scanning, so that a hostile object with millions of keys still parses in linear time.
constexpr std::size_t kLinearKeyScanLimit = 16;

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool isJsonSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes that end a plain run inside a string: the quote, the backslash and control bytes.
struct StringStopTable {
    bool stop[256] = {};
    constexpr StringStopTable() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('"')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
    }
};
constexpr StringStopTable kStringStop;

// Whether any of eight bytes is a quote, a backslash or a control byte (exact as a yes or no,
// not as to which byte).
inline bool needsStringStop(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const std::uint64_t quote = word ^ (kOnes * '"');
    const std::uint64_t backslash = word ^ (kOnes * '\\');
    const std::uint64_t below = (word - kOnes * 0x20) & ~word;
    const std::uint64_t zeroQuote = (quote - kOnes) & ~quote;
    const std::uint64_t zeroBackslash = (backslash - kOnes) & ~backslash;
    return ((below | zeroQuote | zeroBackslash) & kHighs) != 0;
}

// What a heap block costs beyond its bytes, counted against a stream's budget.
constexpr std::uint64_t kAllocationOverhead = 16;
// Texts longer than this live on the heap, where a stream's budget counts them.
constexpr std::size_t kInlineText = 15;

inline bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// A stack whose slots keep their address while it grows, so that a container can be read in
// place while the values nested in it are pushed above it. Slots are reused across the parse.
template <typename T>
class SlotStack {
public:
    std::size_t size() const { return size_; }
    // Whether the next push allocates a new block of slots (of blockBytes).
    bool full() const { return size_ == blocks_.size() * kBlock; }
    static constexpr std::size_t blockBytes() { return kBlock * sizeof(T); }
    T& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }

    // A slot that holds an empty value.
    T& push() {
        if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<T[]>(kBlock));
        return (*this)[size_++];
    }

    // Drops the slots from `n` up, leaving them empty for reuse.
    void truncate(std::size_t n) {
        for (std::size_t i = n; i < size_; ++i) reset((*this)[i]);
        size_ = n;
    }

private:
    static constexpr std::size_t kBlock = 256;

    static void reset(Json& value) {
        value.type = Json::Type::Null;
        value.boolValue = false;
        value.number = 0.0;
        value.string.clear();
        value.elements.clear();
        value.members.clear();
    }
    static void reset(Json::Member& member) {
        member.key.clear();
        reset(member.value);
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

// Open-addressing index of the keys of an object being read, used once the object outgrows a
// linear scan. It covers the members given so far and catches up lazily.
class KeyIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The position among stack[base, base + count) of the member with this key, or npos.
    std::size_t find(SlotStack<Json::Member>& stack, std::size_t base, std::size_t count, std::string_view key) {
        if (slots_.size() < 2 * (count + 1)) {
            std::size_t size = 64;
            while (size < 4 * (count + 1)) size *= 2;
            slots_.assign(size, npos);
            indexed_ = 0;
        }
        for (; indexed_ < count; ++indexed_) {
            std::size_t slot = hash(stack[base + indexed_].key);
            while (slots_[slot] != npos) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = indexed_;
        }
        for (std::size_t slot = hash(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            if (slots_[slot] == npos) return npos;
            if (sameKey(stack[base + slots_[slot]].key, key)) return slots_[slot];
        }
    }

private:
    std::size_t hash(std::string_view key) const { return std::hash<std::string_view>{}(key) & (slots_.size() - 1); }

    std::vector<std::size_t> slots_;
    std::size_t indexed_ = 0;
};

} // namespace

namespace detail {

class JsonParser {
public:
    explicit JsonParser(std::string_view input, JsonStream* sink = nullptr) : text(input), stream(sink) {}

    bool parseDocument(Json& out) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        if (text.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) pos = 3;
        skipWhitespace();
        if (!parseValue(out, 0)) return false;
        skipWhitespace();
        if (pos != text.size()) return fail("unexpected characters after the JSON value");
        return true;
    }

    // What the failed parse gives: the message with the line and column where it failed.
    std::string error() const { return errorText(errorMessage, errorPosition); }

    std::string_view text;
    std::size_t pos = 0;
    const char* errorMessage = nullptr;
    std::size_t errorPosition = 0;

private:
    friend class nolvar::core::JsonCursor;

    JsonStream* stream = nullptr;
    std::string scratch; // a cursor's text on its way to UTF-16
    SlotStack<Json> elementStack;
    SlotStack<Json::Member> memberStack;

    unsigned char byteAt(std::size_t i) const { return static_cast<unsigned char>(text[i]); }
    bool atEnd() const { return pos >= text.size(); }

    void skipWhitespace() {
        constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;
        const std::size_t size = text.size();
        while (pos < size && isJsonSpace(byteAt(pos))) {
            ++pos;
            // Indentation comes in long runs of spaces.
            std::uint64_t word;
            while (pos + 8 <= size && (std::memcpy(&word, text.data() + pos, 8), word == kEightSpaces)) pos += 8;
        }
    }

    // The message is a literal; the line and column are counted only once the parse has
    // failed for good (a cursor's reader may fail, rewind and read the element again).
    bool fail(const char* message) {
        errorMessage = message;
        errorPosition = pos;
        return false;
    }
    bool failed() const { return errorMessage != nullptr; }

    bool charge(std::uint64_t bytes) {
        if (stream->charge(bytes)) return true;
        return fail("too many values for the memory budget");
    }

    template <typename T>
    bool chargeSlot(const SlotStack<T>& stack) {
        if (!stream || !stack.full() || stream->chargeWorkspace(SlotStack<T>::blockBytes())) return true;
        return fail("too many values for the memory budget");
    }

    std::string errorText(std::string_view message, std::size_t at) const {
        const char* begin = text.data();
        const char* end = begin + std::min(at, text.size());
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(begin, end, '\n'));
        std::size_t column = 1 + static_cast<std::size_t>(end - begin);
        for (const char* p = end; p != begin; --p) {
            if (p[-1] == '\n') {
                column = 1 + static_cast<std::size_t>(end - p);
                break;
            }
        }
        std::string result = "Invalid JSON at line ";
        result += std::to_string(line);
        result += ", column ";
        result += std::to_string(column);
        result += ": ";
        result += message;
        return result;
    }

    bool parseValue(Json& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        if (atEnd()) return fail("unexpected end of input");
        switch (byteAt(pos)) {
        case '"':
            out.type = Json::Type::String;
            return parseString(out.string);
        case '[': return parseArray(out, depth);
        case '{': return parseObject(out, depth);
        case 't':
            if (!parseLiteral("true")) return false;
            out.type = Json::Type::Bool;
            out.boolValue = true;
            return true;
        case 'f':
            if (!parseLiteral("false")) return false;
            out.type = Json::Type::Bool;
            out.boolValue = false;
            return true;
        case 'n':
            if (!parseLiteral("null")) return false;
            out.type = Json::Type::Null;
            return true;
        default: return parseNumber(out);
        }
    }

    bool parseLiteral(std::string_view literal) {
        if (text.size() - pos < literal.size() || text.compare(pos, literal.size(), literal) != 0) {
            return fail("invalid literal");
        }
        pos += literal.size();
        return true;
    }

    // Elements and members are read in place on stacks shared by the whole parse and move into
    // a list of the exact size once their container is complete: one allocation per container.
    bool parseArray(Json& out, int depth) {
        out.type = Json::Type::Array;
        ++pos;
        skipWhitespace();
        if (!atEnd() && byteAt(pos) == ']') {
            ++pos;
            return true;
        }
        const std::size_t base = elementStack.size();
        for (;;) {
            if (!chargeSlot(elementStack)) return false;
            if (!parseValue(elementStack.push(), depth + 1)) return false;
            skipWhitespace();
            if (atEnd()) return fail("unterminated array");
            const unsigned char c = byteAt(pos);
            if (c == ',') {
                ++pos;
                skipWhitespace();
            } else if (c == ']') {
                ++pos;
                const std::size_t top = elementStack.size();
                if (stream && !charge((top - base) * sizeof(Json) + kAllocationOverhead)) return false;
                out.elements.reserve(top - base);
                for (std::size_t i = base; i < top; ++i) out.elements.push_back(std::move(elementStack[i]));
                elementStack.truncate(base);
                return true;
            } else {
                return fail("expected ',' or ']'");
            }
        }
    }

    bool parseObject(Json& out, int depth) {
        out.type = Json::Type::Object;
        ++pos;
        skipWhitespace();
        if (!atEnd() && byteAt(pos) == '}') {
            ++pos;
            return true;
        }
        const std::size_t base = memberStack.size();
        KeyIndex index;
        for (;;) {
            skipWhitespace();
            if (atEnd() || byteAt(pos) != '"') return fail("expected a string key");
            if (!chargeSlot(memberStack)) return false;
            Json::Member& member = memberStack.push();
            if (!parseString(member.key)) return false;
            skipWhitespace();
            if (atEnd() || byteAt(pos) != ':') return fail("expected ':'");
            ++pos;
            skipWhitespace();

            // A repeated key keeps the place of its first occurrence and takes the later value.
            const std::size_t count = memberStack.size() - 1 - base;
            const bool streamed = depth == 0 && stream && !stream->arrayKey.empty() &&
                                  sameKey(member.key, stream->arrayKey);
            std::size_t earlier = KeyIndex::npos;
            if (count < kLinearKeyScanLimit) {
                for (std::size_t i = 0; i < count; ++i) {
                    if (sameKey(memberStack[base + i].key, member.key)) {
                        earlier = i;
                        break;
                    }
                }
            } else {
                earlier = index.find(memberStack, base, count, member.key);
            }
            Json* target = &member.value;
            if (earlier != KeyIndex::npos) {
                memberStack.truncate(memberStack.size() - 1);
                target = &memberStack[base + earlier].value;
                *target = Json();
            }
            if (streamed) {
                stream->restart();
                if (!atEnd() && byteAt(pos) == '[') {
                    if (!parseStreamedArray(*target, depth + 1)) return false;
                } else if (!parseValue(*target, depth + 1)) {
                    return false;
                }
            } else if (!parseValue(*target, depth + 1)) {
                return false;
            }

            skipWhitespace();
            if (atEnd()) return fail("unterminated object");
            const unsigned char c = byteAt(pos);
            if (c == ',') {
                ++pos;
            } else if (c == '}') {
                ++pos;
                const std::size_t top = memberStack.size();
                if (stream && !charge((top - base) * sizeof(Json::Member) + kAllocationOverhead)) return false;
                out.members.reserve(top - base);
                for (std::size_t i = base; i < top; ++i) out.members.push_back(std::move(memberStack[i]));
                memberStack.truncate(base);
                return true;
            } else {
                return fail("expected ',' or '}'");
            }
        }
    }

    // The stream's array: each element is read whole and handed over, so the array itself
    // never holds more than one.
    bool parseStreamedArray(Json& out, int depth) {
        out.type = Json::Type::Array;
        ++pos;
        skipWhitespace();
        if (!atEnd() && byteAt(pos) == ']') {
            ++pos;
            return true;
        }
        JsonCursor cursor(*this, depth + 1);
        for (;;) {
            if (!stream->elementAt(cursor)) return failed() ? false : fail("too many values for the memory budget");
            skipWhitespace();
            if (atEnd()) return fail("unterminated array");
            const unsigned char c = byteAt(pos);
            if (c == ',') {
                ++pos;
                skipWhitespace();
            } else if (c == ']') {
                ++pos;
                return true;
            } else {
                return fail("expected ',' or ']'");
            }
        }
    }

    // Reads four hexadecimal digits at pos (the caller made sure they exist).
    bool readHex4(std::uint32_t& unit) {
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = hexValue(byteAt(pos++));
            if (digit < 0) return fail("invalid \\u escape");
            unit = (unit << 4) | static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // pos is just after the 'u'. Broken surrogates read as U+FFFD instead of failing.
    bool parseUnicodeEscape(std::string& out) {
        if (text.size() - pos < 4) return fail("truncated \\u escape");
        std::uint32_t unit;
        if (!readHex4(unit)) return false;
        if (isLowSurrogate(unit)) {
            appendUtf8(out, kReplacementCharacter);
            return true;
        }
        if (isHighSurrogate(unit)) {
            if (text.size() - pos >= 6 && text[pos] == '\\' && text[pos + 1] == 'u') {
                const std::size_t afterFirst = pos;
                pos += 2;
                std::uint32_t low;
                if (!readHex4(low)) return false;
                if (isLowSurrogate(low)) {
                    appendUtf8(out, joinSurrogates(unit, low));
                    return true;
                }
                // Not a low surrogate: the second escape is read again on its own.
                pos = afterFirst;
            }
            appendUtf8(out, kReplacementCharacter);
            return true;
        }
        appendUtf8(out, unit);
        return true;
    }

    // A string whose text is kept where the budget sees it.
    bool parseString(std::string& out) {
        if (!parseStringContent(out)) return false;
        if (stream && out.size() > kInlineText) return charge(out.size() + 1 + kAllocationOverhead);
        return true;
    }

    // The text of the string at pos, appended to `out`.
    bool parseStringContent(std::string& out) {
        ++pos;
        const std::size_t contentStart = pos;
        const char* data = text.data();
        const std::size_t size = text.size();
        std::uint64_t seenBytes = 0; // the OR of every raw byte, to skip the UTF-8 check on ASCII
        for (;;) {
            std::size_t run = pos;
            while (run + 8 <= size) {
                std::uint64_t word;
                std::memcpy(&word, data + run, 8);
                if (needsStringStop(word)) break;
                seenBytes |= word;
                run += 8;
            }
            while (run < size && !kStringStop.stop[static_cast<unsigned char>(data[run])]) {
                seenBytes |= static_cast<unsigned char>(data[run]);
                ++run;
            }
            if (run > pos) out.append(data + pos, run - pos);
            pos = run;
            if (pos >= size) {
                pos = contentStart;
                return fail("unterminated string");
            }
            const unsigned char c = byteAt(pos);
            if (c == '"') {
                ++pos;
                // Escapes always append whole, well-formed sequences, so only raw bytes can
                // break the text.
                if ((seenBytes & 0x8080808080808080ull) && !isValidUtf8(out)) {
                    return fail("string is not valid UTF-8");
                }
                return true;
            }
            if (c < 0x20) return fail("control character in string");

            ++pos; // the backslash
            if (pos >= size) {
                pos = contentStart;
                return fail("unterminated string");
            }
            const unsigned char escaped = byteAt(pos++);
            switch (escaped) {
            case '"':
            case '\\':
            case '/': out.push_back(static_cast<char>(escaped)); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u':
                if (!parseUnicodeEscape(out)) return false;
                break;
            default: return fail("invalid escape");
            }
        }
    }

    bool parseNumber(Json& out) {
        const std::size_t start = pos;
        const std::size_t size = text.size();
        const bool negative = byteAt(pos) == '-';
        if (negative) ++pos;
        if (pos >= size || !isDigit(byteAt(pos))) return fail("invalid value");

        // Digits are gathered for the exact fast path while the grammar is checked.
        std::uint64_t mantissa = 0;
        int digitCount = 0;
        int fractionDigits = 0;
        if (byteAt(pos) == '0') {
            ++pos;
            digitCount = 1;
        } else {
            while (pos < size && isDigit(byteAt(pos))) {
                mantissa = mantissa * 10 + (byteAt(pos) - '0');
                ++digitCount;
                ++pos;
            }
        }
        if (pos < size && byteAt(pos) == '.') {
            ++pos;
            if (pos >= size || !isDigit(byteAt(pos))) return fail("invalid number");
            while (pos < size && isDigit(byteAt(pos))) {
                mantissa = mantissa * 10 + (byteAt(pos) - '0');
                ++digitCount;
                ++fractionDigits;
                ++pos;
            }
        }
        int exponent = 0;
        if (pos < size && (byteAt(pos) == 'e' || byteAt(pos) == 'E')) {
            ++pos;
            bool exponentNegative = false;
            if (pos < size && (byteAt(pos) == '+' || byteAt(pos) == '-')) exponentNegative = byteAt(pos++) == '-';
            if (pos >= size || !isDigit(byteAt(pos))) return fail("invalid number");
            while (pos < size && isDigit(byteAt(pos))) {
                if (exponent < 100000) exponent = exponent * 10 + (byteAt(pos) - '0');
                ++pos;
            }
            if (exponentNegative) exponent = -exponent;
        }

        out.type = Json::Type::Number;
        // Both the mantissa and the power of ten are exact doubles here, so one multiplication
        // or division rounds correctly.
        static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const int scale = exponent - fractionDigits;
        if (digitCount <= 19 && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
            double value = static_cast<double>(mantissa);
            value = scale >= 0 ? value * kPowersOfTen[scale] : value / kPowersOfTen[-scale];
            out.number = negative ? -value : value;
            return true;
        }

        const char* first = text.data() + start;
        const char* last = text.data() + pos;
        double value = 0.0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range) {
            // Too large reads as the infinity of its sign; too small to tell from zero reads as
            // a zero of its sign, not as an infinity that the writer would turn into null.
            value = decimalExponent(first, last) > 0 ? HUGE_VAL : 0.0;
            out.number = negative ? -value : value;
            return true;
        }
        if (ec != std::errc() || ptr != last) {
            pos = start;
            return fail("invalid number");
        }
        out.number = value;
        return true;
    }

    // The exponent of a number text written as d.ddd × 10^e (the text is not all zeros); only
    // its sign matters, so very large exponents are clamped.
    static long long decimalExponent(const char* first, const char* last) {
        const char* p = first;
        if (*p == '-') ++p;
        long long integerDigits = 0;
        long long leadingZeros = 0; // zeros before the first non-zero digit
        bool seenNonZero = false;
        for (; p != last && isDigit(static_cast<unsigned char>(*p)); ++p, ++integerDigits) {
            if (*p != '0') seenNonZero = true;
            if (!seenNonZero) ++leadingZeros;
        }
        if (p != last && *p == '.') {
            for (++p; p != last && isDigit(static_cast<unsigned char>(*p)); ++p) {
                if (*p != '0') seenNonZero = true;
                if (!seenNonZero) ++leadingZeros;
            }
        }
        long long exponent = 0;
        if (p != last && (*p == 'e' || *p == 'E')) {
            ++p;
            bool negativeExponent = false;
            if (p != last && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
            for (; p != last; ++p) {
                if (exponent < 1000000000LL) exponent = exponent * 10 + (*p - '0');
            }
            if (negativeExponent) exponent = -exponent;
        }
        return exponent + integerDigits - 1 - leadingZeros;
    }
};

} // namespace detail

using detail::JsonParser;

JsonCursor::Mark JsonCursor::mark() const noexcept {
    Mark m;
    m.position = parser_.pos;
    if (parser_.stream) {
        m.usedBytes = parser_.stream->usedBytes();
        m.workspaceBytes = parser_.stream->workspaceBytes();
    }
    return m;
}

void JsonCursor::rewind(const Mark& m) noexcept {
    parser_.pos = m.position;
    parser_.errorMessage = nullptr;
    if (parser_.stream) parser_.stream->rollBack(m.usedBytes, m.workspaceBytes);
}

std::size_t JsonCursor::textSize() const noexcept { return parser_.text.size(); }

char JsonCursor::peek() noexcept {
    parser_.skipWhitespace();
    return parser_.atEnd() ? '\0' : parser_.text[parser_.pos];
}

bool JsonCursor::consume(char c) noexcept {
    if (peek() != c || c == '\0') return false;
    ++parser_.pos;
    return true;
}

bool JsonCursor::readString(std::string& out) {
    out.clear();
    if (peek() != '"') return false;
    return parser_.parseStringContent(out);
}

bool JsonCursor::readStringUtf16(std::u16string& out) {
    std::string& bytes = parser_.scratch;
    if (!readString(bytes)) return false;
    out = utf8ToUtf16(bytes);
    return true;
}

bool JsonCursor::readKey(std::string& out) {
    if (peek() != '"') return false;
    out.clear();
    if (!parser_.parseStringContent(out)) return false;
    if (!consume(':')) return parser_.fail("expected ':'");
    return true;
}

bool JsonCursor::readValue(Json& out, int nesting) {
    peek();
    return parser_.parseValue(out, depth_ + nesting);
}

bool JsonStream::elementAt(JsonCursor& cursor) {
    Json value;
    if (!cursor.readValue(value, 0)) return false;
    return element(std::move(value));
}

namespace {

// Bytes the writer escapes: 0 copies the byte, any other value is its escape letter, with 'u'
// for the \u00XX form.
struct EscapeTable {
    char escape[256] = {};
    constexpr EscapeTable() {
        for (int c = 0; c < 0x20; ++c) escape[c] = 'u';
        escape[0x08] = 'b';
        escape[0x0C] = 'f';
        escape[0x0A] = 'n';
        escape[0x0D] = 'r';
        escape[0x09] = 't';
        escape[static_cast<unsigned char>('"')] = '"';
        escape[static_cast<unsigned char>('\\')] = '\\';
    }
};
constexpr EscapeTable kEscapes;

// The writer appends into the caller's string through a raw cursor that is passed along and
// returned, so that it stays in a register. Capacity for an estimate of the value's text is
// reserved before writing, and the text grows geometrically past it; the string's length runs
// ahead of the cursor and is cut back to what was written at the end.
class TextWriter {
public:
    TextWriter(std::string& out, int indent)
        : out_(out), indent_(indent), committed_(out.size()), end_(out.data() + out.size()) {}

    // On an exception, what was written before the last growth stays.
    ~TextWriter() { out_.resize(committed_); }

    void writeString(std::string_view text) {
        char* p = string(out_.data() + committed_, text);
        committed_ = static_cast<std::size_t>(p - out_.data());
    }

    void write(const Json& v, int depth) {
        if (v.type == Json::Type::Array || v.type == Json::Type::Object) {
            const std::size_t wanted = estimate(v, depth);
            if (out_.capacity() - committed_ < wanted) out_.reserve(committed_ + wanted);
            end_ = out_.data() + out_.size(); // the reserve may have moved the text
        }
        char* p = value(v, depth, out_.data() + committed_);
        committed_ = static_cast<std::size_t>(p - out_.data());
    }

private:
    char* value(const Json& v, int depth, char* p) {
        switch (v.type) {
        case Json::Type::Null: return literal(p, "null", 4);
        case Json::Type::Bool: return v.boolValue ? literal(p, "true", 4) : literal(p, "false", 5);
        case Json::Type::Number: return number(p, v.number);
        case Json::Type::String: return string(p, v.string);
        case Json::Type::Array: {
            if (v.elements.empty()) return literal(p, "[]", 2);
            p = literal(p, "[", 1);
            bool first = true;
            for (const Json& element : v.elements) {
                if (!first) p = literal(p, ",", 1);
                first = false;
                p = newlineIndent(p, depth + 1);
                p = value(element, depth + 1, p);
            }
            p = newlineIndent(p, depth);
            return literal(p, "]", 1);
        }
        case Json::Type::Object: {
            if (v.members.empty()) return literal(p, "{}", 2);
            p = literal(p, "{", 1);
            bool first = true;
            for (const Json::Member& member : v.members) {
                if (!first) p = literal(p, ",", 1);
                first = false;
                p = newlineIndent(p, depth + 1);
                p = string(p, member.key);
                p = indent_ >= 0 ? literal(p, ": ", 2) : literal(p, ":", 1);
                p = value(member.value, depth + 1, p);
            }
            p = newlineIndent(p, depth);
            return literal(p, "}", 1);
        }
        }
        return p;
    }

    // Room for `n` more bytes at p; the cursor moves when the string grows.
    char* room(char* p, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p) >= n) return p;
        return grow(p, n);
    }

    // The string's length moves ahead in small steps inside its capacity, so that no page is
    // touched long before it is written.
    [[gnu::noinline]] char* grow(char* p, std::size_t n) {
        committed_ = static_cast<std::size_t>(p - out_.data());
        const std::size_t wanted = committed_ + std::max(n, kStep);
        if (wanted > out_.capacity()) out_.reserve(std::max(out_.capacity() * 2, wanted));
        out_.resize(wanted);
        end_ = out_.data() + out_.size();
        return out_.data() + committed_;
    }

    char* literal(char* p, const char* text, std::size_t n) {
        p = room(p, n);
        std::memcpy(p, text, n);
        return p + n;
    }

    // Nothing in the compact form; otherwise a line feed and indent × level spaces.
    char* newlineIndent(char* p, int level) {
        if (indent_ < 0) return p;
        const std::size_t spaces = static_cast<std::size_t>(indent_) * static_cast<std::size_t>(level);
        p = room(p, 1 + spaces);
        *p = '\n';
        std::memset(p + 1, ' ', spaces);
        return p + 1 + spaces;
    }

    char* number(char* p, double x) {
        if (!std::isfinite(x)) return literal(p, "null", 4);
        p = room(p, 32);
        if (x == std::floor(x) && std::fabs(x) < 9007199254740992.0) {
            // Negative zero converts to the integer 0 and is written as 0.
            return std::to_chars(p, p + 32, static_cast<long long>(x)).ptr;
        }
        // The shortest text that reads back as x, fixed or scientific (at least two exponent
        // digits), whichever is shorter, fixed on a tie.
        return std::to_chars(p, p + 32, x).ptr;
    }

    // The bytes go out as they are (non-ASCII text stays UTF-8, invalid bytes pass through)
    // except the quote, the backslash and control bytes.
    char* string(char* p, std::string_view bytes) {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t size = bytes.size();
        p = room(p, size + 2);
        *p++ = '"';
        std::size_t i = 0;
        while (i < size) {
            if (i + 8 <= size) {
                std::uint64_t word;
                std::memcpy(&word, src + i, 8);
                if (!needsStringStop(word)) {
                    std::memcpy(p, &word, 8);
                    p += 8;
                    i += 8;
                    continue;
                }
            }
            const unsigned char c = src[i++];
            const char letter = kEscapes.escape[c];
            if (letter == 0) {
                *p++ = static_cast<char>(c);
                continue;
            }
            // Room for this escape, the rest of the text and the closing quote.
            p = room(p, 6 + (size - i) + 1);
            p[0] = '\\';
            if (letter == 'u') {
                p[1] = 'u';
                p[2] = '0';
                p[3] = '0';
                p[4] = kHex[c >> 4];
                p[5] = kHex[c & 0xF];
                p += 6;
            } else {
                p[1] = letter;
                p += 2;
            }
        }
        *p++ = '"';
        return p;
    }

    // About the length of the text, to reserve ahead of writing. A long array is judged by its
    // first elements, so that guessing costs little beside the writing itself; what the guess
    // leaves out is met by growing the text geometrically.
    std::size_t estimate(const Json& v, int depth) const {
        switch (v.type) {
        case Json::Type::Null:
        case Json::Type::Bool: return 5;
        case Json::Type::Number: return numberEstimate(v.number);
        case Json::Type::String: return v.string.size() + v.string.size() / 32 + 2;
        case Json::Type::Array:
        case Json::Type::Object: break;
        }
        const std::size_t lineCost =
            indent_ < 0 ? 1 : 2 + static_cast<std::size_t>(indent_) * static_cast<std::size_t>(depth + 1);
        std::size_t total = 2 + lineCost;
        const std::size_t count = v.elements.size();
        const std::size_t sampled = std::min(count, kEstimateSample);
        // The elements past the sample are counted at their least, so that the guess stays
        // linear in the value: one large first element (a table heading a document's body)
        // taken as typical would make it grow with the square of the document.
        for (std::size_t i = 0; i < sampled; ++i) total += lineCost + estimate(v.elements[i], depth + 1);
        total += (count - sampled) * (lineCost + 2);
        for (const Json::Member& m : v.members) total += lineCost + m.key.size() + 4 + estimate(m.value, depth + 1);
        return total;
    }

    static std::size_t numberEstimate(double x) {
        if (!(std::fabs(x) < 1e15) || x != std::floor(x)) return 24;
        std::size_t digits = x < 0 ? 2 : 1;
        for (double m = std::fabs(x); m >= 10.0; m /= 10.0) ++digits;
        return digits;
    }

    static constexpr std::size_t kEstimateSample = 64;
    static constexpr std::size_t kStep = 16384;

    std::string& out_;
    const int indent_;
    std::size_t committed_; // bytes of out_ that hold finished text
    char* end_;             // the end of out_'s current length, where room runs out
};

} // namespace

Result<Json> Json::parse(std::string_view text) {
    JsonParser parser(text);
    Json value;
    if (!parser.parseDocument(value)) return Result<Json>::failure(parser.error());
    return Result<Json>(std::move(value));
}

// Mirrors the parser's charges: a heap text for each string (or key) past the inline length,
// one list of the exact size for each container that holds anything; the stacks hold each
// container's elements or members, the one being read included, above those of the
// containers it sits in.
ParsedValueCost parsedValueCost(const Json& value) {
    ParsedValueCost cost;
    const auto text = [](const std::string& string) -> std::uint64_t {
        return string.size() > kInlineText ? string.size() + 1 + kAllocationOverhead : 0;
    };
    switch (value.type) {
    case Json::Type::String: cost.bytes = text(value.string); break;
    case Json::Type::Array:
        if (value.elements.empty()) break;
        cost.bytes = value.elements.size() * sizeof(Json) + kAllocationOverhead;
        for (std::size_t i = 0; i < value.elements.size(); ++i) {
            const ParsedValueCost inner = parsedValueCost(value.elements[i]);
            cost.bytes += inner.bytes;
            cost.elements = std::max<std::uint64_t>(cost.elements, i + 1 + inner.elements);
            cost.members = std::max(cost.members, inner.members);
        }
        break;
    case Json::Type::Object:
        if (value.members.empty()) break;
        cost.bytes = value.members.size() * sizeof(Json::Member) + kAllocationOverhead;
        for (std::size_t i = 0; i < value.members.size(); ++i) {
            const ParsedValueCost inner = parsedValueCost(value.members[i].value);
            cost.bytes += text(value.members[i].key) + inner.bytes;
            cost.elements = std::max(cost.elements, inner.elements);
            cost.members = std::max<std::uint64_t>(cost.members, i + 1 + inner.members);
        }
        break;
    default: break;
    }
    return cost;
}

std::uint64_t parseWorkspaceBytes(std::uint64_t elements, std::uint64_t members) {
    const auto blocks = [](std::uint64_t slots, std::uint64_t blockBytes, std::uint64_t slotBytes) {
        const std::uint64_t perBlock = blockBytes / slotBytes;
        return (slots + perBlock - 1) / perBlock * blockBytes;
    };
    return blocks(elements, SlotStack<Json>::blockBytes(), sizeof(Json)) +
           blocks(members, SlotStack<Json::Member>::blockBytes(), sizeof(Json::Member));
}

Result<Json> parseJsonStream(std::string_view text, JsonStream& stream) {
    JsonParser parser(text, &stream);
    Json value;
    if (!parser.parseDocument(value)) return Result<Json>::failure(parser.error());
    return Result<Json>(std::move(value));
}

std::string Json::dump(int indent) const {
    std::string out;
    dumpTo(out, indent, 0);
    return out;
}

void Json::dumpTo(std::string& out, int indent, int depth) const {
    TextWriter(out, indent).write(*this, depth);
}

void appendJsonString(std::string& out, std::string_view text) { TextWriter(out, -1).writeString(text); }

} // namespace nolvar::core
