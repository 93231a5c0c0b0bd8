// The top-level "document.json" object: the three checks, the defaults of a sparse document,
// and the members the model does not hold, written back after the 25 known ones.
#include "model/DocumentJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/Dates.h"
#include "core/JsonCursor.h"
#include "core/JsonStream.h"
#include "core/WorkBudget.h"
#include "model/Build.h"
#include "model/DocumentJsonDetail.h"
#include "model/Props.h"
#include "core/WorkBudget.h"
#include "model/RecordBytes.h"
#include "model/RecordHelpers.h"
#include "model/Styles.h"

namespace nolvar::model {

using core::Json;
using detail::append;

Json detail::defaultProtection() {
    Json out = Json::emptyObject();
    append(out, "mode", "none");
    return out;
}

namespace {

Json defaultActiveView() {
    Json out = Json::emptyObject();
    append(out, "view", "print");
    append(out, "zoom", 1);
    append(out, "page", 1);
    return out;
}

bool isDocumentKey(std::string_view key) {
    return std::find(std::begin(documentKeys), std::end(documentKeys), key) != std::end(documentKeys);
}

Json arrayOrEmpty(const Json& value) {
    return value.isArray() ? value : Json::array();
}

Json truthyOrNull(const Json& value) {
    return isTruthy(value) ? value : Json();
}

// The three checks that come before anything else is read.
core::Result<core::Unit> checkVersion(const Json& json) {
    if (!json.isObject()) return core::fail("Documento inválido: se esperaba un objeto JSON");
    const Json* version = json.find("version");
    if (!version || version->isNull()) return core::fail("Documento inválido: falta el campo \"version\"");
    const double n = core::jsonToNumber(*version);
    if (std::isnan(n) || n != 1)
        return core::fail("Versión de documento no soportada: " + core::jsonToString(*version) + " (se esperaba 1)");
    return core::Unit{};
}

template <typename Record, typename Reader>
void readObjectElements(const Json& array, std::vector<Record>& out, Reader read) {
    out.reserve(array.size());
    for (const Json& element : array.arrayRef())
        if (element.isObject()) out.push_back(read(element));
}

// The same records, each element moved from and freed as soon as it is read.
template <typename Record, typename Reader>
void takeObjectElements(Json& array, std::vector<Record>& out, Reader take) {
    if (!array.isArray()) return;
    out.reserve(array.elements.size());
    for (Json& element : array.elements) {
        if (element.isObject()) out.push_back(take(std::move(element)));
        element = Json();
    }
    array.elements = Json::Array();
}

template <typename Record, typename Writer>
Json writeArray(const std::vector<Record>& records, Writer write) {
    Json out = Json::array();
    out.elements.reserve(records.size());
    for (const Record& record : records) out.elements.push_back(write(record));
    return out;
}

} // namespace

namespace {

// Reads the body element by element; a consumed tree has each element moved from and freed as
// soon as it is read. A block can hold more than the element it replaces (its texts in UTF-16):
// what it adds is charged to the command's budget as it is made, and given back once the
// blocks are made (their holder charges them whole). The freed elements stay resident, so the
// resident size is looked at as the blocks made grow, not only as the charges do.
void readBody(const Json& json, std::vector<Block>& out, Json* consumed) {
    if (!consumed) return readObjectElements(json["body"], out, blockFromJson);
    Json* body = consumed->find("body");
    if (!body || !body->isArray()) return;
    constexpr std::uint64_t kLookSpacing = 4ull << 20;
    core::WorkCharge growth(body->elements.size() * sizeof(Block));
    out.reserve(body->elements.size());
    std::uint64_t madeSinceLook = 0;
    for (Json& element : body->elements) {
        if (element.isObject()) {
            const std::uint64_t replaced = jsonHeapBytes(element);
            detail::takeBlock(std::move(element), out.emplace_back());
            growth.add(blockGrowthBytes(out.back(), replaced));
            if ((madeSinceLook += blockHeapBytes(out.back())) >= kLookSpacing) {
                madeSinceLook = 0;
                core::lookAtResident();
            }
        }
        element = Json();
    }
    body->elements = Json::Array();
}

// The body's blocks as the parser hands them over, each read straight from its text where it
// can be (else made from its element and the element dropped). They go into one vector whose
// room is reserved from the size of the first elements and of the text left, so that the
// blocks are not moved again; past that estimate they go into chunks that never move (a
// growing vector would copy them all and briefly hold them twice), joined at the end.
class BodyStream final : public core::JsonStream {
public:
    explicit BodyStream(detail::BodyReading reading) : reading_(reading) {
        arrayKey = "body";
        budgetBytes = documentReadingBudget();
    }

    void restart() override {
        blocks_ = std::vector<Block>();
        overflow_.clear();
        count_ = elements_ = 0;
        charged_ = startCharge_ = usedBytes();
        workspaceSeen_ = workspaceBytes();
    }

    bool elementAt(core::JsonCursor& cursor) override {
        if (elements_ == 0) firstElement_ = cursor.mark().position;
        if (elements_++ == kChunk) reserveFromEstimate(cursor);
        if (reading_ != detail::BodyReading::FromText || cursor.peek() != '{') return JsonStream::elementAt(cursor);
        const core::JsonCursor::Mark start = cursor.mark();
        Block block;
        const bool read = detail::readBlockText(cursor, block, *this, scratch_);
        scratch_.trim();
        if (!read) {
            cursor.rewind(start);
            return JsonStream::elementAt(cursor);
        }
        ++counts_.blocksFromText;
        // What the reading charged goes back; the record is charged as a block made from a
        // tree is.
        rollBack(start.usedBytes, start.workspaceBytes);
        return keep(std::move(block), 0);
    }

    bool element(Json&& value) override {
        // The element's values were charged as they were parsed. Reading them copies what it
        // does not move, and the copies live beside the element until it is dropped; then
        // what counts is what the records hold.
        const std::uint64_t tree = usedBytes() - charged_ - (workspaceBytes() - workspaceSeen_);
        if (!charge(tree)) return false;
        refund(tree);
        if (!value.isObject()) {
            refund(tree);
            charged_ = usedBytes();
            workspaceSeen_ = workspaceBytes();
            return true;
        }
        ++counts_.blocksFromTrees;
        return keep(takeBlockFromJson(std::move(value)), tree);
    }

    // Bytes charged for the body that counts (the last one given).
    std::uint64_t bodyBytes() const { return charged_ - startCharge_; }
    const detail::BodyReadingCounts& counts() const { return counts_; }

    std::vector<Block> take() {
        if (!overflow_.empty()) {
            blocks_.reserve(count_);
            for (std::vector<Block>& chunk : overflow_) {
                std::move(chunk.begin(), chunk.end(), std::back_inserter(blocks_));
                std::vector<Block>().swap(chunk);
            }
            overflow_.clear();
        }
        return std::move(blocks_);
    }

private:
    static constexpr std::size_t kChunk = 256;

    // Room for the blocks that the rest of the text holds if its elements are the size of
    // those read so far, and a quarter more. Room never touched costs address space only; the
    // budget is charged for blocks as they come.
    void reserveFromEstimate(const core::JsonCursor& cursor) {
        const std::size_t position = cursor.mark().position;
        if (!overflow_.empty() || position <= firstElement_) return;
        const double perElement = static_cast<double>(position - firstElement_) / static_cast<double>(kChunk);
        const double left = static_cast<double>(cursor.textSize() - position) / perElement;
        const double most = static_cast<double>(budgetBytes - std::min(budgetBytes, usedBytes())) / sizeof(Block);
        const auto wanted = static_cast<std::size_t>(std::min(most, left * 1.25) + kChunk);
        if (wanted <= blocks_.capacity()) return;
        blocks_.reserve(wanted);
    }

    void store(Block&& block) {
        if (overflow_.empty() && (blocks_.size() < blocks_.capacity() || count_ < kChunk)) {
            blocks_.push_back(std::move(block));
            return;
        }
        if (overflow_.empty() || overflow_.back().size() == kChunk) overflow_.emplace_back().reserve(kChunk);
        overflow_.back().push_back(std::move(block));
    }

    // Keeps the block, giving back `transient` bytes that it no longer needs.
    bool keep(Block&& block, std::uint64_t transient) {
        if (count_ % kChunk == 0 && !charge(kChunk * sizeof(Block))) return false;
        const std::uint64_t bytes = blockReadBytes(block);
        store(std::move(block));
        ++count_;
        refund(transient);
        if (!charge(bytes)) return false;
        charged_ = usedBytes();
        workspaceSeen_ = workspaceBytes();
        return true;
    }

    detail::BodyReading reading_;
    detail::BlockTextScratch scratch_;
    detail::BodyReadingCounts counts_;
    std::vector<Block> blocks_;
    std::vector<std::vector<Block>> overflow_;
    std::size_t count_ = 0;    // blocks kept
    std::size_t elements_ = 0; // elements met
    std::size_t firstElement_ = 0;
    std::uint64_t charged_ = 0;
    std::uint64_t startCharge_ = 0;
    std::uint64_t workspaceSeen_ = 0;
};

core::Result<Document> readDocument(const Json& json, Json* consumed, std::vector<Block>* streamed) {
    if (auto checked = checkVersion(json); !checked.ok()) return core::fail(checked.error());

    Document doc;
    const std::string now = core::nowIso8601Millis();
    doc.version = 1;
    doc.app = stringOr(json["app"], core::appId);
    doc.locale = stringOr(json["locale"], "es-ES");
    doc.name = stringOr(json["name"], core::defaultDocumentName);
    doc.createdAt = stringOr(json["createdAt"], now);
    doc.modifiedAt = stringOr(json["modifiedAt"], now);
    if (const Json& theme = json["theme"]; theme.isObject())
        doc.theme = theme;
    else
        doc.theme = makeDefaultTheme();

    readObjectElements(json["styles"], doc.styles, styleFromJson);
    if (doc.styles.empty()) doc.styles = defaultStyles();
    if (Json* numbering = consumed ? consumed->find("numbering") : nullptr)
        takeObjectElements(*numbering, doc.numbering, takeListFromJson);
    else
        readObjectElements(json["numbering"], doc.numbering, listFromJson);
    readObjectElements(json["sections"], doc.sections, sectionFromJson);
    if (doc.sections.empty()) doc.sections.push_back(makeSection("sec1"));
    if (streamed)
        doc.blocks = std::move(*streamed);
    else
        readBody(json, doc.blocks, consumed);
    if (doc.blocks.empty()) doc.blocks.push_back(makeParagraph("b1", doc.sections.front().id, "Normal"));

    doc.footnotes = arrayOrEmpty(json["footnotes"]);
    // A document of long comments holds their texts once, not in the tree and the records.
    if (Json* comments = consumed ? consumed->find("comments") : nullptr)
        takeObjectElements(*comments, doc.comments, takeCommentFromJson);
    else
        readObjectElements(json["comments"], doc.comments, commentFromJson);
    doc.trackChanges = arrayOrEmpty(json["trackChanges"]);
    for (const Json::Member& m : json["media"].objectRef()) doc.media.insert_or_assign(m.key, mediaFromJson(m.value));
    readObjectElements(json["bookmarks"], doc.bookmarks, bookmarkFromJson);
    doc.pageColor = json["pageColor"];
    doc.watermark = truthyOrNull(json["watermark"]);
    doc.pageBorder = truthyOrNull(json["pageBorder"]);
    doc.tracking = trackingFromJson(json["tracking"]);
    doc.protection = objectOr(json["protection"], detail::defaultProtection());
    doc.ink = objectOr(json["ink"], Json::emptyObject());
    doc.mailMerge = truthyOrNull(json["mailMerge"]);
    for (const Json& word : json["dictionary"].arrayRef())
        if (word.isString()) doc.dictionary.push_back(word.stringRef());
    doc.activeView = objectOr(json["activeView"], defaultActiveView());

    doc.extras = Json::emptyObject();
    core::JsonMemberIndex extrasIndex;
    for (const Json::Member& m : json.objectRef())
        if (!isDocumentKey(m.key)) extrasIndex.set(doc.extras.members, m.key, m.value);
    return doc;
}

} // namespace

std::uint64_t documentReadingBudget() {
    const std::uint64_t command = core::workBudget();
    return command != 0 && command < documentRecordBudget ? command : documentRecordBudget;
}

core::Result<Document> documentFromJson(const Json& json) { return readDocument(json, nullptr, nullptr); }

core::Result<Document> documentFromJson(Json&& json) { return readDocument(json, &json, nullptr); }

core::Result<Document> parseDocumentJson(std::string_view text) {
    return detail::parseDocumentJson(text, detail::BodyReading::FromText);
}

core::Result<Document> detail::parseDocumentJson(std::string_view text, BodyReading reading,
                                                 BodyReadingCounts* counts) {
    constexpr std::string_view kTooLarge = "El documento es demasiado grande para abrirlo";
    BodyStream body(reading);
    struct CountsOut {
        const BodyStream& body;
        BodyReadingCounts* out;
        ~CountsOut() {
            if (!out) return;
            *out = body.counts();
            out->peakBytes = body.peakBytes();
        }
    } countsOut{body, counts};
    // The text is held while the records are made.
    body.charge(text.size());
    core::Result<Json> parsed = core::parseJsonStream(text, body);
    if (body.overBudget()) return core::fail(std::string(kTooLarge));
    if (!parsed.ok())
        return core::fail("Documento inválido: el JSON no se pudo analizar (" + parsed.error() + ")");
    // The members other than the body are copied into their records while the tree still
    // holds them.
    const std::uint64_t rest = body.usedBytes() - body.bodyBytes() - text.size();
    if (!body.charge(rest)) return core::fail(std::string(kTooLarge));
    std::vector<Block> blocks = body.take();
    return readDocument(parsed.value(), &parsed.value(), &blocks);
}

Json documentToJson(const Document& doc) {
    Json out = Json::emptyObject();
    out.members.reserve(std::size(documentKeys) + doc.extras.size());
    append(out, "version", doc.version);
    append(out, "app", doc.app);
    append(out, "locale", doc.locale);
    append(out, "name", doc.name);
    append(out, "createdAt", doc.createdAt);
    append(out, "modifiedAt", doc.modifiedAt);
    append(out, "theme", doc.theme.isObject() ? doc.theme : makeDefaultTheme());
    append(out, "styles", writeArray(doc.styles, styleToJson));
    append(out, "numbering", writeArray(doc.numbering, listToJson));
    append(out, "sections", writeArray(doc.sections, sectionToJson));
    // The tree of a large body is a writer's largest buffer: each block is charged as it is made.
    append(out, "body", writeArray(doc.blocks, [](const Block& block) {
        Json json = blockToJson(block);
        core::chargeWork(sizeof(Json) + jsonHeapBytes(json));
        return json;
    }));
    append(out, "footnotes", arrayOrEmpty(doc.footnotes));
    append(out, "comments", writeArray(doc.comments, commentToJson));
    append(out, "trackChanges", arrayOrEmpty(doc.trackChanges));
    Json media = Json::emptyObject();
    media.members.reserve(doc.media.size());
    for (const auto& [name, item] : doc.media) append(media, name, mediaToJson(item));
    append(out, "media", std::move(media));
    append(out, "bookmarks", writeArray(doc.bookmarks, bookmarkToJson));
    append(out, "pageColor", doc.pageColor);
    append(out, "watermark", doc.watermark);
    append(out, "pageBorder", doc.pageBorder);
    append(out, "tracking", trackingToJson(doc.tracking));
    append(out, "protection", doc.protection.isObject() ? doc.protection : detail::defaultProtection());
    append(out, "ink", doc.ink.isObject() ? doc.ink : Json::emptyObject());
    append(out, "mailMerge", doc.mailMerge);
    Json dictionary = Json::array();
    dictionary.elements.reserve(doc.dictionary.size());
    for (const std::string& word : doc.dictionary) dictionary.elements.emplace_back(word);
    append(out, "dictionary", std::move(dictionary));
    append(out, "activeView", doc.activeView.isObject() ? doc.activeView : Json::emptyObject());

    core::JsonMemberIndex written;
    for (const Json::Member& m : doc.extras.objectRef()) {
        if (m.key == "_warnings" || written.find(out.members, m.key)) continue;
        append(out, m.key, m.value);
    }
    return out;
}

} // namespace nolvar::model
