#include "render/PictureBoxes.h"

#include <algorithm>

namespace nolvar::render {

namespace {

void widen(PictureBoxes& boxes, const model::Document& document, const std::string& mediaId, double width,
           double height, bool unbounded)
{
    const auto item = document.media.find(mediaId);
    if (item == document.media.end() || !item->second.bytes) return;
    PictureBox& box = boxes[item->second.bytes.get()];
    box.width = std::max(box.width, width);
    box.height = std::max(box.height, height);
    box.unbounded = box.unbounded || unbounded;
}

void addArea(PictureBoxes& boxes, const model::Document& document, const std::vector<layout::PageBlock>& blocks)
{
    for (const layout::PageBlock& block : blocks)
        for (const layout::LayoutLine& line : block.lines) {
            for (const layout::AnchoredObject& object : line.objects)
                widen(boxes, document, object.mediaId, object.width, object.height, false);
            for (const layout::LineFragment& fragment : line.fragments)
                if (fragment.kind == layout::FragmentKind::Image)
                    widen(boxes, document, fragment.mediaId, fragment.width, fragment.height, false);
        }
}

} // namespace

void addPictureBoxes(PictureBoxes& boxes, const model::Document& document, const layout::Page& page)
{
    addArea(boxes, document, page.body);
    for (const auto* area : {&page.header, &page.footer, &page.footnotes, &page.endnotes})
        if (*area) addArea(boxes, document, (*area)->blocks);
    const core::Json& mark = document.watermark;
    if (mark.isObject() && mark["rid"].isString()) widen(boxes, document, mark["rid"].stringRef(), 0, 0, true);
}

std::optional<media::BoxPixels> pictureBoxPixels(const PictureBoxes& boxes, const model::Document& document,
                                                 const std::string& mediaId, double pixelScale)
{
    const auto item = document.media.find(mediaId);
    if (item == document.media.end() || !item->second.bytes) return std::nullopt;
    const auto box = boxes.find(item->second.bytes.get());
    if (box == boxes.end() || box->second.unbounded) return std::nullopt;
    return media::BoxPixels{box->second.width * pixelScale, box->second.height * pixelScale};
}

} // namespace nolvar::render
