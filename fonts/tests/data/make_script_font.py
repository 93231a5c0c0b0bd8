#!/usr/bin/env python3
"""Makes ScriptSans.ttf ("Nolvar Script Sans"): ASCII and the Cyrillic а and б of DejaVu Sans,
with one substitution that only the Cyrillic script's lookups hold: а (U+0430) is drawn with
the glyph of б (U+0431). A text shaped as Latin keeps а as it is; shaped as Cyrillic, а turns
into б, as an Indic face's conjuncts and reordering only come with that script.

Like the test fonts (testing/fonts), it keeps DejaVu's licence.
Run from this folder: python3 make_script_font.py (needs fontTools and fonts-dejavu-core)."""
from fontTools import subset
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem cyrl dflt;
feature ccmp {
    script cyrl;
    sub uni0430 by uni0431;
} ccmp;
"""

font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
options = subset.Options()
options.layout_features = []
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = False
options.glyph_names = True
sub = subset.Subsetter(options)
sub.populate(unicodes=list(range(0x20, 0x7F)) + [0x0430, 0x0431])
sub.subset(font)
for table in ("GSUB", "GPOS", "GDEF", "kern"):
    if table in font:
        del font[table]
addOpenTypeFeaturesFromString(font, FEATURES, tables=["GSUB"])
name = font["name"]
name.names = [r for r in name.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17)]
for nid, text in ((1, "Nolvar Script Sans"), (2, "Regular"), (3, "NolvarScriptSans-Regular"),
                  (4, "Nolvar Script Sans Regular"), (6, "NolvarScriptSans-Regular")):
    name.setName(text, nid, 3, 1, 0x409)
    name.setName(text, nid, 1, 0, 0)
font.save("ScriptSans.ttf")
