#include "docx/FlattenedTables.h"

#include "docx/DocxImporter.h"

#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

// "#RRGGBB", or empty when the cell has no fill of its own.
std::string cellFill(const io::XmlNode& tc) {
    const io::XmlNode* tcPr = tc.child(io::kWordMainNamespace, "tcPr");
    const io::XmlNode* shd = tcPr ? tcPr->child(io::kWordMainNamespace, "shd") : nullptr;
    const std::optional<std::string> fill = shd ? shadingOf(*shd) : std::nullopt;
    return fill.value_or(std::string());
}

} // namespace

std::vector<CellParagraph> flattenedTableParagraphs(const io::XmlNode& table) {
    std::vector<CellParagraph> found;
    struct Frame {
        const io::XmlNode* node;
        std::size_t next;
        std::string fill; // empty: no cell fill around it
    };
    // An explicit stack: the XML reader allows elements 512 levels deep.
    std::vector<Frame> stack{{&table, 0, {}}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.node->children.size()) {
            stack.pop_back();
            continue;
        }
        const io::XmlNode& child = top.node->children[top.next++];
        if (child.isText) continue;
        std::string fill = top.fill;
        if (isWordElement(child, "p"))
            found.push_back({&child, fill.empty() ? std::nullopt : std::optional<std::string>(fill)});
        if (isWordElement(child, "txbxContent")) continue;
        if (isWordElement(child, "tc"))
            if (std::string own = cellFill(child); !own.empty()) fill = std::move(own);
        stack.push_back({&child, 0, std::move(fill)});
    }
    return found;
}

void keepCellFill(Json& block, const std::string& fill) {
    Json* para = block.find("para");
    if (!para) {
        block.set("para", Json::object({{"shading", fill}}));
        return;
    }
    if (para->isObject() && !para->find("shading")) para->set("shading", fill);
}

} // namespace nolvar::docx
