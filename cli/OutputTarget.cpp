#include "cli/OutputTarget.h"

#include "io/FormatTable.h"

#include "cli/Reports.h"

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
            return core::fail("--format must be one of nolvar, json, docx, txt, html, pdf, png (got '" +
                              validUtf8(*format) + "')");
        if (!hasExtension) finalPath += outputFormatExtension(chosen);
        else if (pathFormat != chosen)
            return core::fail("the extension of '" + validUtf8(typedPath) + "' does not match --format " +
                              validUtf8(*format));
    } else if (pathFormat == OutputFormat::Unknown) {
        return core::fail("cannot tell the format of '" + validUtf8(typedPath) +
                          "' from its extension; use --format");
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
        return "cannot read " + std::string(outputFormatName(format)) + " files: '" + validUtf8(typedPath) + "'";
    return {};
}

} // namespace nolvar::cli
