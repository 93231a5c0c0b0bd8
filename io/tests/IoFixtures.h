// Small helpers shared by the opening and saving tests: tiny images, byte conversions and a
// way to look at files with command-line tools.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::io::testing {

using ByteList = std::vector<std::uint8_t>;

inline ByteList toBytes(std::string_view text) { return ByteList(text.begin(), text.end()); }
inline std::string toText(const ByteList& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline std::span<const std::uint8_t> viewOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A GIF header of the given pixel size; `tail` varies the bytes without changing the size, so
// two pictures of the same byte count can differ.
inline ByteList makeGif(int width, int height, std::string_view tail = "xyz") {
    ByteList gif = toBytes("GIF89a");
    gif.push_back(static_cast<std::uint8_t>(width & 0xFF));
    gif.push_back(static_cast<std::uint8_t>(width >> 8));
    gif.push_back(static_cast<std::uint8_t>(height & 0xFF));
    gif.push_back(static_cast<std::uint8_t>(height >> 8));
    gif.push_back(0); // no global colour table
    gif.push_back(0);
    gif.push_back(0);
    gif.insert(gif.end(), tail.begin(), tail.end());
    return gif;
}

// Runs a shell command and returns what it printed on standard output.
inline std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return "popen failed";
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
    return out;
}

} // namespace nolvar::io::testing
