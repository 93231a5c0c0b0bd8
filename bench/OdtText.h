// The peer's copy of a benchmark text: a Python script that writes the lines of a UTF-8 text
// file as an OpenDocument text, every paragraph in one style of the given family, 11 pt, 115 %
// line spacing and 8 pt after, on the page a new document of the tool has (size and margins, so
// page counts compare).
// Run: python3 odt.py <in.txt> <out.odt> <family> <width> <height> <top> <right> <bottom> <left>
// (the page's size and margins in centimetres)
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/BenchRun.h"
#include "bench/SpanishText.h"
#include "fonts/JuceMeasurer.h"
#include "model/Section.h"
#include "testing/Scratch.h"

namespace nolvar::bench {

inline const char* const kMakeOdt = R"py(
import sys, zipfile
from xml.sax.saxutils import escape
family = sys.argv[3]
width, height, top, right, bottom, left = sys.argv[4:10]
lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
if lines and lines[-1] == '':
    lines.pop()
ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"')
styles = ('<?xml version="1.0" encoding="UTF-8"?><office:document-styles %s><office:styles>'
          '<style:default-style style:family="paragraph"><style:paragraph-properties fo:line-height="115%%" '
          'fo:margin-top="0pt" fo:margin-bottom="8pt"/><style:text-properties style:font-name="%s" '
          'fo:font-family="%s" fo:font-size="11pt"/></style:default-style></office:styles>'
          '<office:automatic-styles><style:page-layout style:name="pm1"><style:page-layout-properties '
          'fo:page-width="%scm" fo:page-height="%scm" style:print-orientation="portrait" fo:margin-top="%scm" '
          'fo:margin-right="%scm" fo:margin-bottom="%scm" fo:margin-left="%scm"/></style:page-layout>'
          '</office:automatic-styles><office:master-styles><style:master-page style:name="Standard" '
          'style:page-layout-name="pm1"/></office:master-styles>'
          '</office:document-styles>') % (ns, escape(family), escape(family), width, height, top, right, bottom, left)
body = ''.join('<text:p>%s</text:p>' % escape(l) for l in lines)
content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content %s><office:body><office:text>%s'
           '</office:text></office:body></office:document-content>') % (ns, body)
manifest = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest '
            'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
            '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>'
            '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
            '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
            '</manifest:manifest>')
with zipfile.ZipFile(sys.argv[2], 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.text', compress_type=zipfile.ZIP_STORED)
    z.writestr('content.xml', content, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('styles.xml', styles, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('META-INF/manifest.xml', manifest, compress_type=zipfile.ZIP_DEFLATED)
)py";

// The page both copies are laid out on, for the benchmarks' headings.
inline std::string pageDescription() {
    const model::PageSetup page;
    char text[96];
    std::snprintf(text, sizeof text, "%.1f x %.1f cm, margins %.2f cm", page.w * 2.54 / 1440.0, page.h * 2.54 / 1440.0,
                  page.marginTop * 2.54 / 1440.0);
    return text;
}

// Writes the layout benchmarks' input into `dir`: es.txt (6,000 lines of Spanish text) for the
// tool and, at `odt` (relative to `dir`), the same text as an OpenDocument in the family the
// tool draws "Aptos" with, for the peer. That family, or nothing (with a line printed) when the
// peer's copy fails.
inline std::optional<std::string> writeSpanishTextAndOdt(const std::filesystem::path& dir, const std::string& odt) {
    nolvar::test::writeFile(dir / "es.txt", spanishText(6000));
    nolvar::test::writeFile(dir / "odt.py", kMakeOdt);
    std::string family;
    {
        nolvar::fonts::JuceMeasurer measurer;
        family = measurer.resolveFamily("Aptos");
    }
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const model::PageSetup page;
    const auto cm = [](int twips) { return std::to_string(twips * 2.54 / 1440.0); };
    if (runProgram({python, "odt.py", "es.txt", odt, family, cm(page.w), cm(page.h), cm(page.marginTop),
                    cm(page.marginRight), cm(page.marginBottom), cm(page.marginLeft)},
                   dir)
            .code == 0)
        return family;
    std::printf("cannot write %s\n", odt.c_str());
    return std::nullopt;
}

} // namespace nolvar::bench
