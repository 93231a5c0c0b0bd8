// Marking a folder append-only (chattr +a) for the length of a test: files may then be made in
// it, but not renamed or removed. Only root may set the mark, and only where the file system
// keeps it: a test asks `marked()` and skips otherwise.
#pragma once

#include <filesystem>

namespace nolvar::test {

class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(std::filesystem::path folder);
    // Takes the mark off, so that the scratch folder around it can be removed.
    ~AppendOnlyFolder();
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;

    bool marked() const { return marked_; }

private:
    std::filesystem::path folder_;
    bool marked_ = false;
};

// Sets or clears the append-only mark of `folder`; false when the system refuses.
bool setAppendOnly(const std::filesystem::path& folder, bool on);

} // namespace nolvar::test
