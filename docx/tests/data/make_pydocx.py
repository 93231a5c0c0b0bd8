# Builds pydocx-sample.docx with python-docx: headings, runs split at single spaces, a hyperlink
# relationship, a complex PAGE field, a tab and a line break.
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
document.save(sys.argv[1])
