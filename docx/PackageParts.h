// Package paths and the markup-compatibility choice, shared by the Word readers.
#pragma once

#include "io/Xml.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::docx {

// Splits at every '/', keeping empty segments ("" gives one empty segment).
std::vector<std::string> splitPath(std::string_view path);

// A relationship target as a package path, relative to the folder of `base`: backslashes count
// as slashes, "." and empty segments are skipped, ".." climbs (never above the root). A target
// that starts with '/' is taken from the root as written.
std::string resolveTargetPath(std::string_view base, std::string_view target);

// "word/_rels/document.xml.rels" for "word/document.xml".
std::string relationshipsPartPath(std::string_view path);

// The first mc:Choice child (its Requires is not evaluated), else the last mc:Fallback, else null.
const io::XmlNode* chooseAlternateContent(const io::XmlNode& node);

// The number of start tags in XML text, counted before parsing ('<' followed by anything but
// '/', '!' or '?', NUL bytes of UTF-16 skipped): never fewer than the parser would build.
std::uint64_t countStartTags(std::string_view text);

// Start tags as countStartTags counts them, the "=" outside quotes inside them (an upper bound
// on the attributes the parser will build), and the stretches between tags that may become
// text nodes (any holding more than whitespace, and whitespace before an end tag).
struct XmlShape {
    std::uint64_t elements = 0;
    std::uint64_t attributes = 0;
    std::uint64_t texts = 0;
};
XmlShape measureXml(std::string_view text);
// What the parsed tree of `text` will take in memory, estimated from its shape and size
// (kParsedBytesPerElement, kParsedBytesPerTextNode, kParsedBytesPerAttribute,
// kParsedSixteenthsPerTextByte): within twice what the tree really holds for parts of any size
// that matters.
std::uint64_t parsedXmlBytes(std::string_view text);

} // namespace nolvar::docx
