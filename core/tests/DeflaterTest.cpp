// One deflate stream kept across inputs must give, for every input, the bytes a fresh stream
// gives: PDF streams and ZIP entries are compared byte for byte with what they were.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "core/Deflater.h"

namespace nolvar::core {
namespace {

// What a fresh zlib stream with the same settings gives in one pass.
std::string freshDeflate(std::string_view data, int level, bool raw) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<std::string> inputs() {
    std::mt19937 rng(7);
    std::string noise(300000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    std::string words;
    while (words.size() < 700000) words += "palabra " + std::to_string(rng() % 5000) + " ";
    return {"", "a", std::string(33, 'x'), "BT /F1 12 Tf (Hola) Tj ET\n", noise, words, words.substr(0, 70000)};
}

TEST(Deflater, KeptStreamGivesTheBytesOfAFreshOne) {
    const std::vector<std::string> data = inputs();
    for (const bool raw : {false, true}) {
        Deflater deflater(raw ? Deflater::Format::Raw : Deflater::Format::Zlib);
        // Levels change between inputs as a PDF's images and page streams do.
        for (const int level : {9, 9, 6, 1, 9}) {
            for (const std::string& input : data) {
                SCOPED_TRACE(testing::Message() << "raw " << raw << " level " << level << " size " << input.size());
                const std::string expected = freshDeflate(input, level, raw);
                EXPECT_TRUE(deflater.compress(input, level) == expected);
                // Fed in pieces of any size, the bytes are the same.
                for (const std::size_t piece : {std::size_t{1000}, std::size_t{4096}, std::size_t{65537}}) {
                    std::string out = "kept";
                    deflater.begin(level);
                    for (std::size_t at = 0; at < input.size(); at += piece)
                        deflater.feed(std::string_view(input).substr(at, piece), out);
                    deflater.finish(out);
                    EXPECT_TRUE(out == "kept" + expected) << "pieces of " << piece;
                }
            }
        }
    }
}

} // namespace
} // namespace nolvar::core
