// The rows of a built-in word table, kept in the program as one UTF-8 text, a row a line: the
// tables hold some hundred and fifty thousand rows, which as separate UTF-16 literals each with
// its own view would cost the program several times the room of their letters. The rows are
// read out, as UTF-16 views, when the tables are first asked for (at build time, for the
// second rule set and in tests; the first rule set's lexicon is carried ready made).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::spell {

class TableRows {
public:
    // `lines`: every row followed by a line feed.
    explicit TableRows(std::string_view lines);
    TableRows(const TableRows&) = delete;
    TableRows& operator=(const TableRows&) = delete;

    std::span<const std::u16string_view> rows() const { return rows_; }

private:
    std::u16string text_;
    std::vector<std::u16string_view> rows_;
};

} // namespace nolvar::spell
