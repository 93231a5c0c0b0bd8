#!/usr/bin/env python3
"""The largest Word table a nolvar-cli binary opens, and lays out to PDF, before its work budget
refuses it: the README's size figures come from this script.

    python3 bench/table-ceiling.py BINARY [--shape SHAPE ...]

Each shape is a table of one kind of row, made here the way a new user's program or an office
suite writes them; the script bisects on the number of rows, by `info --no-layout` (the open)
and by `convert … .pdf` (the layout and the export), and prints the last count that passed, the
first that was refused, the file's size at the refused count and the refusal's own words.
Shapes:
- five-formatted: five cells a row, each with its four borders, a fill and two formatted runs
  (a bold face and size, then an italic colour), as python-docx users build a report;
- suite: two cells a row, each with its width, borders, fill, margins, alignment and a paragraph
  and run with their fonts, sizes and languages, as an office suite writes a saved table;
- libreoffice: two cells a row, the second with a bold word, as LibreOffice itself writes an HTML
  table it was given (soffice, with a profile of its own, converts a three-row table once; its
  package is kept and its second row repeated).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def five_formatted_row(i):
    cells = []
    for c in range(5):
        borders = "".join(f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="808080"/>'
                          for side in ("top", "left", "bottom", "right"))
        cells.append(
            f'<w:tc><w:tcPr><w:tcW w:w="1870" w:type="dxa"/><w:tcBorders>{borders}</w:tcBorders>'
            f'<w:shd w:val="clear" w:color="auto" w:fill="{"DDEEFF" if i % 2 else "FFFFFF"}"/></w:tcPr>'
            f'<w:p><w:r><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:b/><w:sz w:val="20"/></w:rPr>'
            f'<w:t xml:space="preserve">Fila {i} </w:t></w:r>'
            f'<w:r><w:rPr><w:i/><w:color w:val="1F4E79"/><w:sz w:val="18"/></w:rPr>'
            f'<w:t>columna {c}</w:t></w:r></w:p></w:tc>')
    return "<w:tr>" + "".join(cells) + "</w:tr>"


def suite_row(i):
    run_format = ('<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/>'
                  '<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="es-ES" w:eastAsia="es-ES" w:bidi="ar-SA"/>')
    row = "<w:tr><w:trPr></w:trPr>"
    for column in ("a", "b"):
        borders = "".join(f'<w:{side} w:val="single" w:sz="2" w:space="0" w:color="000000"/>'
                          for side in ("top", "left", "bottom", "right"))
        margins = "".join(f'<w:{side} w:w="55" w:type="dxa"/>' for side in ("top", "left", "bottom", "right"))
        row += (f'<w:tc><w:tcPr><w:tcW w:w="4675" w:type="dxa"/><w:tcBorders>{borders}</w:tcBorders>'
                f'<w:shd w:val="clear" w:color="auto" w:fill="FFFFFF"/><w:tcMar>{margins}</w:tcMar>'
                f'<w:vAlign w:val="center"/></w:tcPr><w:p><w:pPr><w:pStyle w:val="Normal"/><w:bidi w:val="0"/>'
                f'<w:spacing w:before="0" w:after="0"/><w:jc w:val="left"/><w:rPr>{run_format}</w:rPr></w:pPr>'
                f'<w:r><w:rPr>{run_format}</w:rPr><w:t>celda {i} {column}</w:t></w:r></w:p></w:tc>')
    return row + "</w:tr>"


SHAPES = {
    "five-formatted": (five_formatted_row, 5, 1870),
    "suite": (suite_row, 2, 4675),
    "libreoffice": (None, 2, 0),
}


def libreoffice_package(folder):
    """LibreOffice's own .docx of a three-row table: its parts, and its document cut around the rows."""
    html = "".join(f"<tr><td>celda {i} a</td><td><b>celda</b> {i} b</td></tr>" for i in range(3))
    with open(os.path.join(folder, "t.html"), "w") as f:
        f.write(f"<html><body><table border=1>{html}</table></body></html>")
    subprocess.run(["soffice", f"-env:UserInstallation=file://{folder}/profile", "--headless", "--convert-to",
                    "docx:MS Word 2007 XML", "--outdir", folder, os.path.join(folder, "t.html")],
                   check=True, capture_output=True)
    with zipfile.ZipFile(os.path.join(folder, "t.docx")) as z:
        parts = {name: z.read(name) for name in z.namelist()}
    document = parts["word/document.xml"].decode()
    rows = re.findall(r"<w:tr>.*?</w:tr>", document)
    head = document[:document.index(rows[0])]
    tail = document[document.index(rows[-1]) + len(rows[-1]):]
    return parts, head, rows[1], tail


def write_libreoffice_docx(path, rows, package):
    parts, head, row, tail = package
    body = "".join(row.replace("celda 1 a", f"celda {i} a").replace("</w:t></w:r><w:r><w:rPr></w:rPr><w:t xml:space=\"preserve\"> 1 b",
                                                                    f"</w:t></w:r><w:r><w:rPr></w:rPr><w:t xml:space=\"preserve\"> {i} b")
                   for i in range(rows))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, (head + body + tail).encode() if name == "word/document.xml" else data)
    return os.path.getsize(path)


PACKAGES = {}


def write_docx(path, shape, rows):
    if shape == "libreoffice":
        if shape not in PACKAGES:
            PACKAGES[shape] = libreoffice_package(os.path.dirname(path))
        return write_libreoffice_docx(path, rows, PACKAGES[shape])
    make_row, columns, width = SHAPES[shape]
    grid = "".join(f'<w:gridCol w:w="{width}"/>' for _ in range(columns))
    body = "".join(make_row(i) for i in range(rows))
    document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {W}><w:body>'
                f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>{grid}</w:tblGrid>{body}'
                f'</w:tbl><w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
                f'<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr></w:body></w:document>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/document.xml", document)
    return os.path.getsize(path)


def run(binary, args, folder):
    result = subprocess.run([binary] + args, cwd=folder, capture_output=True, text=True)
    return result.returncode, result.stderr.strip()


def ceiling(binary, shape, args_for, folder, low, high):
    """Bisects rows in (low, high]: low passes, high is refused (checked first)."""
    path = os.path.join(folder, "table.docx")
    write_docx(path, shape, high)
    code, err = run(binary, args_for(path), folder)
    if code == 0:
        return high, None, os.path.getsize(path), "nothing refused up to here"
    refusal = err
    while high - low > max(low // 100, 50):
        middle = (low + high) // 2
        write_docx(path, shape, middle)
        code, err = run(binary, args_for(path), folder)
        if code == 0:
            low = middle
        else:
            high, refusal = middle, err
    size = write_docx(path, shape, high)
    return low, high, size, refusal


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--shape", action="append", choices=sorted(SHAPES))
    parser.add_argument("--most", type=int, default=120000, help="rows tried at the most")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    with tempfile.TemporaryDirectory() as folder:
        for shape in options.shape or sorted(SHAPES):
            for what, args_for in (("open", lambda p: ["info", p, "--no-layout"]),
                                   ("pdf", lambda p: ["convert", p, os.path.join(folder, "out.pdf")])):
                passed, refused, size, words = ceiling(binary, shape, args_for, folder, 1000, options.most)
                print(f"{shape:15} {what:5} passes at {passed} rows; refused at {refused} rows "
                      f"({size / 1e6:.2f} MB): {words.splitlines()[-1] if words else ''}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
