# Builds pydocx-sample.docx with python-docx: headings, runs split at single spaces, a hyperlink
# relationship, a complex PAGE field, a tab and a line break, and a table with a repeated header
# row, a horizontal and a vertical merge, cell shading and cell borders.
import sys

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.opc.constants import RELATIONSHIP_TYPE


def add_field(paragraph, instruction, result):
    def fld(kind):
        run = paragraph.add_run()
        element = OxmlElement("w:fldChar")
        element.set(qn("w:fldCharType"), kind)
        run._r.append(element)

    fld("begin")
    run = paragraph.add_run()
    instr = OxmlElement("w:instrText")
    instr.set(qn("xml:space"), "preserve")
    instr.text = instruction
    run._r.append(instr)
    fld("separate")
    paragraph.add_run(result)
    fld("end")


def add_hyperlink(paragraph, url, text):
    rel = paragraph.part.relate_to(url, RELATIONSHIP_TYPE.HYPERLINK, is_external=True)
    link = OxmlElement("w:hyperlink")
    link.set(qn("r:id"), rel)
    run = OxmlElement("w:r")
    t = OxmlElement("w:t")
    t.text = text
    run.append(t)
    link.append(run)
    paragraph._p.append(link)


document = docx.Document()
document.core_properties.title = "Muestra python-docx"
document.add_heading("Capítulo uno", level=1)
p = document.add_paragraph("Hola")
p.add_run(" ")
p.add_run("mundo").bold = True
p = document.add_paragraph("Visite ")
add_hyperlink(p, "https://example.com/x", "el sitio")
p = document.add_paragraph("Página ")
add_field(p, " PAGE  \\* MERGEFORMAT ", "1")
p = document.add_paragraph("a")
p.add_run().add_tab()
p.add_run("b")
p.add_run().add_break()
p.add_run("c")
document.add_paragraph("Cita", style="Quote")


def cell_property(cell, element):
    cell._tc.get_or_add_tcPr().append(element)


table = document.add_table(rows=3, cols=3, style="Table Grid")
for row, texts in zip(table.rows, [["Mes", "Ventas", "Notas"], ["Enero", "10", "alta"], ["Febrero", "12", ""]]):
    for cell, text in zip(row.cells, texts):
        if text:
            cell.text = text
header = OxmlElement("w:tblHeader")
table.rows[0]._tr.get_or_add_trPr().append(header)
table.cell(2, 0).merge(table.cell(2, 1))  # horizontal: "Febrero" and "12" in one cell
table.cell(1, 2).merge(table.cell(2, 2))  # vertical: "alta" over two rows
shading = OxmlElement("w:shd")
shading.set(qn("w:val"), "clear")
shading.set(qn("w:fill"), "D9E2F3")
cell_property(table.cell(0, 0), shading)
borders = OxmlElement("w:tcBorders")
for side, style in (("top", "double"), ("bottom", "nil")):
    border = OxmlElement("w:" + side)
    border.set(qn("w:val"), style)
    border.set(qn("w:sz"), "6")
    border.set(qn("w:color"), "C00000")
    borders.append(border)
cell_property(table.cell(1, 1), borders)
document.save(sys.argv[1])
