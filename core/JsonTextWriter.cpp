/*
 * Appends JSON text to the caller's string, keeping one `open_` entry per unclosed container: the
 * top entry settles commas and the closing bracket, and the stack's size plus `depth_` gives the
 * indentation.
 */
#include "core/JsonTextWriter.h"

#include <cstring>

namespace nolvar::core {

JsonTextWriter::JsonTextWriter(std::string& out, int indent, int depth)
    : out_(out), indent_(indent), depth_(depth) {}

void JsonTextWriter::beginObject() { open('{'); }

void JsonTextWriter::beginArray() { open('['); }

void JsonTextWriter::open(char bracket) {
    out_ += bracket;
    open_.push_back({bracket == '{' ? '}' : ']', false});
}

void JsonTextWriter::end() {
    // Copied because the pop destroys the entry. Popping first also makes the stack's size the
    // container's own level, so the bracket lines up with the line that opened it.
    const Open closed = open_.back();
    open_.pop_back();
    // An empty container is "{}" or "[]", with nothing between its brackets.
    if (closed.written) newlineIndent(depth_ + static_cast<int>(open_.size()));
    out_ += closed.closing;
}

void JsonTextWriter::separate() {
    Open& container = open_.back();
    if (container.written) out_ += ',';
    container.written = true;
    newlineIndent(depth_ + static_cast<int>(open_.size()));
}

void JsonTextWriter::key(std::string_view name) {
    separate();
    appendJsonString(out_, name);
    out_ += indent_ >= 0 ? std::string_view(": ") : std::string_view(":");
}

void JsonTextWriter::element() { separate(); }

void JsonTextWriter::value(const Json& v) { v.dumpTo(out_, indent_, depth_ + static_cast<int>(open_.size())); }

void JsonTextWriter::newlineIndent(int level) {
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_) * static_cast<std::size_t>(level), ' ');
}

} // namespace nolvar::core
