#!/bin/sh
# Regenerates the sample Word documents from their sources: pandoc (Markdown), python-docx
# (make_pydocx.py) and LibreOffice headless (.fodt; its equations need libreoffice-math-nogui).
# The outputs are committed so the tests do not need these programs.
set -eu
cd "$(dirname "$0")"
pandoc sample.md -o pandoc-sample.docx
pandoc math.md -o pandoc-math.docx
/usr/bin/python3 make_pydocx.py pydocx-sample.docx
tmp=$(mktemp -d)
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp" lo-sample.fodt >/dev/null
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp" lo-math.fodt >/dev/null
# Cross-references to a heading and to a bookmarked phrase, as LibreOffice writes them.
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp" lo-refs.fodt >/dev/null
mv "$tmp/lo-sample.docx" "$tmp/lo-math.docx" "$tmp/lo-refs.docx" .
# Sections, headers, notes, comments, a picture and a text frame.
/usr/bin/python3 make_pydocx_parts.py pydocx-parts.docx picture.png
soffice --headless -env:UserInstallation="file://$tmp/profile" --convert-to docx --outdir "$tmp" lo-parts.fodt >/dev/null
/usr/bin/python3 add_comment_reply.py "$tmp/lo-parts.docx"
mv "$tmp/lo-parts.docx" lo-parts.docx
rm -rf "$tmp"
