#include "cli/OutputTarget.h"

#include "cli/Messages.h"
#include "cli/Reports.h"
#include "io/FormatTable.h"

namespace nolvar::cli {

core::Result<OutputTarget> resolveOutputTarget(std::string_view typedPath,
                                               const std::optional<std::string>& format)
{
    const OutputFormat pathFormat = outputFormatFromPath(typedPath);
    const bool hasExtension = !pathExtension(typedPath).empty();
    std::string finalPath(typedPath);
    OutputFormat chosen = pathFormat;

    if (format) {
        chosen = parseFormatName(*format);
        if (chosen == OutputFormat::Unknown)
            return core::fail(messages::unknownFormat(validUtf8(*format)));
        if (!hasExtension) finalPath += outputFormatExtension(chosen);
        else if (pathFormat != chosen)
            return core::fail(messages::extensionDoesNotMatchFormat(validUtf8(typedPath), validUtf8(*format)));
    } else if (pathFormat == OutputFormat::Unknown) {
        return core::fail(messages::formatNotTellable(validUtf8(typedPath)));
    }

    OutputTarget target;
    target.format = chosen;
    target.utf8Path = validUtf8(finalPath);
    // The file is created under the exact bytes typed (plus any extension added).
    target.path = std::filesystem::path(std::move(finalPath));
    return target;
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
