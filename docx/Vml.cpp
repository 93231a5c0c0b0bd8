// Legacy VML graphics (w:pict, w:object): their pictures as picture runs, sized and placed from
// the shape's style, and text boxes of either kind as paragraphs queued behind their anchor.
#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/ShapeValues.h"
#include "io/TextHelpers.h"

#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

constexpr std::string_view kVmlNamespace = "urn:schemas-microsoft-com:vml";
constexpr std::string_view kVmlWordNamespace = "urn:schemas-microsoft-com:office:word";

// A point is 20 twips and a twip 635 EMU, so a size of 72 points gives 914400 EMU. Offsets use the
// twips version below, where 72 points give 1440.
std::int64_t pointsToEmu(double points) { return roundToEven(points * 20 * 635); }
std::int64_t pointsToTwips(double points) { return roundToEven(points * 20); }

} // namespace

// Adds a run to `items` for each picture it can read, then hands the text boxes to readTextBox.
// The warning about a dropped graphic is added only when neither step gives a result.
void DocxImporter::readVml(const io::XmlNode& node, RunList& items) {
    bool imported = false;
    // Pictures inside a text box belong to that box's paragraphs and are left to readTextBox.
    for (const io::XmlNode* imageData : findOutsideTextBoxes(node, kVmlNamespace, "imagedata")) {
        const std::string rid = valueOrEmpty(imageData->attr(kRelationshipsNamespace, "id"));
        if (rid.empty()) continue;
        std::string wrap = "inline", align = "left", alignV, relH, relV;
        std::int64_t cx = 0, cy = 0, dx = 0, dy = 0;
        if (const io::XmlNode* shape = imageData->parent; shape && !shape->isText) {
            const VmlStyle style = parseVmlStyle(shape->attrValue("style"));
            if (const auto width = parseVmlLength(vmlStyleValue(style, "width"))) cx = pointsToEmu(*width);
            if (const auto height = parseVmlLength(vmlStyleValue(style, "height"))) cy = pointsToEmu(*height);
            // Without an absolute position the picture stays inline, whatever its wrap element
            // says.
            if (vmlStyleValue(style, "position") == "absolute") {
                std::string wrapType;
                for (const io::XmlNode* child : shape->elements())
                    if (isElement(*child, kVmlWordNamespace, "wrap")) wrapType = child->attrValue("type");
                // A recognised wrap type wins, with tight and through reduced to square. Otherwise
                // the z-index decides: -1 gives "behind", 5 gives "front".
                if (wrapType == "square" || wrapType == "tight" || wrapType == "through") wrap = "square";
                else if (wrapType == "topAndBottom") wrap = "topAndBottom";
                else wrap = io::parseInt64Text(vmlStyleValue(style, "z-index")) < 0 ? "behind" : "front";

                const std::string horizontal = vmlStyleValue(style, "mso-position-horizontal");
                align = horizontal == "right" || horizontal == "outside" ? "right" : horizontal == "center" ? "center" : "left";
                relH = relativeFromValue(vmlStyleValue(style, "mso-position-horizontal-relative"));
                // A named position such as "center" sets the alignment alone; the margin is an
                // offset only when the position is absent or "absolute". A margin-left of 36pt
                // then gives dx = 720. The vertical side below follows the same rule.
                if (horizontal.empty() || horizontal == "absolute")
                    if (const auto left = parseVmlLength(vmlStyleValue(style, "margin-left"))) dx = pointsToTwips(*left);

                const std::string vertical = vmlStyleValue(style, "mso-position-vertical");
                alignV = vertical == "bottom" || vertical == "outside" ? "bottom" : vertical == "center" ? "center" : "top";
                relV = relativeFromValue(vmlStyleValue(style, "mso-position-vertical-relative"));
                if (vertical.empty() || vertical == "absolute")
                    if (const auto top = parseVmlLength(vmlStyleValue(style, "margin-top"))) dy = pointsToTwips(*top);
            }
        }
        std::optional<Json> run = pictureRun(rid, cx, cy, "", wrap, align);
        if (!run) continue;
        // Only pictures behind or in front of the text get offsets and reference frames; the other
        // kinds keep just the horizontal alignment passed to pictureRun.
        if (wrap == "behind" || wrap == "front") setFloatingPosition(*run, relH, relV, alignV, dx, dy);
        items.push(std::move(*run));
        imported = true;
    }
    for (const io::XmlNode* textBox : findOutsideTextBoxes(node, kVmlNamespace, "textbox"))
        if (readTextBox(*textBox)) imported = true;
    if (!imported) addWarning(messages::kVmlDropped);
}

// Returns whether any paragraph was queued, which readVml counts as an import. An empty box gives
// false and adds no warning here.
bool DocxImporter::readTextBox(const io::XmlNode& textBox) {
    bool queued = false;
    // Only the box's own content: boxes nested in it are read from their own anchors inside it.
    for (const io::XmlNode* content : findOutsideTextBoxes(textBox, io::kWordMainNamespace, "txbxContent")) {
        // The anchor may sit in the middle of a field. Its state is set aside so that the box's
        // paragraphs start outside that field and can't change it, then put back for the rest of
        // the anchor's paragraph.
        std::optional<FieldState> savedField = std::exchange(fieldState, std::nullopt);
        std::vector<Json> paragraphs;
        readTextBoxParagraphs(*content, paragraphs);
        fieldState = std::move(savedField);
        if (paragraphs.empty()) continue;
        queued = true;
        for (Json& paragraph : paragraphs) textBoxParagraphs.push_back(std::move(paragraph));
    }
    if (queued) addWarning(messages::kTextBoxesAfterAnchor);
    return queued;
}

// Appends paragraphs in document order and builds no tables: a table in the box gives the
// paragraphs of its cells one after another. Content controls are unwrapped by recursion, so
// nested ones are read too. Other elements are passed over.
void DocxImporter::readTextBoxParagraphs(const io::XmlNode& container, std::vector<Json>& paragraphs) {
    for (const io::XmlNode* child : container.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        if (child->localName() == "p") {
            paragraphs.push_back(readParagraph(*child).block);
        } else if (child->localName() == "tbl") {
            for (const io::XmlNode* p : findOutsideTextBoxes(*child, io::kWordMainNamespace, "p"))
                paragraphs.push_back(readParagraph(*p).block);
        } else if (child->localName() == "sdt") {
            for (const io::XmlNode* content : child->elements())
                if (isWordElement(*content, "sdtContent")) readTextBoxParagraphs(*content, paragraphs);
        }
    }
}

} // namespace nolvar::docx
