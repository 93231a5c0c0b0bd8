# Writes the real Word files of the import sweep into the folder given: pandoc from Markdown,
# LibreOffice headless from flat ODT, and python-docx, each source exercising a different part
# of the import (styles, runs, fields, links, lists, tables, sections, headers and footers,
# notes, comments, pictures, text boxes, bookmarks, tracked changes, equations).
# Prints the names of the files written, one a line; a program that is missing is skipped.
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)



def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes([200, 40, 40]) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PNG = png(4, 4)
with open(os.path.join(out, "pixel.png"), "wb") as f:
    f.write(PNG)

written = []

PANDOC = {
    "pd-headings": "# Uno\n\n## Dos\n\n### Tres\n\nTexto con **negrita**, *cursiva*, ~~tachado~~, H~2~O, x^2^ y [versalitas]{.smallcaps}.\n",
    "pd-lists": "1. uno\n2. dos\n    - anidado\n    - otro\n        1. más hondo\n3. tres\n\n- [ ] tarea\n- [x] hecha\n\n5. empieza en cinco\n6. seis\n",
    "pd-tables": "| A | B | C |\n|:--|:-:|--:|\n| 1 | 2 | 3 |\n| á | é | í |\n\n+------+------+\n| x    | y    |\n+======+======+\n| - a  | dos  |\n| - b  | líneas |\n+------+------+\n",
    "pd-notes": "Texto con nota[^1] y otra[^2].\n\n[^1]: La nota con *formato*.\n[^2]: Segunda nota.\n\n    con párrafo\n",
    "pd-math": "Inline $\\frac{a}{b} + \\sqrt[3]{x}$ y $e^{i\\pi}+1=0$.\n\n$$\\sum_{k=0}^{\\infty} \\frac{x^k}{k!} = e^x$$\n\n$$\\lim_{n \\to \\infty} \\left(1+\\frac{1}{n}\\right)^n$$\n\n$$\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}$$\n\n$$\\prod_{i=1}^n i \\quad \\bigcup_i A_i \\quad \\int_a^b f$$\n",
    "pd-links": "Un [enlace](https://example.org/?a=1&b=2 \"título\"), <https://auto.example>, [interno](#destino).\n\n# Destino {#destino}\n\nFin.\n",
    "pd-code": "```python\nprint('hola')\n    sangría\n```\n\n> Cita\n>\n> > anidada\n\n---\n\n| línea uno\n|    línea dos\n",
    "pd-image": "![Un píxel](pixel.png){width=2cm}\n\nTexto tras la imagen.\n",
    "pd-deflist": "Término\n:   Definición uno\n\nOtro\n:   Definición dos\n\n::: {custom-style=\"Estilo propio\"}\nPárrafo con estilo propio.\n:::\n\n[texto]{custom-style=\"Carácter propio\"}\n",
    "pd-meta": "---\ntitle: Título del documento\nauthor: Autora\ndate: 2024-05-01\nabstract: Resumen breve.\n---\n\nCuerpo.\n",
    "pd-toc": "---\ntitle: Con índice\n---\n\n# Primero\n\nUno.\n\n# Segundo\n\nDos.\n",
    "pd-unicode": "Ñandú, pingüino, cigüeña; emoji 😀; árabe مرحبا; CJK 漢字; combinado e\u0301.\n\nTab\\\nsalto.\n",
}
if shutil.which("pandoc"):
    for name, md in PANDOC.items():
        src = os.path.join(out, name + ".md")
        with open(src, "w", encoding="utf-8") as f:
            f.write(md)
        args = ["pandoc", src, "-o", os.path.join(out, name + ".docx")]
        if name == "pd-toc":
            args.append("--toc")
        subprocess.run(args, cwd=out, check=True)
        written.append(name + ".docx")

FODT_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"
 xmlns:math="http://www.w3.org/1998/Math/MathML"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
"""
IMAGE = ('<draw:frame draw:name="img" text:anchor-type="as-char" svg:width="1cm" svg:height="1cm"><draw:image>'
         '<office:binary-data>' + base64.b64encode(PNG).decode() + '</office:binary-data></draw:image></draw:frame>')


def fodt(body, styles="", automatic="", master=""):
    return (FODT_HEAD + "<office:styles>" + styles + "</office:styles><office:automatic-styles>" + automatic +
            "</office:automatic-styles><office:master-styles>" + master +
            "</office:master-styles><office:body><office:text>" + body + "</office:text></office:body></office:document>")


def formula(annotation):
    return ('<draw:frame draw:name="f" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm"><draw:object>'
            '<math:math><math:semantics><math:mrow><math:mi>x</math:mi></math:mrow>'
            '<math:annotation encoding="StarMath 5.0">' + annotation + '</math:annotation></math:semantics></math:math>'
            '</draw:object></draw:frame>')


LAYOUT = ('<style:page-layout style:name="pl"><style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" '
          'style:print-orientation="landscape" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>'
          '<style:header-style/><style:footer-style/></style:page-layout>')
LO = {
    "lo-header-footer": fodt('<text:p>Cuerpo apaisado.</text:p>', automatic=LAYOUT,
                             master='<style:master-page style:name="Standard" style:page-layout-name="pl"><style:header>'
                                    '<text:p>Cabecera <text:page-number text:select-page="current">1</text:page-number></text:p>'
                                    '</style:header><style:footer><text:p>Pie de página</text:p></style:footer></style:master-page>'),
    "lo-notes": fodt('<text:p>Con nota<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation>'
                     '<text:note-body><text:p>Nota al pie.</text:p></text:note-body></text:note> y final'
                     '<text:note text:id="n2" text:note-class="endnote"><text:note-citation>i</text:note-citation>'
                     '<text:note-body><text:p>Nota final.</text:p></text:note-body></text:note>.</text:p>'),
    "lo-table": fodt('<table:table table:name="T"><table:table-column table:number-columns-repeated="3"/>'
                     '<table:table-row><table:table-cell table:number-columns-spanned="2"><text:p>unida</text:p></table:table-cell>'
                     '<table:covered-table-cell/><table:table-cell><text:p>c</text:p></table:table-cell></table:table-row>'
                     '<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell><table:table-cell>'
                     '<table:table table:name="N"><table:table-column/><table:table-row><table:table-cell><text:p>anidada</text:p>'
                     '</table:table-cell></table:table-row></table:table></table:table-cell><table:table-cell><text:p>3</text:p>'
                     '</table:table-cell></table:table-row></table:table><text:p>Después.</text:p>'),
    "lo-lists": fodt('<text:list><text:list-item><text:p>uno</text:p><text:list><text:list-item><text:p>sub</text:p>'
                     '</text:list-item></text:list></text:list-item><text:list-item><text:p>dos</text:p></text:list-item></text:list>'),
    "lo-fields": fodt('<text:p>Página <text:page-number text:select-page="current">1</text:page-number> de '
                      '<text:page-count>1</text:page-count>, fecha <text:date>2024-01-01</text:date>, título <text:title>T</text:title>,'
                      ' <text:bookmark-start text:name="m"/>marcado<text:bookmark-end text:name="m"/> y referencia '
                      '<text:bookmark-ref text:reference-format="page" text:ref-name="m">1</text:bookmark-ref>.</text:p>'),
    "lo-comment": fodt('<text:p>Texto <office:annotation><dc:creator>Ana</dc:creator><dc:date>2024-01-01T10:00:00</dc:date>'
                       '<text:p>Un comentario.</text:p></office:annotation>comentado.</text:p>'),
    "lo-changes": fodt('<text:tracked-changes><text:changed-region text:id="c1"><text:insertion><office:change-info>'
                       '<dc:creator>Ana</dc:creator><dc:date>2024-01-01T10:00:00</dc:date></office:change-info></text:insertion>'
                       '</text:changed-region><text:changed-region text:id="c2"><text:deletion><office:change-info>'
                       '<dc:creator>Ana</dc:creator><dc:date>2024-01-01T10:00:00</dc:date></office:change-info>'
                       '<text:p>borrado</text:p></text:deletion></text:changed-region></text:tracked-changes>'
                       '<text:p>Antes <text:change-start text:change-id="c1"/>insertado<text:change-end text:change-id="c1"/>'
                       '<text:change text:change-id="c2"/> después.</text:p>'),
    "lo-image": fodt('<text:p>Imagen ' + IMAGE + ' en línea.</text:p>'),
    "lo-textbox": fodt('<text:p><draw:frame draw:name="tb" text:anchor-type="paragraph" svg:width="5cm" svg:height="2cm">'
                       '<draw:text-box><text:p>Dentro del cuadro.</text:p></draw:text-box></draw:frame>Fuera.</text:p>'),
    "lo-math": fodt('<text:p>Ecuaciones: ' + formula('sum from {i=1} to n i') + ', ' + formula('a over {b+1}') + ', ' +
                    formula('sqrt{x^2 + y^2}') + ', ' + formula('int from a to b f(x) dx') + ', ' +
                    formula('left( matrix{1 # 2 ## 3 # 4} right)') + '.</text:p>'),
    "lo-styles": fodt('<text:h text:outline-level="1">Título</text:h><text:p text:style-name="P1">Centrado en rojo</text:p>'
                      '<text:p>Normal con <text:span text:style-name="T1">tachado y resaltado</text:span>.<text:line-break/>Salto'
                      '<text:tab/>tab.</text:p>',
                      automatic='<style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center" '
                                'fo:margin-left="1cm" fo:border="0.5pt solid #000000"/><style:text-properties fo:color="#ff0000" '
                                'fo:font-size="14pt"/></style:style><style:style style:name="T1" style:family="text">'
                                '<style:text-properties style:text-line-through-style="solid" fo:background-color="#ffff00"/></style:style>'),
    "lo-sections": fodt('<text:p>Antes.</text:p><text:section text:name="S1" text:style-name="Sect1"><text:p>Dos columnas '
                        'de texto que siguen y siguen.</text:p></text:section><text:p>Después.</text:p>',
                        automatic='<style:style style:name="Sect1" style:family="section"><style:section-properties>'
                                  '<style:columns fo:column-count="2" fo:column-gap="0.5cm"/></style:section-properties></style:style>'),
}
soffice = shutil.which("soffice")
if soffice:
    work = tempfile.mkdtemp()
    sources = []
    for name, text in LO.items():
        src = os.path.join(work, name + ".fodt")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        sources.append(src)
    subprocess.run([soffice, "--headless", "--norestore", "-env:UserInstallation=file://" + work + "/profile",
                    "--convert-to", "docx:MS Word 2007 XML", "--outdir", out] + sources,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(work, ignore_errors=True)
    written += [name + ".docx" for name in LO if os.path.exists(os.path.join(out, name + ".docx"))]

try:
    import docx
    from docx.enum.section import WD_ORIENT
    from docx.enum.table import WD_TABLE_ALIGNMENT
    from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK, WD_COLOR_INDEX
    from docx.shared import Cm, Pt, RGBColor
except ImportError:
    docx = None

if docx:
    def save(doc, name):
        doc.save(os.path.join(out, name + ".docx"))
        written.append(name + ".docx")

    d = docx.Document()
    d.core_properties.title = "Formatos"
    p = d.add_paragraph()
    for text, setup in [("negrita ", lambda r: setattr(r, "bold", True)), ("cursiva ", lambda r: setattr(r, "italic", True)),
                        ("subrayado ", lambda r: setattr(r, "underline", True)),
                        ("rojo ", lambda r: setattr(r.font.color, "rgb", RGBColor(0xC0, 0, 0))),
                        ("grande ", lambda r: setattr(r.font, "size", Pt(20))),
                        ("resaltado ", lambda r: setattr(r.font, "highlight_color", WD_COLOR_INDEX.YELLOW)),
                        ("Carlito", lambda r: setattr(r.font, "name", "Carlito"))]:
        setup(p.add_run(text))
    save(d, "py-runs")

    d = docx.Document()
    for level in range(1, 4):
        d.add_heading("Nivel %d" % level, level=level)
    d.add_paragraph("Viñeta", style="List Bullet")
    d.add_paragraph("Número", style="List Number")
    d.add_paragraph("Cita", style="Quote")
    d.add_paragraph("Título", style="Title")
    save(d, "py-styles")

    d = docx.Document()
    t = d.add_table(rows=3, cols=3)
    t.style = "Table Grid"
    t.alignment = WD_TABLE_ALIGNMENT.CENTER
    for i, row in enumerate(t.rows):
        for j, cell in enumerate(row.cells):
            cell.text = "%d,%d" % (i, j)
    t.cell(0, 0).merge(t.cell(0, 1))
    t.cell(1, 2).merge(t.cell(2, 2))
    d.add_paragraph("Tras la tabla")
    save(d, "py-table")

    d = docx.Document()
    d.add_paragraph("Vertical")
    s = d.add_section()
    s.orientation = WD_ORIENT.LANDSCAPE
    s.page_width, s.page_height = s.page_height, s.page_width
    s.left_margin = Cm(1)
    d.add_paragraph("Apaisada")
    d.sections[0].header.paragraphs[0].text = "Cabecera"
    d.sections[0].footer.paragraphs[0].text = "Pie"
    s.header.is_linked_to_previous = False
    s.header.paragraphs[0].text = "Otra cabecera"
    save(d, "py-sections")

    d = docx.Document()
    d.add_paragraph("Imagen:")
    d.add_picture(os.path.join(out, "pixel.png"), width=Cm(2))
    d.add_paragraph().add_run().add_picture(os.path.join(out, "pixel.png"), width=Cm(1))
    save(d, "py-picture")

    d = docx.Document()
    p = d.add_paragraph("Antes del salto")
    p.add_run().add_break(WD_BREAK.PAGE)
    p.add_run("después").add_break(WD_BREAK.LINE)
    p.add_run("línea\tcon tabulador")
    p = d.add_paragraph("Derecha")
    p.alignment = WD_ALIGN_PARAGRAPH.RIGHT
    p.paragraph_format.first_line_indent = Cm(1)
    p.paragraph_format.space_before = Pt(12)
    p.paragraph_format.line_spacing = 1.5
    p.paragraph_format.keep_with_next = True
    save(d, "py-paragraphs")

    d = docx.Document()
    d.core_properties.author = "Autor"
    d.core_properties.subject = "Asunto"
    d.core_properties.keywords = "a, b"
    for i in range(200):
        d.add_paragraph("Párrafo %d con algo de texto para llenar varias páginas del documento." % i)
    save(d, "py-long")

    d = docx.Document()
    d.add_paragraph("Vacío siguiente:")
    d.add_paragraph("")
    d.add_table(rows=1, cols=1)
    d.add_paragraph("Fin")
    save(d, "py-empty")

for name in written:
    print(name)
