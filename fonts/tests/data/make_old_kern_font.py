#!/usr/bin/env python3
"""Makes OldKernSans.ttf: Nolvar Test Sans whose positioning lookups stay but under the 'mark'
feature instead of 'kern', with an old-style 'kern' table beside them, whose pairs kern the space
with capitals and a capital with the letter after it. With no 'kern' feature among the lookups,
HarfBuzz applies that table too, pair by pair, outside the lookups a face lists.

Like the test fonts it comes from (testing/fonts), it keeps DejaVu's licence.
Run from this folder: python3 make_old_kern_font.py (needs fontTools)."""
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

font = TTFont("../../../testing/fonts/NolvarTestSans-Regular.ttf")
for record in font["GPOS"].table.FeatureList.FeatureRecord:
    if record.FeatureTag == "kern":
        record.FeatureTag = "mark"
glyph = font.getBestCmap()
pairs = {}
for capital in "ATVWY":
    pairs[(glyph[ord(" ")], glyph[ord(capital)])] = -150
    pairs[(glyph[ord(capital)], glyph[ord(" ")])] = -120
    pairs[(glyph[ord(capital)], glyph[ord("o")])] = -90
subtable = KernTable_format_0()
subtable.version, subtable.coverage, subtable.format = 0, 1, 0
subtable.kernTable = pairs
kern = newTable("kern")
kern.version, kern.kernTables = 0, [subtable]
font["kern"] = kern
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = "Nolvar Old Kern Sans"
font.save("OldKernSans.ttf")
