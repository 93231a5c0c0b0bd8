#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "core/Json.h"
#include "core/Unicode.h"

using nolvar::core::Json;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Json parseOk(std::string_view text) {
    auto result = Json::parse(text);
    EXPECT_TRUE(result.ok()) << "text: " << text << "\nerror: " << (result.ok() ? "" : result.error());
    return result.ok() ? result.take() : Json();
}

std::string parseError(std::string_view text) {
    auto result = Json::parse(text);
    return result.ok() ? std::string("(parsed)") : result.error();
}

std::string nested(int depth, std::string_view inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonParse, ErrorsWithLineAndColumn) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1, column 1: unexpected end of input"},
        {"   ", "line 1, column 4: unexpected end of input"},
        {"\xEF\xBB\xBF", "line 1, column 4: unexpected end of input"},
        {" \xEF\xBB\xBF{}", "line 1, column 2: invalid value"},
        {"[1,]", "line 1, column 4: invalid value"},
        {"{\"a\":1,}", "line 1, column 8: expected a string key"},
        {"[1 2]", "line 1, column 4: expected ',' or ']'"},
        {"{\"a\" 1}", "line 1, column 6: expected ':'"},
        {"{\"a\"", "line 1, column 5: expected ':'"},
        {"[1", "line 1, column 3: unterminated array"},
        {"[", "line 1, column 2: unexpected end of input"},
        {"{\"a\":1", "line 1, column 7: unterminated object"},
        {"{\"a\":1 \"b\"", "line 1, column 8: expected ',' or '}'"},
        {"{", "line 1, column 2: expected a string key"},
        {"{1:2}", "line 1, column 2: expected a string key"},
        {"01", "line 1, column 2: unexpected characters after the JSON value"},
        {"1 x", "line 1, column 3: unexpected characters after the JSON value"},
        {"trueX", "line 1, column 5: unexpected characters after the JSON value"},
        {"1.", "line 1, column 3: invalid number"},
        {"1.e5", "line 1, column 3: invalid number"},
        {"1e+", "line 1, column 4: invalid number"},
        {"1e", "line 1, column 3: invalid number"},
        {"-1E-x", "line 1, column 5: invalid number"},
        {"+1", "line 1, column 1: invalid value"},
        {".5", "line 1, column 1: invalid value"},
        {"-", "line 1, column 2: invalid value"},
        {"-a", "line 1, column 2: invalid value"},
        {"NaN", "line 1, column 1: invalid value"},
        {"True", "line 1, column 1: invalid value"},
        {"]", "line 1, column 1: invalid value"},
        {"tru", "line 1, column 1: invalid literal"},
        {"[nul]", "line 1, column 2: invalid literal"},
        {"fals", "line 1, column 1: invalid literal"},
        {"\"abc", "line 1, column 2: unterminated string"},
        {"[\"ab\\", "line 1, column 3: unterminated string"},
        {"\"a\tb\"", "line 1, column 3: control character in string"},
        {"\"a\\qb\"", "line 1, column 5: invalid escape"},
        {"\"\\u12\"", "line 1, column 4: truncated \\u escape"},
        {"\"\\u12", "line 1, column 4: truncated \\u escape"},
        {"\"\\u12G4\"", "line 1, column 7: invalid \\u escape"},
        {"\"\\ud83d\\u12x4\"", "line 1, column 13: invalid \\u escape"},
        {"\"\xC3\x28\"", "line 1, column 5: string is not valid UTF-8"},
        {"{\"\xFF\":1}", "line 1, column 5: string is not valid UTF-8"},
        {"[1,\n2,\n3 4]", "line 3, column 3: expected ',' or ']'"},
        {"[\r\n1,\r\nx]", "line 3, column 1: invalid value"},
        {"[\"\xC3\xA9\",x]", "line 1, column 7: invalid value"},
        {"[\"a\",\n\"\xC3\xA9\" x]", "line 2, column 6: expected ',' or ']'"},
        {"\xC3\xA9", "line 1, column 1: invalid value"},
        {std::string("[1,\0]", 5), "line 1, column 4: invalid value"},
        {std::string("1\0", 2), "line 1, column 2: unexpected characters after the JSON value"},
        {nested(513, "1"), "line 1, column 514: nesting too deep"},
        {nested(514, ""), "line 1, column 514: nesting too deep"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseError(c.text), std::string("Invalid JSON at ") + c.error) << "text: " << c.text;
    }
}

TEST(JsonParse, NestingLimitAllows512LevelsBelowTheTop) {
    EXPECT_EQ(parseOk(nested(512, "1")).size(), 1u);
    EXPECT_TRUE(parseOk(nested(513, "")).isArray());
    std::string objects;
    for (int i = 0; i < 512; ++i) objects += "{\"a\":";
    objects += "1" + std::string(512, '}');
    EXPECT_TRUE(parseOk(objects).isObject());
}

TEST(JsonParse, Literals) {
    EXPECT_EQ(parseOk("true"), Json(true));
    EXPECT_EQ(parseOk("false"), Json(false));
    EXPECT_TRUE(parseOk(" \t\r\nnull \n").isNull());
    EXPECT_EQ(parseOk("\xEF\xBB\xBF[true]"), Json(Json::Array{true}));
}

TEST(JsonParse, Numbers) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"-1", -1.0},
        {"12.5", 12.5},
        {"1e2", 100.0},
        {"1E+2", 100.0},
        {"-2.5e-3", -0.0025},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"9007199254740993", 9007199254740992.0}, // ties to even
        {"9007199254740995", 9007199254740996.0},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"0.000000000000000000000000000001", 1e-30},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {"1e99999999999999999999", kInf},
        {"0e99999", 0.0},
        {"123456789e-30", 1.23456789e-22},
    };
    for (const auto& c : cases) {
        const Json value = parseOk(c.text);
        EXPECT_TRUE(value.isNumber()) << c.text;
        EXPECT_EQ(value.number, c.expected) << c.text;
    }
    EXPECT_TRUE(std::signbit(parseOk("-0").number));
    EXPECT_TRUE(std::signbit(parseOk("-0.0e5").number));
    EXPECT_EQ(parseOk("-0").dump(), "0");
    EXPECT_EQ(parseOk("1e999").dump(), "null");
}

// A number too small to tell from zero reads as a zero of its sign: reading it as an infinity
// would make the writer put null in its place.
TEST(JsonParse, UnderflowReadsAsSignedZero) {
    struct Case {
        const char* text;
        bool negative;
    };
    const Case cases[] = {
        {"1e-400", false},
        {"-1e-400", true},
        {"2e-324", false},
        {"0.00001e-320", false},
        {"-123.456e-99999999999", true},
    };
    for (const auto& c : cases) {
        const Json value = parseOk(c.text);
        EXPECT_EQ(value.number, 0.0) << c.text;
        EXPECT_EQ(std::signbit(value.number), c.negative) << c.text;
        EXPECT_EQ(value.dump(), "0") << c.text;
    }
    // The subnormal range still reads as itself.
    EXPECT_EQ(parseOk("1e-310").number, 1e-310);
    EXPECT_GT(parseOk("3e-324").number, 0.0);
}

TEST(JsonParse, StringsAndEscapes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\u00E9\"", "\xC3\xA9"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"\\uD83D\\uDE00!\"", "\xF0\x9F\x98\x80!"},
        {"\"\\ud83d\"", "\xEF\xBF\xBD"},
        {"\"\\ude00\"", "\xEF\xBF\xBD"},
        {"\"\\ud83dx\"", "\xEF\xBF\xBDx"},
        {"\"\\ud83d\\u0041\"", "\xEF\xBF\xBD" "A"},
        {"\"\\ud83d\\ud83d\\ude00\"", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"\"\\ud83d\\n\"", "\xEF\xBF\xBD\n"},
        {"\"\\u0000\"", std::string("\0", 1)},
        {"\"\\/\"", "/"},
        {"\"\\\"\\\\\\b\\f\\n\\r\\t\"", "\"\\\b\f\n\r\t"},
        {"\"\x7F\"", "\x7F"},
        {"\"\xEF\xBF\xBD\"", "\xEF\xBF\xBD"},
        {"\"\xF4\x8F\xBF\xBF\"", "\xF4\x8F\xBF\xBF"},
        {"\"a\xC3\xA9\\u00e9b\"", "a\xC3\xA9\xC3\xA9" "b"},
        {"\"\"", ""},
    };
    for (const auto& c : cases) {
        const Json value = parseOk(c.text);
        EXPECT_TRUE(value.isString()) << c.text;
        EXPECT_EQ(value.stringRef(), c.expected) << c.text;
    }
}

TEST(JsonParse, ObjectsKeepOrderAndRepeatedKeysTakeTheLastValue) {
    const Json o = parseOk("{\"a\": 1, \"b\": 2, \"a\": 3}");
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o.objectRef()[0].key, "a");
    EXPECT_EQ(o.objectRef()[0].value, Json(3));
    EXPECT_EQ(o.objectRef()[1].key, "b");
    EXPECT_EQ(o.dump(), "{\"a\":3,\"b\":2}");

    // Large objects find repeats through their index; the result must be the same.
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":\"x\",\"k999\":[],\"k500\":{\"k500\":1},\"new\":true,\"k0\":null}";
    const Json big = parseOk(text);
    ASSERT_EQ(big.size(), 1001u);
    EXPECT_EQ(big.objectRef()[3].value, Json("x"));
    EXPECT_EQ(big.objectRef()[999].value, Json::array());
    EXPECT_EQ(big.objectRef()[500].value.dump(), "{\"k500\":1}");
    EXPECT_TRUE(big.objectRef()[0].value.isNull());
    EXPECT_EQ(big.objectRef()[1000].key, "new");
    EXPECT_EQ(big.objectRef()[7].value, Json(7));
}

TEST(JsonParse, HugeObjectWithDistinctKeysParsesQuickly) {
    std::string text = "{";
    for (int i = 0; i < 200000; ++i) text += "\"key" + std::to_string(i) + "\":0,";
    text.back() = '}';
    EXPECT_EQ(parseOk(text).size(), 200000u);
}

TEST(JsonDump, NumberFormat) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1.5e-7, "1.5e-07"},
        {123.456, "123.456"},
        {1e16, "1e+16"},
        {9007199254740992.0, "9007199254740992"},
        {9007199254740991.0, "9007199254740991"},
        {-9007199254740991.0, "-9007199254740991"},
        {1e300, "1e+300"},
        {1e21, "1e+21"},
        {1e15, "1000000000000000"},
        {-0.0, "0"},
        {-3.0, "-3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1.25, "-1.25"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1.5e300, "1.5e+300"},
        {kInf, "null"},
        {-kInf, "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json(c.value).dump(), c.text) << c.value;
}

TEST(JsonDump, StringEscapes) {
    struct Case {
        std::string value;
        std::string text;
    };
    const Case cases[] = {
        {"\x1F", "\"\\u001f\""},
        {"\x01", "\"\\u0001\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\"\\\b\f\n\r\t", "\"\\\"\\\\\\b\\f\\n\\r\\t\""},
        {"a/b", "\"a/b\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
        {"\x7F", "\"\x7F\""},
        {"\xFF\xC3", "\"\xFF\xC3\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Json(c.value).dump(), c.text);
    EXPECT_EQ(Json::object({{"a\nb", 1}}).dump(), "{\"a\\nb\":1}");
}

// Every byte that needs an escape, at every offset of texts long enough to be scanned in words.
TEST(JsonDump, EscapesAtEveryOffsetOfLongTexts) {
    auto reference = [](const std::string& bytes) {
        std::string out = "\"";
        for (unsigned char c : bytes) {
            char buffer[8];
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out.push_back(static_cast<char>(c));
                }
            }
        }
        return out + "\"";
    };
    const char specials[] = {'"', '\\', '\n', '\x01', '\x1F', '\0', '\x7F', '\x80', '\xFF', ' ', '!', '#', '['};
    for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 40u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (char special : specials) {
                std::string text(length, 'a');
                text[at] = special;
                if (at + 3 < length) text[at + 3] = '"';
                const std::string written = Json(text).dump();
                ASSERT_EQ(written, reference(text)) << length << " " << at << " " << int(special);
                auto parsed = Json::parse(written);
                // Raw 0x80 and 0xFF are not UTF-8, so only the valid texts come back.
                if (static_cast<unsigned char>(special) < 0x80) {
                    ASSERT_TRUE(parsed.ok()) << parsed.error();
                    ASSERT_EQ(parsed.value().stringRef(), text);
                } else {
                    ASSERT_FALSE(parsed.ok());
                    ASSERT_NE(parsed.error().find("string is not valid UTF-8"), std::string::npos);
                }
            }
        }
    }
}

// Texts made of escapes write six bytes per byte, far more than the writer reserves ahead.
TEST(JsonDump, GrowsPastItsEstimate) {
    Json list = Json::array();
    std::string expected = "prefix[";
    for (int i = 0; i < 2000; ++i) {
        list.push(Json(std::string(50, '\x01')));
        if (i > 0) expected += ',';
        expected += '"';
        for (int k = 0; k < 50; ++k) expected += "\\u0001";
        expected += '"';
    }
    expected += ']';
    std::string out = "prefix";
    list.dumpTo(out, -1);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(Json::parse(list.dump(2)).value(), list);
}

TEST(JsonDump, IndentedAndCompactForms) {
    Json value = Json::object({{"a", Json(Json::Array{1, 2})}, {"b", Json::emptyObject()}, {"c", "x"}});
    EXPECT_EQ(value.dump(2), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {},\n  \"c\": \"x\"\n}");
    EXPECT_EQ(value.dump(-1), "{\"a\":[1,2],\"b\":{},\"c\":\"x\"}");
    EXPECT_EQ(value.dump(0), "{\n\"a\": [\n1,\n2\n],\n\"b\": {},\n\"c\": \"x\"\n}");
    EXPECT_EQ(Json::array().dump(2), "[]");
    EXPECT_EQ(Json::emptyObject().dump(2), "{}");
    EXPECT_EQ(Json(Json::Array{Json::array()}).dump(2), "[\n  []\n]");

    // dumpTo appends at the depth it is given.
    std::string out = "x";
    Json(Json::Array{1}).dumpTo(out, 2, 1);
    EXPECT_EQ(out, "x[\n    1\n  ]");
}

// Random values whose strings are well-formed UTF-8 must come back equal from either form.
class ValueGenerator {
public:
    explicit ValueGenerator(unsigned seed) : rng_(seed) {}

    Json value(int depth) {
        const int kind = pick(depth > 3 ? 4 : 6);
        switch (kind) {
        case 0: return Json();
        case 1: return Json(pick(2) == 1);
        case 2: return Json(number());
        case 3: return Json(text());
        case 4: {
            Json list = Json::array();
            for (int i = pick(5); i > 0; --i) list.push(value(depth + 1));
            return list;
        }
        default: {
            Json object = Json::emptyObject();
            for (int i = pick(5); i > 0; --i) object.set(text(), value(depth + 1));
            return object;
        }
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    double number() {
        switch (pick(6)) {
        case 0: return pick(2001) - 1000;
        case 1: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng_);
        case 2: {
            std::uint64_t bits = rng_();
            bits = (bits << 32) ^ rng_();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return std::isfinite(d) ? d : 1.0;
        }
        case 3: return std::ldexp(1.0, pick(2098) - 1074);
        case 4: return static_cast<double>(static_cast<std::int64_t>(rng_()) << 21);
        default: return pick(2) ? -0.0 : 9007199254740992.0 + 2.0 * pick(100);
        }
    }

    std::string text() {
        static const char32_t alphabet[] = {U'a', U'Z', U'"', U'\\', U'/', U'\n', U'\t', 0x01, 0x1F, 0x00, 0x7F,
                                            0xE9,  0x20AC, 0xFFFD, 0x1F600, 0x10FFFF, U' '};
        std::string out;
        for (int i = pick(8); i > 0; --i) nolvar::core::appendUtf8(out, alphabet[pick(std::size(alphabet))]);
        return out;
    }

    std::mt19937 rng_;
};

TEST(JsonRoundTrip, ParseOfDumpGivesTheSameValue) {
    ValueGenerator generator(20261212);
    for (int i = 0; i < 3000; ++i) {
        const Json value = generator.value(0);
        for (int indent : {-1, 2, 0}) {
            const std::string text = value.dump(indent);
            auto parsed = Json::parse(text);
            ASSERT_TRUE(parsed.ok()) << parsed.error() << "\n" << text;
            ASSERT_EQ(parsed.value(), value) << text;
            // Numbers must come back bit for bit, the sign of zero aside.
            ASSERT_EQ(parsed.value().dump(indent), text);
        }
    }
}

} // namespace

namespace {

// Damaged texts must fail cleanly or parse into a value that survives its own round trip.
TEST(JsonParse, DamagedTextsFailCleanly) {
    const std::string seed =
        "\xEF\xBB\xBF{\"body\": [{\"id\": \"b1\", \"runs\": [{\"text\": \"a\\u00e9\\ud83d\\ude00\\n\", "
        "\"size\": -12.5e-3}, true, null, false]}, [], {}, 0, -0, 1e999, \"\xC3\xB1\"], \"k\": 123456789012345678901}";
    ASSERT_TRUE(Json::parse(seed).ok());
    std::mt19937 rng(7);
    const char pieces[] = {'"', '\\', '[', ']', '{', '}', ',', ':', 'u', 'e', '-', '.', '0', '9', ' ', '\n',
                           '\x00', '\x1F', '\x80', '\xC3', '\xED', '\xF4', '\xFF', 't', 'n'};
    for (int i = 0; i < 10000; ++i) {
        std::string text = seed;
        for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0; --edits) {
            const std::size_t at = rng() % (text.size() + 1);
            switch (rng() % 3) {
            case 0: text.insert(at, 1, pieces[rng() % sizeof pieces]); break;
            case 1:
                if (at < text.size()) text.erase(at, 1 + rng() % 8);
                break;
            default:
                if (at < text.size()) text[at] = pieces[rng() % sizeof pieces];
                break;
            }
        }
        auto parsed = Json::parse(text);
        if (!parsed.ok()) {
            ASSERT_EQ(parsed.error().rfind("Invalid JSON at line ", 0), 0u) << parsed.error();
            continue;
        }
        const std::string written = parsed.value().dump(-1);
        auto again = Json::parse(written);
        ASSERT_TRUE(again.ok()) << again.error() << "\n" << written;
        ASSERT_EQ(again.value().dump(-1), written);
    }
}

} // namespace
