#include "docx/DocxImporter.h"

#include "core/ResidentMemory.h"
#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/WordDefaults.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/Messages.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"

#include <exception>
#include <new>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

constexpr std::string_view kDocumentPart = "word/document.xml";
// Trees past this size are handed back to the system once freed (a walk of the heap).
constexpr std::uint64_t kTreesGivenBackBytes = 16ull << 20;
// The main namespace of documents written to the strict conformance of the standard.
constexpr std::string_view kStrictWordNamespace = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// Why the parser refused the main part, in the words the user reads: one of its limits, or
// markup that is not XML.
std::string mainPartRefusal(std::string_view bytes, std::string_view path) {
    const std::string text = io::protectWhitespaceContent(io::dropProcessingInstructions(io::decodeXmlBytes(bytes)));
    const io::XmlPrescan scan = io::prescanXml(text, io::kXmlMaxDepth);
    if (scan.deepest > io::kXmlMaxDepth) return messages::mainPartNestsTooDeep(path);
    if (scan.mostEquals > io::kXmlMaxEqualsPerTag) return messages::mainPartTagHasTooManyAttributes(path);
    return messages::mainPartInvalid(path);
}

struct CoreProperties {
    std::string title;
    std::string created;
    std::string modified;
};

CoreProperties readCoreProperties(const io::XmlNode* root) {
    CoreProperties props;
    if (!root) return props;
    for (const io::XmlNode* child : root->elements()) {
        const std::string full = child->text();
        const std::string_view text = io::trimAscii(std::string_view(full));
        if (text.empty()) continue;
        if (isElement(*child, kDublinCoreNamespace, "title")) props.title = text;
        else if (isElement(*child, kDublinCoreTermsNamespace, "created")) props.created = text;
        else if (isElement(*child, kDublinCoreTermsNamespace, "modified")) props.modified = text;
    }
    return props;
}

Json arrayOf(std::vector<Json> values) { return Json(Json::Array(std::move(values))); }

} // namespace

std::string valueOrEmpty(const std::string_view* value) { return value ? std::string(*value) : std::string(); }

std::optional<std::string_view> attrView(const std::string_view* value) {
    if (!value) return std::nullopt;
    return *value;
}

bool isElement(const io::XmlNode& node, std::string_view namespaceUri, std::string_view localName) {
    return !node.isText && node.localName() == localName && node.namespaceUri() == namespaceUri;
}

bool isWordElement(const io::XmlNode& node, std::string_view localName) {
    return isElement(node, io::kWordMainNamespace, localName);
}

std::optional<std::string> shadingOf(const io::XmlNode& shd) {
    return shadingFromWord(attrView(shd.wordAttr("val")), attrView(shd.wordAttr("color")), attrView(shd.wordAttr("fill")));
}

std::string DocxImporter::mainDocumentPart() {
    // The package relationship names the main part; most packages keep it at word/document.xml.
    for (const auto& [id, relationship] : readRelationships("")) {
        if (relationship.type != "officeDocument" || relationship.targetMode == "External") continue;
        const std::string path = resolveTargetPath("", relationship.target);
        if (!path.empty() && zip->contains(path)) return path;
    }
    return zip->contains(kDocumentPart) ? std::string(kDocumentPart) : std::string();
}

DocxImporter::DocxImporter(io::ZipReader* zipReader, std::string name)
    : zip(zipReader), documentName(std::move(name)) {}

core::Result<io::LoadedDocument> DocxImporter::run() {
    theme = defaultThemeJson();

    const std::optional<std::string> contentTypes = zip->readText("[Content_Types].xml", kPartCeiling);
    if (!contentTypes || contentTypes->find("wordprocessingml") == std::string::npos)
        return core::fail(std::string(messages::kNoWordContentTypes));
    mainPart = mainDocumentPart();
    if (mainPart.empty()) return core::fail(std::string(messages::kNoDocumentPart));

    const io::XmlNode* documentRoot = nullptr;
    {
        if (const std::optional<std::int64_t> size = zip->entrySize(mainPart);
            size && !partSizeReadable({}, static_cast<std::uint64_t>(*size)))
            return core::fail(messages::mainPartTooLarge(mainPart));
        std::optional<std::string> text = zip->readText(mainPart, kPartCeiling);
        if (!text) return core::fail(messages::mainPartUnreadable(mainPart));
        if (!withinXmlBudget(*text)) return core::fail(std::string(io::messages::kDocumentTooLarge));
        if (io::containsDoctypeOrEntity(*text)) return core::fail(messages::mainPartDeclaresDoctype(mainPart));
        documentRoot = parsePartXml(*text, mainPart);
        if (!documentRoot) return core::fail(mainPartRefusal(*text, mainPart));
        if (documentRoot->namespaceUri() == kStrictWordNamespace) return core::fail(std::string(messages::kStrictDocument));
        partCache.emplace(mainPart, documentRoot);
    }

    scanPackage();
    rels = readRelationships(mainPart);
    currentPart = mainPart;
    readTheme();
    if (const io::XmlNode* numbering = readPartXml("word/numbering.xml")) readNumbering(*numbering);
    const io::XmlNode* stylesRoot = readPartXml("word/styles.xml");
    if (!stylesRoot && zip->contains("word/styles.xml"))
        addWarning(messages::kUnreadableStyles);
    styles = readStyles(stylesRoot);
    readSettings();
    readNotes();
    readComments();
    const CoreProperties core = readCoreProperties(readPartXml("docProps/core.xml"));
    rels = readRelationships(mainPart);
    currentPart = mainPart;

    bool hasBody = false;
    for (const io::XmlNode* child : documentRoot->elements()) hasBody = hasBody || isWordElement(*child, "body");
    if (!hasBody) return core::fail(messages::mainPartWithoutBody(mainPart));

    std::vector<Json> body = readBody(*documentRoot);
    const std::string name = io::trimAscii(std::string_view(core.title)).empty() ? documentName : core.title;

    keepReferencedBookmarks({&body, &headerFooterBlocks, &noteBlocks});
    resolvePageRefs(body);
    resolvePageRefs(headerFooterBlocks);
    resolvePageRefs(noteBlocks);

    body.reserve(body.size() + headerFooterBlocks.size() + noteBlocks.size());
    for (Json& block : headerFooterBlocks) body.push_back(std::move(block));
    for (Json& block : noteBlocks) body.push_back(std::move(block));

    // Built member by member: Json::object copies its members, and the body and sections of a
    // large document are the bulk of the import's memory.
    Json doc = Json::emptyObject();
    doc.set("version", 1);
    doc.set("app", "Nolvar-word");
    doc.set("locale", "es-ES");
    doc.set("name", name);
    doc.set("createdAt", isoDateTimeOrNow(core.created));
    doc.set("modifiedAt", isoDateTimeOrNow(core.modified));
    doc.set("theme", std::move(theme));
    doc.set("styles", std::move(styles));
    // The list definitions come once the part trees are gone (below).
    doc.set("numbering", Json::array());
    doc.set("sections", arrayOf(std::move(sections)));
    doc.set("body", arrayOf(std::move(body)));
    doc.set("media", std::move(media));
    doc.set("comments", commentsJson());
    doc = normalizeDocumentJson(std::move(doc));
    if (!bookmarks.arrayRef().empty()) doc.set("bookmarks", bookmarks);
    if (pageColor) doc.set("pageColor", *pageColor);
    if (pageBorder) doc.set("pageBorder", *pageBorder);

    // Every reader is done: the part trees go before the list definitions and the model take
    // their memory.
    partCache.clear();
    relationshipCache.clear();
    parsedParts.clear();
    // The allocator keeps large freed trees resident unless told, and the model would be made
    // beside them rather than in their room; given back, they are no longer charged.
    if (xmlTrees.bytes() >= kTreesGivenBackBytes) core::giveBackFreeMemory();
    xmlTrees.release(xmlTrees.bytes());
    doc.set("numbering", arrayOf(takeListDefinitions()));

    // The tree is consumed: its strings and props move into the records instead of being
    // copied, and each body element is freed as soon as its block is made.
    core::Result<model::Document> document = model::documentFromJson(std::move(doc));
    if (!document.ok()) return core::fail(document.error());
    for (auto& [name, item] : document.value().media)
        if (const auto bytes = mediaBytes.find(name); bytes != mediaBytes.end()) item.bytes = bytes->second;
    finishWarnings();
    return io::LoadedDocument{document.take(), std::move(warnings.texts), io::FileFormat::Docx};
}

core::Result<io::LoadedDocument> importDocx(std::string_view bytes, std::string_view name) {
    // The caller holds the bytes until the import returns.
    std::unique_ptr<io::ZipReader> zip = io::ZipReader::view(bytes);
    if (!zip) return core::fail(std::string(io::messages::kWordNotZip));
    DocxImporter importer(zip.get(), name.empty() ? std::string("Documento1.docx") : std::string(name));
    try {
        return importer.run();
    } catch (const std::bad_alloc&) {
        return core::fail(std::string(io::messages::kDocumentTooLarge));
    } catch (const std::exception&) {
        return core::fail(std::string(messages::kDamagedDocx));
    }
}

} // namespace nolvar::docx
