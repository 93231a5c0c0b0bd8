// The element reader of parseXml: prepared text (decoded, processing instructions dropped,
// whitespace-only content protected, prescanned) into the tree of XmlNode.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "io/Xml.h"

namespace nolvar::io {

// The root element of the text with every descendant, its namespaces resolved against the
// bindings that the call adds to `scopes`; null when the text holds no element or the reader
// meets markup it refuses (an unknown entity, a bad character reference, an unterminated
// section, a missing tag name or '=').
//
// What the prescan learns of one start tag: the children its element will get (elements, texts
// and CDATA sections, as the reader will read them) and its attributes.
struct XmlTagShape {
    std::uint32_t children = 0;
    std::uint32_t attributes = 0;
};

// `tagShapes`, when given, holds the shape of each start tag in document order: each list of
// children and of attributes is then made once at its size. The tree is the same with or
// without them, and with wrong ones.
std::unique_ptr<XmlNode> readXmlTree(std::string_view text, XmlScopes& scopes,
                                     std::span<const XmlTagShape> tagShapes = {});

} // namespace nolvar::io
