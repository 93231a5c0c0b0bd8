#include "render/PictureWarnings.h"

#include "io/MediaSniff.h"
#include "media/BlankMetafile.h"
#include "render/Messages.h"

#include <span>

namespace nolvar::render {

std::vector<std::string> pictureWarnings(const model::Document& document, const PictureBoxes& shown,
                                         double pixelScale)
{
    std::size_t blank = 0;
    for (const auto& [name, item] : document.media) {
        if (!item.bytes || (item.mime != "image/x-wmf" && item.mime != "image/x-emf")) continue;
        if (!shown.contains(item.bytes.get())) continue;
        const std::vector<std::uint8_t>& bytes = *item.bytes;
        if (const auto scan = io::scanMetafile(std::span<const std::uint8_t>(bytes.data(), bytes.size())))
            if (scan->hasEmfPlus && scan->drawingRecords == 0) continue;
        if (media::metafileDrawsNothing(bytes, pictureBoxPixels(shown, document, name, pixelScale))) ++blank;
    }
    if (blank == 0) return {};
    return {messages::blankMetafiles(blank)};
}

} // namespace nolvar::render
