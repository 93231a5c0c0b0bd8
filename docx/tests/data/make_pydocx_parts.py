# Builds pydocx-parts.docx with python-docx: a portrait section with a default header holding
# PAGE and NUMPAGES fields, a first-page header and a footer, an inline PNG picture, and a
# landscape second section that names no header of its own (it inherits the first's) but has
# a distinct first page.
import struct
import sys
import zlib

import docx
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Emu, Twips


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\x00" + bytes(v for x in range(width) for v in ((x * 60) % 256, (y * 80) % 256, 128))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def add_field(paragraph, instruction, result):
    def fld(kind):
        element = OxmlElement("w:fldChar")
        element.set(qn("w:fldCharType"), kind)
        paragraph.add_run()._r.append(element)

    fld("begin")
    instr = OxmlElement("w:instrText")
    instr.set(qn("xml:space"), "preserve")
    instr.text = instruction
    paragraph.add_run()._r.append(instr)
    fld("separate")
    paragraph.add_run(result)
    fld("end")


document = docx.Document()
document.core_properties.title = "Secciones python-docx"
first = document.sections[0]
first.page_width, first.page_height = Twips(11906), Twips(16838)
first.different_first_page_header_footer = True
header = first.header.paragraphs[0]
header.text = "Cabecera "
add_field(header, " PAGE ", "1")
header.add_run(" de ")
add_field(header, " NUMPAGES ", "2")
first.first_page_header.paragraphs[0].text = "Portada"
first.footer.paragraphs[0].text = "Pie"

document.add_paragraph("Primera secci\u00f3n")
# The picture is written beside the document so that tests can compare the bytes.
with open(sys.argv[2], "wb") as f:
    f.write(png(4, 3))
document.add_paragraph().add_run().add_picture(sys.argv[2], width=Emu(635 * 1440), height=Emu(635 * 1080))

second = document.add_section(WD_SECTION.NEW_PAGE)
second.orientation = WD_ORIENT.LANDSCAPE
second.page_width, second.page_height = Twips(16838), Twips(11906)
second.different_first_page_header_footer = True
document.add_paragraph("Segunda secci\u00f3n")
document.save(sys.argv[1])
