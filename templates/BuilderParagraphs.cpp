// The builder's state and its paragraph, list, header and footer helpers.
#include "core/Unicode.h"
#include "templates/TemplateBuilder.h"

namespace nolvar::templates {
namespace {

// Writes paragraph blocks into the builder's single block list and holds the builder's ids, dates
// and page section. The list, header, footer, heading and signature helpers only prepare a
// ParagraphSpec and all end in addParagraph, which draws the id, stamps the current section and
// pushes the block. Document order is therefore call order. Header and footer paragraphs go into
// the same list and are told apart by their hf member. Lists must be registered with the document
// before their indent is read.
Json object(const std::vector<Json::Member>& members) { return Json::object(members); }

ParagraphSpec normalWith(Json para, Json charProps = {})
{
    ParagraphSpec spec;
    spec.para = std::move(para);
    spec.charProps = std::move(charProps);
    return spec;
}

} // namespace

// Starts with a portrait page and margins of 1440. A template that wants another page replaces
// section before it measures anything.
TemplateBuilder::TemplateBuilder(std::u16string longDate, std::string year)
    : dateText(core::utf16ToUtf8(longDate)), yearText(std::move(year)), section(pageSetupJson(1440, false))
{
}

std::string TemplateBuilder::nextBlockId() { return "b" + std::to_string(++blockCount); }

// Page width less the left and right margins, read from section at each call: 11906 - 1440 - 1440
// = 9026 for the starting page. Widths taken before section is replaced do not follow the change.
int TemplateBuilder::usableWidth() const
{
    const Json& page = section["page"];
    return page["w"].asInt(0) - page["margins"]["left"].asInt(0) - page["margins"]["right"].asInt(0);
}

void TemplateBuilder::addPageBreak()
{
    addParagraph(*this, jsonArray({object({{"t", "break"}, {"type", "page"}})}), normalWith(object({{"after", 0}})));
}

void TemplateBuilder::addRecipientBlock(const std::vector<std::string>& lines)
{
    addParagraph(*this, "Señor(a)", paragraphSpec("SinEspacio"));
    // The salutation stands even without lines. The return is needed because front() and begin() +
    // 1 are undefined on an empty vector.
    if (lines.empty()) return;
    ParagraphSpec first = paragraphSpec("SinEspacio");
    first.charProps = object({{"bold", true}});
    addParagraph(*this, lines.front(), first);
    addAddressLines(std::vector<std::string>(lines.begin() + 1, lines.end()));
}

void TemplateBuilder::addAddressLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) addParagraph(*this, line, paragraphSpec("SinEspacio"));
}

// Each item becomes one paragraph at level 0, so an item that is an array gives several runs in
// one list entry. Items must be an array. The overlay goes on last and can replace the indent or
// the spacing.
void TemplateBuilder::addList(const Json& items, std::string_view listId, const Json& paraOverlay)
{
    // This comes before levelIndent, which asks the document about the same list id.
    document.ensureList(listId);
    const auto [left, first] = document.levelIndent(listId, 0);
    const Json para = mergeJson(object({{"numbering", object({{"listId", std::string(listId)}, {"level", 0}})},
                                        {"left", left},
                                        {"first", first},
                                        {"after", 40}}),
                                paraOverlay);
    for (const Json& item : items.arrayRef()) addParagraph(*this, item, normalWith(para));
}

void TemplateBuilder::addNumberedList(const Json& items, const Json& paraOverlay)
{
    addList(items, "ln-decimal", paraOverlay);
}

void TemplateBuilder::addLetterheadHeader(const std::string& name, const std::string& details)
{
    // Size 14 and the accent colour replace the size 9 and light gray that addHeaderFooterBlock
    // starts from. The details line follows as a second header paragraph and carries the rule
    // beneath both.
    addHeader(*this, name, "left", parseStyleSnippet(R"({"size":14,"bold":true,"color":"$ACCENT"})"), Json());
    addHeader(
        *this, details, "left", parseStyleSnippet(R"({"size":8.5,"color":"$GRAY_LIGHT"})"),
        parseStyleSnippet(R"({"after":0,"borders":{"bottom":{"style":"single","sz":6,"space":4,"color":"$LINE"}}})"));
}

// The one place here where a paragraph block is pushed. The para, cell and hf members are set only
// when they hold something, so a plain paragraph carries none of them. The character props are not
// stored on the block; runsFromJson copies them into its text runs.
void addParagraph(TemplateBuilder& b, const Json& runs, ParagraphSpec spec)
{
    Json block = object({{"t", "p"},
                         {"id", b.nextBlockId()},
                         {"sec", b.currentSection},
                         {"style", std::move(spec.style)},
                         {"runs", runsFromJson(runs, spec.charProps)}});
    if (isNonEmptyObject(spec.para)) block.set("para", std::move(spec.para));
    if (spec.cell.isObject()) block.set("cell", std::move(spec.cell));
    if (spec.hf.isObject()) block.set("hf", std::move(spec.hf));
    b.blocks.push(std::move(block));
}

void addHeading1(TemplateBuilder& b, const Json& runs, ParagraphSpec spec)
{
    // Overwrites any style the caller put in the spec; its para and character props are kept.
    spec.style = "Heading1";
    addParagraph(b, runs, std::move(spec));
}

void addHeading2(TemplateBuilder& b, const Json& runs, ParagraphSpec spec)
{
    spec.style = "Heading2";
    addParagraph(b, runs, std::move(spec));
}

void addSubtitle(TemplateBuilder& b, const Json& runs, ParagraphSpec spec)
{
    spec.style = "Subtitulo";
    addParagraph(b, runs, std::move(spec));
}

void addJustifiedParagraph(TemplateBuilder& b, const Json& runs, ParagraphSpec spec)
{
    // Justify is only the base of the merge, so an align already in the spec wins.
    spec.para = mergeJson(object({{"align", "justify"}}), spec.para);
    addParagraph(b, runs, std::move(spec));
}

void addBlankLines(TemplateBuilder& b, int n)
{
    // The empty string yields a paragraph with no runs. A count of zero or less adds nothing.
    for (int i = 0; i < n; ++i) addParagraph(b, "", normalWith(object({{"after", 0}})));
}

// The rule is the bottom border of an empty paragraph. The colour skips parseStyleSnippet, so it
// must be a final value such as "#2F5496", not a "$" variable.
void addBottomRule(TemplateBuilder& b, std::string_view colour, int sz, int after)
{
    Json bottom = object({{"style", "single"}, {"sz", sz}, {"space", 1}, {"color", std::string(colour)}});
    addParagraph(b, "", normalWith(object({{"after", after}, {"borders", object({{"bottom", std::move(bottom)}})}})));
}

void addSignatureBlock(TemplateBuilder& b, const std::vector<std::string>& lines, std::string_view align)
{
    // Two empty paragraphs leave room to sign, and they are added even when there are no lines.
    addBlankLines(b, 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParagraphSpec spec = paragraphSpec("SinEspacio");
        spec.para = object({{"align", std::string(align)}});
        if (i == 0) spec.charProps = object({{"bold", true}});
        addParagraph(b, lines[i], std::move(spec));
    }
}

void addBulletList(TemplateBuilder& b, const Json& items, const Json& paraOverlay)
{
    b.addList(items, "lb-disc", paraOverlay);
}

void addHeaderFooterBlock(TemplateBuilder& b, const Json& runs, std::string_view kind, std::string_view align,
                          const Json& charOverlay, const Json& paraOverlay)
{
    ParagraphSpec spec;
    spec.para = mergeJson(object({{"align", std::string(align)}, {"after", 0}}), paraOverlay);
    // The overlay wins member by member: one that sets only size keeps the light gray.
    spec.charProps = mergeJson(parseStyleSnippet(R"({"size":9,"color":"$GRAY_LIGHT"})"), charOverlay);
    spec.hf = object({{"kind", std::string(kind)}, {"variant", "default"}});
    addParagraph(b, runs, std::move(spec));
}

void addHeader(TemplateBuilder& b, const Json& runs, std::string_view align, const Json& charOverlay,
               const Json& paraOverlay)
{
    addHeaderFooterBlock(b, runs, "header", align, charOverlay, paraOverlay);
}

void addFooter(TemplateBuilder& b, const Json& runs, std::string_view align, const Json& charOverlay)
{
    addHeaderFooterBlock(b, runs, "footer", align, charOverlay, Json());
}

void addPageNumberFooter(TemplateBuilder& b, const std::string& prefix)
{
    // The props are put on the field runs directly because runsFromJson gives its defaults to text
    // runs only. Without them the page numbers would lack the size and colour of the words around
    // them.
    const Json c = parseStyleSnippet(R"({"size":9,"color":"$GRAY_LIGHT"})");
    const std::string first = prefix.empty() ? "Página " : prefix + "  ·  Página ";
    auto field = [&c](const char* code) {
        return object({{"t", "field"}, {"code", code}, {"result", "1"}, {"char", c}});
    };
    addFooter(b, jsonArray({textRun(first, c), field("PAGE"), textRun(" de ", c), field("NUMPAGES")}), "center", c);
}

} // namespace nolvar::templates
