#!/usr/bin/env python3
"""Makes PairKernSans.ttf: Nolvar Test Sans with a kerning feature of three pair lookups that
name the space, each holding the pairs a careless reading of them would get wrong:
- FirstMatchWins (pairs by glyph, two subtables): the first pairs the space with "a" by a zero
  value, so the second's kerning of that pair is never reached; it pairs the space with "T", and
  only the second pairs it with "b".
- Consumes (pairs by glyph): the space pairs with "c" by zero values, but the subtable also
  positions second glyphs, so that pair consumes the "c", which then starts no pair of its own
  with the "o" after it.
- Classes (pairs by class): the space kerns with "x" and "y"; every other glyph is of class 0,
  whose values are zero.

Like the test fonts it comes from (testing/fonts), it keeps DejaVu's licence.
Run from this folder: python3 make_pair_kern_font.py (needs fontTools)."""
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.otBase import ValueRecord

FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup FirstMatchWins {
    pos space a 0;
    pos space T -150;
} FirstMatchWins;
lookup Consumes {
    pos space c 0;
    pos c o -90;
} Consumes;
lookup Classes {
    pos [space] [x y] -60;
} Classes;
lookup SecondSubtable {
    pos space a -200;
    pos space b -100;
} SecondSubtable;
feature kern {
    lookup FirstMatchWins;
    lookup Consumes;
    lookup Classes;
} kern;
"""

font = TTFont("../../../testing/fonts/NolvarTestSans-Regular.ttf")
del font["GPOS"]
addOpenTypeFeaturesFromString(font, FEATURES, tables=["GPOS"])
lookups = font["GPOS"].table.LookupList
# The compiler makes one subtable of a lookup's glyph pairs: the second is moved in by hand.
second = lookups.Lookup.pop()
lookups.Lookup[0].SubTable.append(second.SubTable[0])
lookups.Lookup[0].SubTableCount = 2
lookups.LookupCount = len(lookups.Lookup)
consumes = font["GPOS"].table.LookupList.Lookup[1].SubTable[0]
consumes.ValueFormat2 = 0x0001  # an x placement, zero in every pair
for pairSet in consumes.PairSet:
    for record in pairSet.PairValueRecord:
        second = ValueRecord()
        second.XPlacement = 0
        record.Value2 = second
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = "Nolvar Pair Kern Sans"
font.save("PairKernSans.ttf")
