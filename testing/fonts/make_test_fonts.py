#!/usr/bin/python3
# Makes the small fonts of the hermetic test font set from Debian's DejaVu fonts (fonts-dejavu-core)
# with fontTools (python3-fonttools). The output is committed; the build never runs this.
#   /usr/bin/python3 make_test_fonts.py   (from this folder)
# Each font covers deliberately few characters, so tests can tell which face drew what.
from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

DEJAVU = "/usr/share/fonts/truetype/dejavu/"


def make(source, family, style, unicodes, out, typo=None, symbol=False):
    font = TTFont(DEJAVU + source)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.glyph_names = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=unicodes)
    sub.subset(font)

    name = font["name"]
    name.names = [r for r in name.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
    for nid, text in ((1, family), (2, style), (3, postscript), (4, family + " " + style), (6, postscript)):
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)

    os2 = font["OS/2"]
    if typo is not None:
        os2.sTypoAscender, os2.sTypoDescender = typo
        os2.fsSelection |= 1 << 7
    else:
        os2.fsSelection &= ~(1 << 7)

    if symbol:
        cmap = font["cmap"]
        best = font.getBestCmap()
        table = CmapSubtable.newSubtable(4)
        table.platformID, table.platEncID, table.language = 3, 0, 0
        table.cmap = {0xF000 + cp: glyph for cp, glyph in best.items() if cp < 0x100}
        cmap.tables = [table]
    font.save(out)


ascii_ = list(range(0x20, 0x7F))
latin1 = list(range(0xA0, 0x100))
marks = list(range(0x300, 0x370))
greek = list(range(0x391, 0x3CA))

# The primary test family: ASCII only (no ñ, no accents, no combining marks).
make("DejaVuSans.ttf", "Nolvar Test Sans", "Regular", ascii_, "NolvarTestSans-Regular.ttf")
make("DejaVuSans-Bold.ttf", "Nolvar Test Sans", "Bold", ascii_, "NolvarTestSans-Bold.ttf")
# A generic sans-serif candidate, so unknown families have a second chain entry: Latin-1 and
# combining marks but no Greek. (Its outlines are DejaVu Serif's, so its widths differ.)
make("DejaVuSerif.ttf", "DejaVu Sans", "Book", ascii_ + latin1 + marks, "DejaVuSansSubset.ttf")
# A face no chain names: only fontconfig's coverage query finds it. Its OS/2 asks for typo metrics.
make("DejaVuSansMono.ttf", "Nolvar Test Greek", "Regular", [0x20] + greek + marks, "NolvarTestGreek.ttf",
     typo=(1600, -448))
# A symbol font whose glyphs sit at U+F020-U+F07E.
make("DejaVuSans.ttf", "Nolvar Test Symbol", "Regular", ascii_, "NolvarTestSymbol.ttf", symbol=True)
