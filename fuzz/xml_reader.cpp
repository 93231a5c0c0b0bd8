// libFuzzer target: any bytes given to the XML reader must give a tree or none, never a
// crash, a hang or a sanitizer report; a tree must answer every accessor. The bytes are parsed
// whether or not they declare a document type, so that the reader's own refusals are tested
// too and not only the callers' check.
#include "io/Xml.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

namespace {

// Calls every accessor on every node, so that pointers into the tree are dereferenced.
void visit(const nolvar::io::XmlNode& node, int depth)
{
    using namespace nolvar::io;
    if (node.isText) return;
    if (depth > nolvar::io::kXmlMaxDepth + 1) __builtin_trap();
    (void) node.text();
    (void) node.attrValue("r:id");
    (void) node.wordAttr("val");
    (void) node.attr(kXmlNamespace, "space");
    (void) node.child(kWordMainNamespace, "r");
    if (depth == 0) (void) node.descendants(kWordMainNamespace, "t");
    for (const XmlNode* child : node.elements()) {
        if (child->parent != &node) __builtin_trap();
        visit(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nolvar::io;
    try {
        const std::span<const std::uint8_t> bytes(data, size);
        (void) containsDoctypeOrEntity(bytes);
        const auto parsed = parseXml(bytes, kXmlMaxDepth);
        if (parsed) visit(*parsed->root, 0);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a reader fault.
    }
    return 0;
}
