// The peer's copy of a benchmark text: a Python script that writes the lines of a UTF-8 text
// file as an OpenDocument text, every paragraph in one style of the given family, 11 pt, 115 %
// line spacing and 8 pt after.
// Run: python3 odt.py <in.txt> <out.odt> <family>
#pragma once

namespace nolvar::bench {

inline const char* const kMakeOdt = R"py(
import sys, zipfile
from xml.sax.saxutils import escape
family = sys.argv[3]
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
          '</office:document-styles>') % (ns, escape(family), escape(family))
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

} // namespace nolvar::bench
