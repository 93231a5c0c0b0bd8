// What the Word-export tests share: a writer over a "document.json" text, the entries of a
// written package, and the package checker run on every package a test writes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docx/DocxWriter.h"
#include "testing/JsonLiteral.h"

namespace nolvar::docx::testing {

// The text from the first `open` through the first `close` after it; "<missing>" without one.
std::string between(const std::string& text, const std::string& open, const std::string& close);

// How many times `needle` occurs in `text`.
std::size_t countOf(const std::string& text, const std::string& needle);

// A writer over the normalised value of `jsonText` (which must parse).
std::unique_ptr<DocxWriter> writerFor(std::string_view jsonText);

// The record of a run or a block given as "document.json" text, read as a document's would be.
model::Inline runOf(std::string_view jsonText);
model::Block blockOf(std::string_view jsonText);

// The whole package of `jsonText`, exported through the writer.
Bytes packageFor(std::string_view jsonText);

std::vector<std::string> entryNames(const Bytes& package);
std::string entryText(const Bytes& package, std::string_view name);

// A valid one-pixel greyscale PNG; different shades give different bytes.
Bytes pngOf(std::uint8_t shade);

// The whole package of `jsonText` with the media items of `document`.
Bytes packageWith(const model::Document& document, std::string_view jsonText);

// Runs the package checker on a .docx file; its complaints, empty when it found none.
std::string checkPackageFile(const std::string& path);
// The same for a package in memory (written to a scratch file first).
std::string checkPackage(const Bytes& package);

} // namespace nolvar::docx::testing
