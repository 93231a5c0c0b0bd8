#include "render/PdfOperands.h"
#include "render/PdfResources.h"

namespace nolvar::render {

PathForm* PdfResources::pathForm(const PathShape& shape)
{
    if (const auto found = pathForms_.find(shape.key); found != pathForms_.end()) {
        PathForm& form = found->second;
        if (form.name.empty() && namedForms_.size() < kMaxPathForms) {
            namedForms_.push_back(&form);
            form.name = "Fm" + std::to_string(namedForms_.size());
        }
        return &form;
    }
    if (pathForms_.size() >= kMaxPathShapes || pathShapeBytes_ + shape.key.size() > kMaxPathShapeBytes) return nullptr;
    pathShapeBytes_ += shape.key.size();
    const auto added = pathForms_.emplace(shape.key, PathForm{}).first;
    added->second.key = &added->first;
    return &added->second;
}

void PdfResources::writeForms()
{
    forms_.clear();
    for (const PathForm* form : namedForms_) {
        if (form->placements <= 0) continue;
        const std::string& key = *form->key;
        const ShapeBounds bounds = shapeBounds(key);
        std::string dictionary = "/Type /XObject /Subtype /Form /BBox [";
        appendPdfTenThousandths(dictionary, bounds.left - 10000);
        dictionary += ' ';
        appendPdfTenThousandths(dictionary, bounds.top - 10000);
        dictionary += ' ';
        appendPdfTenThousandths(dictionary, bounds.right + 10000);
        dictionary += ' ';
        appendPdfTenThousandths(dictionary, bounds.bottom + 10000);
        dictionary += ']';
        std::string data;
        appendShapePath(data, key, 0, 0);
        data += shapeIsNonZero(key) ? "f\n" : "f*\n";
        forms_.push_back({form->name, writer_->addStream(dictionary, data, "")});
    }
}

const std::vector<OutlineEdge>& PdfResources::pathFormOutline(PathForm& form)
{
    if (!form.outlineMade) {
        form.outline = convexOutline(*form.key);
        form.outlineMade = true;
    }
    return form.outline;
}

} // namespace nolvar::render
