// The element reader of parseXml: prepared text (decoded, processing instructions dropped,
// whitespace-only content protected, prescanned) into the tree of XmlNode.
#pragma once

#include <memory>
#include <string_view>

#include "io/Xml.h"

namespace nolvar::io {

// The root element of the text with every descendant, its namespaces resolved against the
// bindings that the call adds to `scopes`; null when the text holds no element or the reader
// meets markup it refuses (an unknown entity, a bad character reference, an unterminated
// section, a missing tag name or '=').
std::unique_ptr<XmlNode> readXmlTree(std::string_view text, XmlScopes& scopes);

} // namespace nolvar::io
