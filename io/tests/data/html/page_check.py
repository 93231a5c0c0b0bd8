"""Parses an exported page with an independent HTML5 parser and prints what the tests compare.

Usage: page_check.py PAGE.html. Prints one JSON object: the parse errors, the text of every
paragraph element (p, h1..h6) by its id, the number of elements of each tag, the attributes
that an exported page never uses, every link target, and the ids of paragraph elements that
appear more than once.
"""
import json
import sys

import html5lib

ALLOWED_ATTRIBUTES = {"lang", "charset", "name", "content", "class", "id", "style", "href",
                      "title", "src", "alt", "colspan", "rowspan"}
PARAGRAPH_TAGS = {"p", "h1", "h2", "h3", "h4", "h5", "h6"}


def main():
    with open(sys.argv[1], "rb") as page:
        data = page.read()
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    root = parser.parse(data, transport_encoding="utf-8")
    texts, tags, unexpected, hrefs, repeated = {}, {}, [], [], []
    for element in root.iter():
        if not isinstance(element.tag, str):
            continue
        tags[element.tag] = tags.get(element.tag, 0) + 1
        for attribute, value in element.attrib.items():
            if attribute not in ALLOWED_ATTRIBUTES:
                unexpected.append(element.tag + " " + attribute)
            if attribute == "href":
                hrefs.append(value)
        if element.tag in PARAGRAPH_TAGS and "id" in element.attrib:
            if element.attrib["id"] in texts:
                repeated.append(element.attrib["id"])
            texts[element.attrib["id"]] = "".join(element.itertext())
    errors = ["%s at %s" % (code, position) for position, code, _ in parser.errors]
    print(json.dumps({"errors": errors, "texts": texts, "tags": tags,
                      "unexpectedAttributes": unexpected, "hrefs": hrefs,
                      "repeatedParagraphs": repeated}))


if __name__ == "__main__":
    main()
