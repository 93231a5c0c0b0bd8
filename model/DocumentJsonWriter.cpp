// The text of "document.json" written straight from the records: each top-level member and
// each body block becomes a small tree that is written and dropped at once, so that writing
// never holds a tree of the whole document beside its records and its text.
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/JsonTextWriter.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/Styles.h"

namespace nolvar::model {

using core::Json;

namespace {

// The text written so far, handed to the sink in pieces of about kPiece bytes when there is
// one; without a sink it grows into the whole text.
class Output {
public:
    Output(std::string& text, const DocumentTextSink* sink) : text_(text), sink_(sink) {}

    void flushIfFull() {
        if (sink_ && text_.size() >= kPiece) flush();
    }
    void flush() {
        if (!sink_ || text_.empty()) return;
        (*sink_)(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string& text_;
    const DocumentTextSink* sink_;
};

template <typename Record, typename ToJson>
void writeRecords(core::JsonTextWriter& out, Output& pieces, std::string_view key, const std::vector<Record>& records,
                  ToJson toJson) {
    out.key(key);
    out.beginArray();
    for (const Record& record : records) {
        out.element();
        out.value(toJson(record));
        pieces.flushIfFull();
    }
    out.end();
}

// The value itself when it is of the wanted kind, else the fallback; nothing is copied.
void writeObjectOr(core::JsonTextWriter& out, std::string_view key, const Json& value, const Json& fallback) {
    out.member(key, value.isObject() ? value : fallback);
}

void writeArrayOrEmpty(core::JsonTextWriter& out, std::string_view key, const Json& value) {
    if (value.isArray())
        out.member(key, value);
    else
        out.member(key, Json::array());
}

void writeDocument(const Document& doc, bool pretty, std::string& text, const DocumentTextSink* sink) {
    Output pieces(text, sink);
    core::JsonTextWriter out(text, pretty ? 2 : -1);
    out.beginObject();
    out.member("version", Json(doc.version));
    out.member("app", Json(doc.app));
    out.member("locale", Json(doc.locale));
    out.member("name", Json(doc.name));
    out.member("createdAt", Json(doc.createdAt));
    out.member("modifiedAt", Json(doc.modifiedAt));
    writeObjectOr(out, "theme", doc.theme, doc.theme.isObject() ? Json() : makeDefaultTheme());
    writeRecords(out, pieces, "styles", doc.styles, styleToJson);
    writeRecords(out, pieces, "numbering", doc.numbering, listToJson);
    writeRecords(out, pieces, "sections", doc.sections, sectionToJson);
    writeRecords(out, pieces, "body", doc.blocks, blockToJson);
    writeArrayOrEmpty(out, "footnotes", doc.footnotes);
    writeRecords(out, pieces, "comments", doc.comments, commentToJson);
    writeArrayOrEmpty(out, "trackChanges", doc.trackChanges);
    out.key("media");
    out.beginObject();
    for (const auto& [name, item] : doc.media) out.member(name, mediaToJson(item));
    out.end();
    writeRecords(out, pieces, "bookmarks", doc.bookmarks, bookmarkToJson);
    out.member("pageColor", doc.pageColor);
    out.member("watermark", doc.watermark);
    out.member("pageBorder", doc.pageBorder);
    out.member("tracking", trackingToJson(doc.tracking));
    writeObjectOr(out, "protection", doc.protection, detail::defaultProtection());
    writeObjectOr(out, "ink", doc.ink, Json::emptyObject());
    out.member("mailMerge", doc.mailMerge);
    out.key("dictionary");
    out.beginArray();
    for (const std::string& word : doc.dictionary) {
        out.element();
        core::appendJsonString(text, word);
    }
    out.end();
    writeObjectOr(out, "activeView", doc.activeView, Json::emptyObject());

    // Members the model does not hold follow, each key once, never one of the model's own.
    std::unordered_set<std::string_view> written(std::begin(documentKeys), std::end(documentKeys));
    for (const Json::Member& m : doc.extras.objectRef()) {
        if (m.key == "_warnings" || !written.insert(m.key).second) continue;
        out.member(m.key, m.value);
    }
    out.end();
    pieces.flush();
}

} // namespace

std::string serializeDocument(const Document& doc, bool pretty) {
    std::string text;
    writeDocument(doc, pretty, text, nullptr);
    return text;
}

void writeDocumentJson(const Document& doc, bool pretty, const DocumentTextSink& sink) {
    std::string piece;
    writeDocument(doc, pretty, piece, &sink);
}

} // namespace nolvar::model
