// Footnotes, endnotes and comments. Notes are numbered before the body is written, so that
// its note references find them; comments are written after it, because only those whose
// range was placed in the body's text are kept.
#include <unordered_map>

#include "docx/CommentInitials.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/RecordCharges.h"
#include "docx/PartPieces.h"
#include "docx/WordText.h"
#include "io/TextHelpers.h"

namespace nolvar::docx {

namespace {

constexpr std::string_view nsWord2010 = "http://schemas.microsoft.com/office/word/2010/wordml";
constexpr std::string_view nsWord2012 = "http://schemas.microsoft.com/office/word/2012/wordml";
constexpr std::string_view nsMarkupCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
// The relationship type goes to documentRels.add as a full address, while the older parts pass a
// short word such as "comments" or "footnotes".
constexpr std::string_view commentsExtendedType = "http://schemas.microsoft.com/office/2011/relationships/commentsExtended";

// The note blocks of one kind, grouped by note id in order of first appearance: several
// blocks with one id are the paragraphs of one note.
struct NoteGroups {
    // The inner vectors point into the writer's blocks, so those must stay in place while the
    // groups are in use. An inner vector gets its first block in the same call that creates it,
    // which is why note.front() can be read without a test.
    std::vector<std::vector<const model::Block*>> notes;
    std::unordered_map<std::string, std::size_t> byId;

    // The block must have its fn set, as writeNotes checks before calling.
    void add(const model::Block& block) {
        // A new id is mapped to notes.size(), the index its vector gets on the next line. Blocks
        // with the ids a, b, a land at 0, 1 and 0, so the third joins the first.
        auto [it, added] = byId.try_emplace(block.fn->id, notes.size());
        if (added) notes.emplace_back();
        notes[it->second].push_back(&block);
    }
};

// A comment as the import reads back what writeComment writes of it.
CommentRecord readBackRecord(bool extended, std::int32_t id, const core::Json& comment) {
    CommentRecord record;
    const std::string author = io::jsonToText(comment["author"]);
    record.author = std::string(io::trimAscii(std::string_view(author)));
    // The fallback comes after trimming, so an author made only of blanks is held as "Autor",
    // although writeComment writes the blanks.
    if (record.author.empty()) record.author = "Autor";
    const std::string initials = io::jsonToText(comment["initials"]);
    record.initials = std::string(io::trimAscii(std::string_view(initials)));
    // A date that cannot be normalized leaves the record without one, matching writeComment, which
    // then drops the attribute.
    if (auto date = normalizeIsoDateTime(io::jsonToText(comment["date"]))) record.date = core::Json(std::move(*date));
    const std::string text = io::jsonToText(comment["text"]);
    record.text = std::string(io::trimAscii(std::string_view(text)));
    // writeComment puts the paragraph id in the markup only in the extended form, so otherwise
    // there is none to read back.
    if (extended) record.paraId = hex8(static_cast<std::uint32_t>(id));
    return record;
}

} // namespace

// Gives the eight-digit upper-case paragraph id for a comment id. comments.xml and
// commentsExtended.xml both take theirs from here, and they are matched only if the text is
// identical.
std::string hex8(std::uint32_t id) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // The offset keeps the ids of small numbers away from zero: 0 becomes 10000000 and 10 becomes
    // 1000000A.
    const std::uint32_t value = id + 0x10000000u;
    std::string out(8, '0');
    // The shift runs from 28 down to 0, so the highest four bits come first and leading zeros
    // stay.
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = digits[(value >> (28 - 4 * i)) & 0xF];
    return out;
}

// Sorts the note blocks by kind, where a kind other than "endnote" counts as a footnote, and
// writes one part for each kind that has notes.
void DocxWriter::writeNotes() {
    NoteGroups footnotes;
    NoteGroups endnotes;
    for (const auto& block : blocks) {
        if (!block.fn) continue;
        (block.fn->kind == "endnote" ? endnotes : footnotes).add(block);
    }
    writeNotesPart(footnotes.notes, false);
    writeNotesPart(endnotes.notes, true);
}

// Numbers the notes, then writes their paragraphs through the same writeParagraph as other text.
// With no notes it returns before touching the id map, the parts or the relationships;
// writeSettings relies on endnoteIds staying empty then.
void DocxWriter::writeNotesPart(const std::vector<std::vector<const model::Block*>>& notes, bool endnote) {
    if (notes.empty()) return;
    const std::string kind = endnote ? "endnote" : "footnote";
    auto& numbers = endnote ? endnoteIds : footnoteIds;
    std::int32_t number = 1;
    // Ids 0 and 1 belong to the two separator entries below, so counting starts at 2: three notes
    // get 2, 3 and 4. The map is complete before the first note paragraph is written.
    for (const auto& note : notes) numbers.insert_or_assign(note.front()->fn->id, ++number);

    PackagePart part;
    part.name = "word/" + kind + "s.xml";
    part.contentType = std::string(wordContentType) + "." + kind + "s+xml";
    // Relationships made while the note text is written belong to this part, not to the document.
    // The pointer refers to a local variable, so it must be set back before the function ends.
    currentRels = &part.rels;
    inMainDocument = false;
    const std::string referenceMark =
        "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind + "Ref/></w:r>";
    fillPart(part, [&](PartPieces& out) {
        out.append(xmlDeclaration);
        out.append("<w:" + kind + "s" + rootNamespaces() + ">");
        out.append("<w:" + kind + " w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:" + kind +
                   "><w:" + kind +
                   " w:type=\"continuationSeparator\" w:id=\"1\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:" +
                   kind + ">");
        // The second walk restarts the count and takes the notes in the same order, so the w:id
        // written here equals the number stored in the map.
        number = 1;
        for (const auto& note : notes) {
            // The first paragraph carries the reference mark, which replaces a note number typed
            // as a leading superscript run.
            const model::Block& first = *note.front();
            // Only the first run's kind and its sup property are tested, not its text, so another
            // superscript opening, such as a letter, is taken for the typed number too.
            const bool typedNumber = !first.runs.empty() && first.runs.front().kind == model::InlineKind::Text &&
                                     io::jsonToBool(first.runs.front().charProps["sup"]);
            out.append("<w:" + kind + " w:id=\"" + io::formatInt(++number) + "\">");
            // The last argument is the index of the first run to write: 1 skips the typed number,
            // 0 keeps the whole paragraph.
            out.append(writeParagraph(first, referenceMark, typedNumber ? 1 : 0));
            for (std::size_t i = 1; i < note.size(); ++i) out.append(writeParagraph(*note[i], ""));
            out.append("</w:" + kind + ">");
        }
        out.append("</w:" + kind + "s>");
    });
    parts.push_back(std::move(part));
    // part has just been moved from, so currentRels must leave it here, before the local goes out
    // of scope.
    currentRels = &documentRels;
    // The target is relative to the folder of the main document, hence no "word/" as in the part
    // name.
    documentRels.add(kind + "s", kind + "s.xml", "");
}

// Builds one w:comment element, used for comments and replies alike. The text is split at line
// feeds into one paragraph per line, and optional attributes are left out when they have no usable
// value.
std::string DocxWriter::writeComment(bool extended, std::int32_t id, const core::Json& comment) const {
    std::string author = io::jsonToText(comment["author"]);
    if (author.empty()) author = "Autor";
    std::string out = "<w:comment w:id=\"" + io::formatInt(id) + "\" w:author=\"" + xmlText(author) + "\"";
    if (auto date = normalizeIsoDateTime(io::jsonToText(comment["date"]))) out += " w:date=\"" + *date + "\"";
    const std::string initials = io::jsonToText(comment["initials"]);
    if (!initials.empty()) out += " w:initials=\"" + xmlText(initials) + "\"";
    out += ">";
    const std::string text = io::jsonToText(comment["text"]);
    std::size_t start = 0;
    // The loop has no condition because even an empty text needs one paragraph to carry the
    // annotation mark. "a\nb" gives two paragraphs, and a text that ends in a line feed gets an
    // empty last one.
    for (bool firstLine = true;; firstLine = false) {
        const std::size_t end = text.find('\n', start);
        const bool lastLine = end == std::string::npos;
        // The id goes on the last paragraph, since that is the one a commentEx entry refers to.
        out += extended && lastLine ? "<w:p w14:paraId=\"" + hex8(static_cast<std::uint32_t>(id)) + "\">" : "<w:p>";
        if (firstLine) out += "<w:r><w:annotationRef/></w:r>";
        // Without xml:space, a reader may drop blanks at either end of the line.
        out += "<w:r><w:t xml:space=\"preserve\">" +
               xmlText(std::string_view(text).substr(start, lastLine ? std::string::npos : end - start)) +
               "</w:t></w:r></w:p>";
        if (lastLine) break;
        start = end + 1;
    }
    out += "</w:comment>";
    return out;
}

// placedComments holds indexes into the comments array, and such an index also serves as the
// comment's w:id. Replies take their ids from replyIdsByComment.
void DocxWriter::writeComments() {
    if (placedComments.empty()) return;
    const auto& comments = json["comments"].arrayRef();
    // One placed comment with replies or marked as resolved is enough to switch the whole output
    // to the extended form, because comments.xml has no place for either fact.
    bool extended = false;
    for (std::int32_t index : placedComments)
        extended = extended || replyIdsByComment.contains(index) ||
                   io::jsonToBool(comments[static_cast<std::size_t>(index)]["resolved"]);

    // Each placed comment and then its placed replies, with the paragraph id of the comment a
    // reply answers (empty for a comment); both parts walk them in this order.
    const auto eachComment = [&](const auto& visit) {
        for (std::int32_t index : placedComments) {
            const core::Json& comment = comments[static_cast<std::size_t>(index)];
            const std::string paraId = hex8(static_cast<std::uint32_t>(index));
            // The empty parent id is how the visitors tell a comment from a reply.
            visit(index, comment, std::string_view());
            const auto replies = replyIdsByComment.find(index);
            if (replies == replyIdsByComment.end()) continue;
            // j advances only for replies that are objects, so other entries use up no id. With
            // ids 7 and 8 and the replies A, "x", B, A gets 7 and B gets 8.
            std::size_t j = 0;
            for (const auto& reply : comment["replies"].arrayRef()) {
                if (!reply.isObject()) continue;
                // Replies beyond the ids given out are left out of both parts.
                if (j >= replies->second.size()) break;
                visit(replies->second[j++], reply, std::string_view(paraId));
            }
        }
    };

    // What the import will hold of each comment written: its entry as it reads the part, and
    // once the body is read the value made of it (a reply's inside the comment it answers).
    eachComment([&](std::int32_t id, const core::Json& comment, std::string_view parent) {
        CommentRecord record = readBackRecord(extended, id, comment);
        ++commentReferences;
        commentEntryCharges += commentEntryBytes(io::formatInt(id), record);
        const std::uint64_t taken = commentTextBytes(record);
        if (!parent.empty()) {
            commentValueCharges += madeValueBytes(replyValue(record), taken);
            return;
        }
        // Initials are derived from the author only for the finished value; the entry was charged
        // above with the initials as they stand in the part.
        std::string initials = record.initials.empty() ? initialsFromAuthor(record.author) : record.initials;
        const CommentPlace place{io::jsonToText(comment["blockId"]), 0, 0, false};
        commentValueCharges += madeValueBytes(
            commentValue(io::formatInt(id), record, std::move(initials), place, core::Json::array()), taken);
    });

    PackagePart part;
    part.name = "word/comments.xml";
    part.contentType = std::string(wordContentType) + ".comments+xml";
    fillPart(part, [&](PartPieces& out) {
        out.append(xmlDeclaration);
        out.append("<w:comments" + rootNamespaces());
        // mc:Ignorable lets a reader that does not know the w14 namespace pass over the paragraph
        // ids instead of rejecting the part.
        if (extended)
            out.append(" xmlns:w14=\"" + std::string(nsWord2010) + "\" xmlns:mc=\"" + std::string(nsMarkupCompatibility) +
                       "\" mc:Ignorable=\"w14\"");
        out.append(">");
        // Replies stand here as plain siblings of their comment, so the parent id is unused; the
        // link between them is written only in commentsExtended.xml.
        eachComment([&](std::int32_t id, const core::Json& comment, std::string_view) {
            out.append(writeComment(extended, id, comment));
        });
        out.append("</w:comments>");
    });
    parts.push_back(std::move(part));
    documentRels.add("comments", "comments.xml", "");
    if (!extended) return;

    PackagePart more;
    more.name = "word/commentsExtended.xml";
    more.contentType = std::string(wordContentType) + ".commentsExtended+xml";
    fillPart(more, [&](PartPieces& out) {
        out.append(xmlDeclaration);
        out.append("<w15:commentsEx xmlns:w15=\"" + std::string(nsWord2012) + "\" xmlns:mc=\"" +
                   std::string(nsMarkupCompatibility) + "\" mc:Ignorable=\"w15\">");
        eachComment([&](std::int32_t id, const core::Json& comment, std::string_view parent) {
            // This must be the id that writeComment put on the comment's last paragraph. A reply
            // with id 5 to comment 0 gets 10000005 with the parent 10000000.
            std::string extension = "<w15:commentEx w15:paraId=\"" + hex8(static_cast<std::uint32_t>(id)) + "\"";
            if (!parent.empty()) extension += " w15:paraIdParent=\"" + std::string(parent) + "\"";
            // The resolved state belongs to the thread, so a reply is written with 0 whatever its
            // own data says.
            const bool done = parent.empty() && io::jsonToBool(comment["resolved"]);
            extension += std::string(" w15:done=\"") + (done ? "1" : "0") + "\"/>";
            out.append(extension);
        });
        out.append("</w15:commentsEx>");
    });
    parts.push_back(std::move(more));
    documentRels.add(std::string(commentsExtendedType), "commentsExtended.xml", "");
}

} // namespace nolvar::docx
