// The properties of tables, rows and cells, table looks, cell margins and border presets.
#include "docx/DocxImporter.h"
#include "docx/Messages.h"
#include "docx/Tables.h"

#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace nolvar::docx {

using core::Json;

namespace {

bool isVisibleSide(const Json* side) {
    if (!side || !side->isObject()) return false;
    const std::string style = (*side)["style"].asString();
    return style != "none" && style != "nil";
}

// A twips value of a w:w attribute when its w:type is dxa (or absent).
std::optional<std::int32_t> dxaWidth(const io::XmlNode& node) {
    const std::string_view* type = node.wordAttr("type");
    if (type && *type != "dxa") return std::nullopt;
    return io::parseInt32(node.wordAttr("w"));
}

// Borders of a w:tblBorders or w:tcBorders, with start and end read as left and right.
Json readSides(DocxImporter& importer, const io::XmlNode& parent, bool inside) {
    std::vector<std::string_view> sides = {"top", "left", "start", "bottom", "right", "end"};
    if (inside) {
        sides.push_back("insideH");
        sides.push_back("insideV");
    }
    return withPhysicalSides(importer.readBorder(parent, sides));
}

void applyBorders(const TableBorderSpec& spec, Json& props) {
    props.set("borders", spec.borders);
    if (spec.borderColor && !spec.borderColor->empty()) props.set("borderColor", *spec.borderColor);
}

} // namespace

Json readTableLook(const io::XmlNode& look) {
    std::optional<unsigned> mask;
    if (const std::string_view* value = look.wordAttr("val");
        value && !value->empty() && value->size() <= 4 &&
        std::all_of(value->begin(), value->end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        mask = static_cast<unsigned>(std::stoul(std::string(*value), nullptr, 16));

    struct Flag {
        std::string_view attribute;
        unsigned bit;
        const char* key;
        bool inverted;
    };
    static constexpr std::array<Flag, 6> flags{{{"firstRow", 0x0020, "firstRow", false},
                                                {"lastRow", 0x0040, "lastRow", false},
                                                {"firstColumn", 0x0080, "firstColumn", false},
                                                {"lastColumn", 0x0100, "lastColumn", false},
                                                {"noHBand", 0x0200, "bandedRows", true},
                                                {"noVBand", 0x0400, "bandedColumns", true}}};
    Json out = Json::emptyObject();
    for (const Flag& flag : flags) {
        bool on = mask && (*mask & flag.bit) != 0;
        if (const std::string_view* value = look.wordAttr(flag.attribute)) {
            if (*value == "1" || *value == "true" || *value == "on") on = true;
            else if (*value == "0" || *value == "false" || *value == "off") on = false;
        }
        out.set(flag.key, flag.inverted ? !on : on);
    }
    return out;
}

Json readCellMargins(const io::XmlNode& margins) {
    Json out = Json::object({{"top", 0}, {"left", 108}, {"bottom", 0}, {"right", 108}});
    for (const io::XmlNode* side : margins.elements()) {
        if (side->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = side->localName();
        const char* key = local == "top"                      ? "top"
                          : local == "bottom"                 ? "bottom"
                          : local == "left" || local == "start" ? "left"
                          : local == "right" || local == "end"  ? "right"
                                                              : nullptr;
        if (!key) continue;
        if (const std::optional<std::int32_t> value = dxaWidth(*side)) out.set(key, std::max(*value, 0));
    }
    return out;
}

TableBorderSpec tableBordersJson(const Json& borders) {
    static constexpr std::array<std::string_view, 6> sides = {"top", "left", "bottom", "right", "insideH", "insideV"};
    bool any = false;
    for (std::string_view side : sides) any = any || isVisibleSide(borders.find(side));
    if (!any) return {};
    TableBorderSpec spec;
    const bool vertical =
        isVisibleSide(borders.find("insideV")) || isVisibleSide(borders.find("left")) || isVisibleSide(borders.find("right"));
    spec.borders = vertical ? "grid" : "horizontal";
    if (!borders.isObject()) return spec;
    for (const auto& member : borders.objectRef()) {
        if (!isVisibleSide(&member.value)) continue;
        const Json& color = member.value["color"];
        if (color.isString() && color.stringRef() != "auto") {
            spec.borderColor = color.stringRef();
            break;
        }
    }
    return spec;
}

Json placeholderCellJson() {
    return Json::object({{"blocks", Json::array()}, {"vAlign", "top"}, {"shading", Json()}, {"merged", true}});
}

Json withPhysicalSides(Json borders) {
    if (!borders.isObject()) return borders;
    Json out = Json::emptyObject();
    out.objectMut().reserve(borders.objectRef().size());
    for (auto& member : borders.objectMut()) {
        const std::string_view key = member.key;
        out.set(key == "start" ? std::string_view("left") : key == "end" ? std::string_view("right") : key,
                std::move(member.value));
    }
    return out;
}

TableBorderSpec DocxImporter::readTableStyleBorders(const io::XmlNode& style) {
    for (const io::XmlNode* tblPr : style.elements()) {
        if (!isWordElement(*tblPr, "tblPr")) continue;
        if (const io::XmlNode* borders = tblPr->child(io::kWordMainNamespace, "tblBorders"))
            return tableBordersJson(readSides(*this, *borders, true));
    }
    return {};
}

void readTableProperties(DocxImporter& importer, const io::XmlNode& tblPr, Json& props, TableFacts& facts) {
    for (const io::XmlNode* child : tblPr.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = child->localName();
        if (local == "tblStyle") {
            facts.styleId = valueOrEmpty(child->wordAttr("val"));
        } else if (local == "jc") {
            const std::optional<std::string> align = alignmentFromWord(valueOrEmpty(child->wordAttr("val")));
            props.set("align", align && (*align == "center" || *align == "right") ? *align : std::string("left"));
        } else if (local == "tblBorders") {
            applyBorders(tableBordersJson(readSides(importer, *child, true)), props);
            facts.bordersSeen = true;
        } else if (local == "tblLayout") {
            props.set("fixedLayout", valueOrEmpty(child->wordAttr("type")) == "fixed");
        } else if (local == "tblW") {
            facts.autoWidth = valueOrEmpty(child->wordAttr("type")) == "auto";
        } else if (local == "tblCellMar") {
            facts.cellMargins = readCellMargins(*child);
        } else if (local == "shd") {
            if (std::optional<std::string> fill = shadingOf(*child)) facts.shading = std::move(*fill);
        } else if (local == "tblpPr") {
            importer.addWarning(messages::kFloatingTables);
        } else if (local == "tblLook") {
            props.set("look", readTableLook(*child));
        }
    }
}

void applyDefaultTableBorders(DocxImporter& importer, const TableFacts& facts, Json& props) {
    if (facts.bordersSeen) return;
    // Without borders of its own a table takes its style's; a style the styles part does not
    // define still draws a grid, as Word does.
    if (facts.styleId) {
        const auto found = importer.tableStyleBorders.find(*facts.styleId);
        if (found != importer.tableStyleBorders.end()) {
            applyBorders(found->second, props);
            return;
        }
    }
    const bool grid = facts.styleId && !facts.styleId->empty() && *facts.styleId != "TableNormal";
    props.set("borders", grid ? "grid" : "none");
}

void readRowProperties(const io::XmlNode& trPr, bool firstRow, Json& row, Json& tableProps) {
    for (const io::XmlNode* child : trPr.elements()) {
        if (isWordElement(*child, "tblHeader")) {
            if (!wordOnOff(attrView(child->wordAttr("val")))) continue;
            if (firstRow) tableProps.set("repeatHeader", true);
            else row.set("header", true);
        } else if (isWordElement(*child, "trHeight")) {
            const std::optional<std::int32_t> height = io::parseInt32(child->wordAttr("val"));
            if (height && *height >= 1) row.set("height", *height);
        }
    }
}

void readCellProperties(DocxImporter& importer, const io::XmlNode& tcPr, Json& cell, CellFacts& facts,
                        TableFacts& table) {
    for (const io::XmlNode* child : tcPr.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = child->localName();
        if (local == "tcW") {
            const std::string type(child->wordAttr("type") ? *child->wordAttr("type") : "dxa");
            const std::optional<std::int32_t> width = io::parseInt32(child->wordAttr("w"));
            if (width && type == "dxa") facts.width = std::max(*width, 1);
            facts.autoWidth = type == "auto";
        } else if (local == "gridSpan") {
            const std::optional<std::int32_t> span = io::parseInt32(child->wordAttr("val"));
            facts.span = span ? std::max(*span, 1) : 1;
        } else if (local == "vMerge") {
            cell.set("vMerge", valueOrEmpty(child->wordAttr("val")) == "restart" ? "restart" : "continue");
        } else if (local == "shd") {
            if (std::optional<std::string> fill = shadingOf(*child)) cell.set("shading", std::move(*fill));
        } else if (local == "vAlign") {
            const std::string value = valueOrEmpty(child->wordAttr("val"));
            cell.set("vAlign", value == "center" || value == "both" ? "center" : value == "bottom" ? "bottom" : "top");
        } else if (local == "tcMar") {
            if (!table.cellMargins) table.cellMargins = readCellMargins(*child);
        } else if (local == "tcBorders") {
            Json borders = readSides(importer, *child, false);
            for (auto& member : borders.objectMut())
                if (!isVisibleSide(&member.value)) member.value = Json();
            if (!borders.objectRef().empty()) cell.set("borders", std::move(borders));
        }
    }
}

} // namespace nolvar::docx
