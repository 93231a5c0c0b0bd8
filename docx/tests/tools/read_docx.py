#!/usr/bin/python3
"""Reads a .docx with python-docx: the core properties on one line, then one line per body
paragraph with its text."""
import sys

import docx

d = docx.Document(sys.argv[1])
p = d.core_properties
print(p.title, p.author, p.last_modified_by, p.language, p.revision)
for paragraph in d.paragraphs:
    print(paragraph.text)
