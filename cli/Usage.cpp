// The usage text, byte for byte what `--help` prints after the header line.
#include "cli/Usage.h"

namespace nolvar::cli {

// The view points into storage that lasts for the whole run, so a caller can keep it without
// copying. The text is written by hand and nothing ties it to the option tables: a new option, or
// a changed limit such as the 0.1 to 10 of --scale, has to be entered here as well.
std::string_view usageText()
{
    // The named delimiter is needed because the text itself contains a closing parenthesis
    // followed by a quote, after "stopped at the limit", which would end a plain raw literal.
    // Escapes are not processed, so the \n in the description of --text prints as two characters.
    // Whatever stands between the delimiters is output, including indentation, and the line break
    // before the closing one ends the last line.
    static constexpr std::string_view text = R"usage(
usage:
  nolvar-cli --version | --help
  nolvar-cli info <file> [--json] [--no-layout]
  nolvar-cli convert <in> <out> [--format nolvar|json|docx|txt|html|pdf|png] [--page N] [--scale S]
  nolvar-cli new <out> [--template ID] [--text "..."] [--format F]
  nolvar-cli templates [--json]
  nolvar-cli stats <file> [--json] [--no-layout]
  nolvar-cli spell <file> [--json]
  nolvar-cli find <file> <text> [--replace TEXT --out FILE [--format F]] [--match-case]
                  [--whole-word] [--ignore-accents] [--regex] [--wildcards] [--json]
  nolvar-cli pages <file> [--json]
  nolvar-cli fonts [--search Q] [--json]

  Readable inputs: .nolvar, .json (web version), .docx and plain text.
  info prints the format, sections, counts, styles used, the fonts (with the installed
          family that draws each one), pages and the import warnings.
  convert writes the format given by --format, or the one of the output extension; the
          extension must match --format and is added when missing. pdf exports every page
          (or only --page N); png renders page N (default 1) at --scale S (0.1 to 10,
          default 1: one pixel per CSS px, 794 x 1123 for A4). Both warn about the fonts
          that are not installed and the families drawn instead.
  new creates a blank document, or the template ID (see templates). --text adds the
          text as paragraphs: one per line (a newline or the two characters \n), tabs kept.
  stats counts like Revisar > Contar palabras: headers and footers are not counted.
  --no-layout (info, stats) counts from the document only, without laying it out:
          fast on huge files; pages and lines are then reported as unknown.
  spell lists the misspelled words (Spanish dictionary) with their block, offset (UTF-16
          units) and suggestions. The exit code is 0 even when there are misspellings.
  find lists every match; with --replace it replaces them and writes --out. Both stop at
          5000 matches, and then say "(stopped at the limit)".
  pages lays the document out and prints, per page, its section and first/last blocks.
  fonts lists the font catalogue and whether each family is installed.
  Exit codes: 0 success, 1 error, 2 usage.
)usage";
    // The raw literal starts with the newline after its opening delimiter.
    return text.substr(1);
}

} // namespace nolvar::cli
