// Package paths and the markup-compatibility choice, shared by the Word readers.
#pragma once

#include "docx/PartAcceptance.h"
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

} // namespace nolvar::docx
