// A fresh folder under the system's temporary folder, removed with everything in it when the
// test ends.
#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace nolvar::io::testing {

// Owns one folder on disk for as long as the object lives, so tests can leave files behind without
// tidying up.
class TempFolder {
public:
    TempFolder() {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders of one process apart.
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                ("nolvar-io-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Process ids are reused, so a run that was killed may have left a folder of this name;
        // clearing it guarantees an empty start.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Names of the entries directly inside the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so sorting makes comparisons repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace nolvar::io::testing
