#include "cli/OutputTarget.h"

#include "cli/Messages.h"
#include "cli/Reports.h"
#include "io/FormatTable.h"
#include "io/Messages.h"

#include <sys/stat.h>

namespace nolvar::cli {
namespace {

// A path that can only name a folder: it ends in a separator, or its name is "." or "..".
// Adding an extension to one would make a hidden file inside that folder or beside it.
bool namesOnlyAFolder(std::string_view typedPath)
{
    if (typedPath.empty()) return false;
    if (typedPath.back() == '/' || typedPath.back() == '\\') return true;
    const std::string_view name = pathFileName(typedPath);
    return name == "." || name == "..";
}

// Said as the writers say it when they meet a folder, or a node that is no file, at the target.
std::string isAFolder(const std::string& shown) { return shown + ": " + io::messages::isAFolder(shown); }
std::string notARegularFile(const std::string& shown) { return shown + ": " + io::messages::notARegularFile(shown); }

// A path that can only name a folder, refused as the folder it names or as missing.
std::string namesAFolder(std::string_view typedPath)
{
    const std::string shown = validUtf8(typedPath);
    struct stat info {};
    if (::stat(std::string(typedPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return isAFolder(shown);
    return shown + ": " + io::messages::folderNotFound(shown);
}

bool rewritesWhole(OutputFormat format)
{
    const io::FormatRow* row = io::formatRowAt(static_cast<int>(format));
    return row && row->rewritesWhole;
}

} // namespace

core::Result<OutputTarget> resolveOutputTarget(std::string_view typedPath,
                                               const std::optional<std::string>& format,
                                               std::string_view inputPath)
{
    std::optional<OutputFormat> chosen;
    if (format) {
        chosen = parseFormatName(*format);
        if (*chosen == OutputFormat::Unknown) return core::fail(messages::unknownFormat(validUtf8(*format)));
    }
    if (namesOnlyAFolder(typedPath)) return core::fail(namesAFolder(typedPath));

    const std::string extension = pathExtension(typedPath);
    const OutputFormat pathFormat = outputFormatOfExtension(extension);
    std::string finalPath(typedPath);
    if (chosen) {
        if (extension.empty()) finalPath += outputFormatExtension(*chosen);
        else if (pathFormat != *chosen)
            return core::fail(messages::extensionDoesNotMatchFormat(validUtf8(typedPath), validUtf8(*format)));
    } else if (pathFormat == OutputFormat::Unknown) {
        return core::fail(messages::formatNotTellable(validUtf8(typedPath)));
    }

    OutputTarget target;
    target.format = chosen.value_or(pathFormat);
    target.utf8Path = validUtf8(finalPath);
    // The file is created under the exact bytes typed (plus any extension added).
    target.path = std::filesystem::path(std::move(finalPath));

    // Both followed through links: a link to a folder is a folder, a link to the input the input.
    struct stat output {};
    const bool exists = ::stat(target.path.c_str(), &output) == 0;
    if (exists && S_ISDIR(output.st_mode)) return core::fail(isAFolder(target.utf8Path));
    // A FIFO, socket or device would be replaced by a file, the node lost; its status is all
    // that is asked (opening a FIFO to write would wait for a reader).
    if (exists && !S_ISREG(output.st_mode)) return core::fail(notARegularFile(target.utf8Path));
    struct stat input {};
    target.isInput = exists && !inputPath.empty() && ::stat(std::string(inputPath).c_str(), &input) == 0 &&
                     input.st_dev == output.st_dev && input.st_ino == output.st_ino;
    // Whatever the input turns out to hold, only a format that rewrites it whole may replace it.
    if (target.isInput && !rewritesWhole(target.format))
        return core::fail(messages::outputIsTheInput(target.utf8Path));
    return target;
}

std::string checkWritingOverInput(const OutputTarget& target, io::FileFormat source)
{
    if (!target.isInput) return {};
    if (static_cast<int>(source) == static_cast<int>(target.format) && rewritesWhole(target.format)) return {};
    return messages::outputIsTheInput(target.utf8Path);
}

std::string checkReadable(std::string_view typedPath)
{
    const OutputFormat format = outputFormatFromPath(typedPath);
    const io::FormatRow* row = io::formatRowAt(static_cast<int>(format));
    if (row && !row->readable)
        return messages::cannotReadFormat(outputFormatName(format), validUtf8(typedPath));
    return {};
}

} // namespace nolvar::cli
