/*
 * Builds the Word package from a document: it normalises the document-level members, runs the
 * generators against one shared writer, and puts their parts into a zip together with the entries
 * that list them. Parts whose content decides those lists are compressed first and placed later,
 * because the content types and the relationships come earlier in the archive. Each XML part
 * except the content types passes through a counting sink, so an oversized export is stopped while
 * it is being written. The export functions at the end turn exceptions into failed results.
 */
#include "docx/DocxExport.h"
#include "docx/DocxWriter.h"
#include "docx/DocxMarkup.h"
#include "core/WorkBudget.h"
#include "docx/Messages.h"
#include "docx/PartAcceptance.h"
#include "docx/WordDefaults.h"
#include "docx/WordText.h"
#include "io/TextHelpers.h"
#include "io/ZipWriter.h"
#include "model/DocumentJson.h"
#include "model/Styles.h"

#include <new>
#include <stdexcept>

namespace nolvar::docx {

namespace {

// The compression level of every XML entry; pictures are passed 0 instead.
constexpr int xmlLevel = 6;

// "word/header1.xml" -> "word/_rels/header1.xml.rels".
std::string relsEntryName(std::string_view partName) {
    // A name without a slash has an empty folder, so "a.xml" gives "_rels/a.xml.rels" with no
    // leading slash.
    auto slash = partName.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view{} : partName.substr(0, slash);
    std::string_view file = slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    std::string name(folder);
    name += folder.empty() ? "_rels/" : "/_rels/";
    name += file;
    name += ".rels";
    return name;
}

} // namespace

// Equal targets are not merged: each call takes a new number. The returned id is what the caller
// must write in its markup.
std::string Relationships::add(std::string type, std::string target, std::string targetMode) {
    std::string id = "rId" + io::formatInt(nextId);
    ++nextId;
    items.push_back({id, std::move(type), std::move(target), std::move(targetMode)});
    return id;
}

std::string Relationships::writeXml() const {
    std::string out(xmlDeclaration);
    out += "<Relationships xmlns=\"";
    out += nsPackageRels;
    out += "\">";
    for (const auto& item : items) {
        out += "<Relationship Id=\"" + item.id + "\" Type=\"";
        // A type holding "://" is written as it stands; any other gets the office namespace and a
        // slash in front, so "styles" becomes the full URI ending in "/relationships/styles".
        if (item.type.size() < 3 || item.type.find("://") == std::string::npos) {
            out += nsOfficeRels;
            out += '/';
        }
        out += xmlText(item.type) + "\" Target=\"" + xmlText(item.target) + "\"";
        if (!item.targetMode.empty()) out += " TargetMode=\"" + xmlText(item.targetMode) + "\"";
        out += "/>";
    }
    out += "</Relationships>";
    return out;
}

namespace {

// The members of "document.json" that the generators read, other than the body, as the
// document's records give them.
core::Json documentLevelJson(const model::Document& doc) {
    core::Json out = core::Json::emptyObject();
    auto array = [](const auto& records, auto toJson) {
        core::Json list = core::Json::array();
        list.elements.reserve(records.size());
        for (const auto& record : records) list.elements.push_back(toJson(record));
        return list;
    };
    out.set("version", doc.version);
    out.set("app", doc.app);
    out.set("locale", doc.locale);
    out.set("name", doc.name);
    out.set("createdAt", doc.createdAt);
    out.set("modifiedAt", doc.modifiedAt);
    // A theme that is not an object is replaced here, before the value is normalised.
    out.set("theme", doc.theme.isObject() ? doc.theme : model::makeDefaultTheme());
    out.set("styles", array(doc.styles, model::styleToJson));
    out.set("numbering", array(doc.numbering, model::listToJson));
    out.set("sections", array(doc.sections, model::sectionToJson));
    out.set("comments", array(doc.comments, model::commentToJson));
    out.set("bookmarks", array(doc.bookmarks, model::bookmarkToJson));
    out.set("pageColor", doc.pageColor);
    out.set("pageBorder", doc.pageBorder);
    return out;
}

} // namespace

// The blocks are only viewed, not copied, so the document must outlive the writer. Setting the
// view before indexing is what keeps indexDocumentLevel from reading the body out of the JSON.
DocxWriter::DocxWriter(const model::Document& doc) : document(&doc), json(normalizeDocumentJson(documentLevelJson(doc))) {
    // Without blocks the normalised value holds the one empty paragraph a body needs.
    if (!doc.blocks.empty()) blocks = doc.blocks;
    indexDocumentLevel();
}

// The block view is still empty here, so indexing fills it from the given body even when the
// document has blocks of its own.
DocxWriter::DocxWriter(const model::Document& doc, core::Json documentJson)
    : document(&doc), json(normalizeDocumentJson(std::move(documentJson))) {
    indexDocumentLevel();
}

// Leaves pointers into the style and section arrays of json, so those arrays must not change once
// this has run. The body is removed before any pointer is taken.
void DocxWriter::indexDocumentLevel() {
    // The body of the value is read into records, which every generator walks; what is not
    // an object is no block.
    if (core::Json* body = json.find("body")) {
        if (blocks.empty()) {
            ownBlocks.reserve(body->size());
            for (core::Json& block : body->arrayMut())
                if (block.isObject()) ownBlocks.push_back(model::takeBlockFromJson(std::move(block)));
            // The view points into ownBlocks, which must not grow or be reassigned from here on.
            blocks = ownBlocks;
        }
        json.erase("body");
    }
    for (const auto& style : json["styles"].arrayRef()) {
        const core::Json& id = style["id"];
        // With duplicate ids the last style wins, while for sections below try_emplace keeps the
        // first. A style needs a string id; a section id is turned into text first.
        if (style.isObject() && id.isString()) stylesById[id.stringRef()] = &style;
    }
    for (const auto& section : json["sections"].arrayRef())
        if (section.isObject()) sectionById.try_emplace(io::jsonToText(section["id"]), &section);
}

DocxWriter::~DocxWriter() = default;

std::string DocxWriter::writeContentTypes() const {
    std::string out(xmlDeclaration);
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const auto& [extension, type] : contentTypeDefaults)
        out += "<Default Extension=\"" + xmlText(extension) + "\" ContentType=\"" + xmlText(type) + "\"/>";
    // Writes both arguments unescaped, so the caller escapes a part name where that is needed.
    auto override = [&](std::string_view name, std::string_view type) {
        out += "<Override PartName=\"/";
        out += name;
        out += "\" ContentType=\"";
        out += type;
        out += "\"/>";
    };
    const std::string p(wordContentType);
    override("word/document.xml", p + ".document.main+xml");
    override("word/styles.xml", p + ".styles+xml");
    override("word/settings.xml", p + ".settings+xml");
    // Reads parts as they are now, so this must run after the last generator that adds one;
    // writeEntries keeps to that.
    for (const auto& part : parts) override(xmlText(part.name), part.contentType);
    override("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    override("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    out += "</Types>";
    return out;
}

std::string DocxWriter::writePackageRels() const {
    std::string out(xmlDeclaration);
    out += "<Relationships xmlns=\"";
    out += nsPackageRels;
    out += "\"><Relationship Id=\"rId1\" Type=\"";
    out += nsOfficeRels;
    out += "/officeDocument\" Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"";
    out += nsOfficeRels;
    out += "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    return out;
}

// The part's name must be set before the call, since both the zip entry and the count take it.
// Without a package the pieces are appended to part.xml and nothing is counted.
void DocxWriter::fillPart(PackagePart& part, const std::function<void(PartPieces& out)>& write) {
    if (!package) {
        PartSink keep = [&part](std::string_view piece) { part.xml += piece; };
        PartPieces out(keep);
        write(out);
        out.handOn();
        return;
    }
    part.held = package->compressAhead(part.name, xmlLevel, [this, &write, &part](const io::ZipWriter::PieceSink& sink) {
        const io::ZipWriter::PieceSink counted = countedSink(sink, part.name);
        PartPieces out(counted);
        write(out);
        out.handOn();
    });
}

io::ZipWriter::PieceSink DocxWriter::countedSink(const io::ZipWriter::PieceSink& sink, std::string name) {
    // An index rather than a reference, because writtenParts can grow and move while the returned
    // sink is still in use. That sink also refers to the given one, which must outlive it.
    const std::size_t index = writtenParts.size();
    writtenParts.push_back({std::move(name), {}});
    return [this, &sink, index](std::string_view piece) {
        XmlShapeCounter& counted = writtenParts[index].counted;
        counted.add(piece);
        writtenXmlBytes += piece.size();
        // The check takes the bytes of all other parts and those of this one. With 1000 bytes
        // written in total, 300 of them here, it is asked about 700 and 300. It runs before the
        // piece is handed on, so the piece that crosses the limit is never written.
        if (!partSizeReadable({writtenXmlBytes - counted.bytes(), 0}, counted.bytes()))
            refuseSave(messages::kDocxPartTooLarge);
        sink(piece);
    };
}

void DocxWriter::addPart(io::ZipWriter& zip, const std::string& name, std::string_view xml) {
    // Each call of this sink adds a zip entry, so the text must go through as a single piece.
    const io::ZipWriter::PieceSink whole = [&zip, &name](std::string_view text) { zip.addText(name, text, xmlLevel); };
    countedSink(whole, name)(xml);
}

void DocxWriter::writeEntries(io::ZipWriter& zip) {
    // The header, footer, notes and comments parts are compressed as they are written, before
    // the entries listing what they add (relationships, content types) can be; each is placed
    // in its turn below.
    package = &zip;
    // Clears the pointer on every way out, exceptions included, so that a later fillPart cannot
    // reach a zip that is gone.
    struct PackageInUse {
        io::ZipWriter*& package;
        ~PackageInUse() { package = nullptr; }
    } inUse{package};

    // Ids 1 and 2 are kept for the styles and settings relationships put in front further down;
    // the first one a generator adds is "rId3".
    documentRels.nextId = 3;
    currentRels = &documentRels;
    writeNumbering();
    // Before the header, footer and note parts: their links and page references to body
    // blocks name the bookmarks made here.
    collectCrossRefBookmarks();
    writeHeadersFooters();
    writeNotes();
    collectAnchors();
    // Set again because the header, footer and note generators may have pointed it at a part's own
    // list; links and pictures of the body belong to the document's.
    currentRels = &documentRels;

    // The document part likewise: the entries before it list what writing it finds.
    io::ZipWriter::HeldEntry documentXml = zip.compressAhead(
        "word/document.xml", xmlLevel,
        [this](const io::ZipWriter::PieceSink& sink) { writeDocumentXml(countedSink(sink, "word/document.xml")); });
    writeComments();
    writeThemePart();
    // Comes after the body, since writing runs is what tells whether the hyperlink style is used.
    const std::string stylesXml = writeStyles();
    const std::string settingsXml = writeSettings();
    const std::string coreXml = writeCoreProperties();
    const std::string appXml = writeAppProperties();

    // Works on a copy, so documentRels keeps just what the generators added.
    Relationships documentRelsOut = documentRels;
    documentRelsOut.items.insert(documentRelsOut.items.begin(),
                                 {{"rId1", "styles", "styles.xml", ""}, {"rId2", "settings", "settings.xml", ""}});

    // The import reads the content types as text, never as a tree.
    zip.addText("[Content_Types].xml", writeContentTypes(), xmlLevel);
    addPart(zip, "_rels/.rels", writePackageRels());
    addPart(zip, "docProps/core.xml", coreXml);
    addPart(zip, "docProps/app.xml", appXml);
    addPart(zip, "word/_rels/document.xml.rels", documentRelsOut.writeXml());
    zip.place(std::move(documentXml));
    addPart(zip, "word/styles.xml", stylesXml);
    addPart(zip, "word/settings.xml", settingsXml);
    for (auto& part : parts) {
        // A held part was counted while it was compressed; one kept as text is counted now, in
        // addPart.
        if (part.held) {
            zip.place(std::move(*part.held));
            part.held.reset();
        } else {
            addPart(zip, part.name, part.xml);
        }
        // A part without relationships gets no ".rels" entry.
        if (!part.rels.items.empty()) addPart(zip, relsEntryName(part.name), part.rels.writeXml());
    }
    // Before the pictures: a package the import would not read whole is refused before they
    // are written.
    checkReadBack();
    static const std::vector<std::uint8_t> noBytes;
    // An item without bytes still gets its entry, with empty content, so its file name exists in
    // the package.
    for (const auto& item : media)
        zip.addBytes("word/media/" + item.fileName, item.bytes ? *item.bytes : noBytes, 0);
}

core::Result<Bytes> DocxWriter::writePackage(const ArchiveFinish& finish) {
    io::ZipWriter zip;
    writeEntries(zip);
    // An empty finish means the zip's own. Exceptions are not caught here but in exportGuarded.
    auto archive = finish ? finish(zip) : zip.finish();
    if (!archive) return core::fail(std::string(messages::kCannotCreateDocx));
    return std::move(*archive);
}

namespace {

// What `make` gives, its refusals and exceptions turned into the export's sentences.
template <typename Make>
auto exportGuarded(const Make& make) -> decltype(make()) {
    // Opened before make runs, so it also spans the writer's constructor, where the document is
    // normalised and indexed.
    const core::WorkStep step(messages::kDocxTooLarge);
    // The order of the handlers matters: bad_alloc is itself a std::exception and would otherwise
    // get the general sentence.
    try {
        return make();
    } catch (const core::WorkBudgetExceeded& refused) {
        return core::fail(refused.what());
    } catch (const std::bad_alloc&) {
        return core::fail(std::string(messages::kOutOfMemoryOnDocx));
    } catch (const std::exception& e) {
        return core::fail(messages::cannotCreateDocx(e.what()));
    }
}

} // namespace

core::Result<Bytes> exportDocx(const model::Document& document, const DocxWriter::ArchiveFinish& finish) {
    return exportGuarded([&]() -> core::Result<Bytes> {
        DocxWriter writer(document);
        return writer.writePackage(finish);
    });
}

core::Result<Bytes> exportDocx(const model::Document& document) { return exportDocx(document, {}); }

// Success carries the warning text, which is empty when there is nothing to warn of. After a
// failure, out may already hold part of an archive.
core::Result<std::string> writeDocx(const model::Document& document, io::ByteOutput& out) {
    return exportGuarded([&]() -> core::Result<std::string> {
        DocxWriter writer(document);
        io::ZipWriter zip(out);
        writer.writeEntries(zip);
        if (!zip.end()) return core::fail(std::string(messages::kCannotCreateDocx));
        return writer.readBackWarning();
    });
}

} // namespace nolvar::docx
