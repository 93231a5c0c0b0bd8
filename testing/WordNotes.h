// Word documents heavy with comments, footnotes, table rows or header paragraphs, for the tests and benchmarks of
// what an import holds: each paragraph of the body cites one comment or note of `characters`
// letters of ordinary words, so a file of a few megabytes holds hundreds of megabytes of text.
#pragma once

#include <cstddef>
#include <string>

namespace nolvar::test {

// `comments` paragraphs, each the range of one comment in word/comments.xml.
std::string wordCommentsDocument(int comments, std::size_t characters);

// `notes` paragraphs, each citing one footnote of word/footnotes.xml.
std::string wordFootnotesDocument(int notes, std::size_t characters);

// One table of `rows` rows of four cells, each cell shaded and bordered, its paragraph spaced
// and centred, its runs in a named font, bold or italic and coloured, as report generators
// write them.
std::string wordTableDocument(int rows);

// `paragraphs` paragraphs, each a link to its own web address.
std::string wordLinksDocument(int paragraphs);

enum class HeaderOrFooter { Header, Footer };

// One paragraph of body under a section whose default header (or footer) is `paragraphs`
// short paragraphs.
std::string wordHeaderFooterDocument(int paragraphs, HeaderOrFooter which);

// `items` of each kind of record: body paragraphs that each hold the range of a comment and
// cite a footnote (both of 120 letters), rows of a two-cell table, and paragraphs of the
// default header.
std::string wordMixedDocument(int items);

} // namespace nolvar::test
