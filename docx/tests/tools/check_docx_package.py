#!/usr/bin/python3
"""Checks a .docx package without a schema: every part parses, content types and
relationships agree, ids are unique and the children of the property elements come in the
order the schema's sequences require; notes, bookmarks, comments and pictures refer to what
exists. Prints one line per problem; exit 1 when any."""
import collections
import posixpath
import sys
import zipfile

from lxml import etree

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
W14 = "{http://schemas.microsoft.com/office/word/2010/wordml}"
W15 = "{http://schemas.microsoft.com/office/word/2012/wordml}"
REL_BASE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
PR = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def seq(prefix, names):
    return [prefix + n for n in names.split()]


ORDER = {
    W + "pPr": seq(W, "pStyle keepNext keepLines pageBreakBefore framePr widowControl numPr "
                   "suppressLineNumbers pBdr shd tabs suppressAutoHyphens kinsoku wordWrap "
                   "overflowPunct topLinePunct autoSpaceDE autoSpaceDN bidi adjustRightInd "
                   "snapToGrid spacing ind contextualSpacing mirrorIndents suppressOverlap jc "
                   "textDirection textAlignment textboxTightWrap outlineLvl divId cnfStyle rPr "
                   "sectPr pPrChange"),
    W + "rPr": seq(W, "rStyle rFonts b bCs i iCs caps smallCaps strike dstrike outline shadow "
                   "emboss imprint noProof snapToGrid vanish webHidden color spacing w kern "
                   "position sz szCs highlight u effect bdr shd fitText vertAlign rtl cs em "
                   "lang eastAsianLayout specVanish oMath"),
    W + "style": seq(W, "name aliases basedOn next link autoRedefine hidden uiPriority "
                     "semiHidden unhideWhenUsed qFormat locked personal personalCompose "
                     "personalReply rsid pPr rPr tblPr trPr tcPr tblStylePr"),
    W + "docDefaults": seq(W, "rPrDefault pPrDefault"),
    W + "settings": seq(W, "writeProtection view zoom removePersonalInformation "
                        "removeDateAndTime doNotDisplayPageBoundaries displayBackgroundShape "
                        "defaultTabStop evenAndOddHeaders characterSpacingControl footnotePr "
                        "endnotePr compat docVars rsids mathPr themeFontLang clrSchemeMapping"),
    A + "theme": seq(A, "themeElements objectDefaults extraClrSchemeLst custClrLst extLst"),
    A + "themeElements": seq(A, "clrScheme fontScheme fmtScheme extLst"),
    A + "clrScheme": seq(A, "dk1 lt1 dk2 lt2 accent1 accent2 accent3 accent4 accent5 accent6 "
                         "hlink folHlink extLst"),
    A + "fmtScheme": seq(A, "fillStyleLst lnStyleLst effectStyleLst bgFillStyleLst"),
    W + "sectPr": seq(W, "headerReference footnotePr endnotePr type pgSz pgMar paperSrc "
                      "pgBorders lnNumType pgNumType cols formProt vAlign noEndnote titlePg "
                      "textDirection bidi rtlGutter docGrid printerSettings sectPrChange"),
    W + "pgBorders": seq(W, "top left bottom right"),
    W + "cols": seq(W, "col"),
    W + "numbering": seq(W, "numPicBullet abstractNum num numIdMacAtCleanup"),
    W + "abstractNum": seq(W, "nsid multiLevelType tmpl name styleLink numStyleLink lvl"),
    W + "lvl": seq(W, "start numFmt lvlRestart pStyle isLgl suff lvlText lvlPicBulletId legacy "
                   "lvlJc pPr rPr"),
    W + "tblPr": seq(W, "tblStyle tblpPr tblOverlap bidiVisual tblStyleRowBandSize "
                     "tblStyleColBandSize tblW jc tblCellSpacing tblInd tblBorders shd "
                     "tblLayout tblCellMar tblLook tblCaption tblDescription"),
    W + "tcPr": seq(W, "cnfStyle tcW gridSpan hMerge vMerge tcBorders shd noWrap tcMar "
                    "textDirection tcFitText vAlign hideMark"),
    W + "tcBorders": seq(W, "top left bottom right insideH insideV tl2br tr2bl"),
    WP + "inline": seq(WP, "extent effectExtent docPr cNvGraphicFramePr") + [A + "graphic"],
    WP + "anchor": seq(WP, "simplePos positionH positionV extent effectExtent wrapNone wrapSquare "
                       "wrapTight wrapThrough wrapTopAndBottom docPr cNvGraphicFramePr") + [A + "graphic"],
}

# Header and footer references form one choice group at the head of a section; the wrapping
# elements of an anchored picture form another.
SAME = {W + "footerReference": W + "headerReference",
        WP + "wrapSquare": WP + "wrapNone", WP + "wrapTight": WP + "wrapNone",
        WP + "wrapThrough": WP + "wrapNone", WP + "wrapTopAndBottom": WP + "wrapNone"}


def repeated(values):
    return sorted(v for v, n in collections.Counter(values).items() if n > 1)


def check_references(trees, problems):
    """Notes, bookmarks, comments and drawings: ids unique, references resolved."""
    body = trees.get("word/document.xml")
    if body is None:
        return
    for kind in ("footnote", "endnote"):
        part = trees.get(f"word/{kind}s.xml")
        ids = [] if part is None else [n.get(W + "id") for n in part.iter(W + kind)]
        for i in repeated(ids):
            problems.append(f"word/{kind}s.xml: {kind} id repeated: {i}")
        for ref in body.iter(W + kind + "Reference"):
            if ref.get(W + "id") not in ids:
                problems.append(f"word/document.xml: {kind}Reference {ref.get(W + 'id')} names no {kind}")
    names = [n for n, t in trees.items() if n.startswith("word/") and n.endswith(".xml")]
    for n in names:
        tree = trees[n]
        starts = [b.get(W + "id") for b in tree.iter(W + "bookmarkStart")]
        ends = [b.get(W + "id") for b in tree.iter(W + "bookmarkEnd")]
        for i in repeated(starts):
            problems.append(f"{n}: bookmark id repeated: {i}")
        for i in sorted(set(starts) ^ set(ends)):
            problems.append(f"{n}: bookmark {i} not closed or not opened")
        for i in repeated([b.get(W + "name") for b in tree.iter(W + "bookmarkStart")]):
            problems.append(f"{n}: bookmark name repeated: {i}")
        for i in repeated([d.get("id") for d in tree.iter(WP + "docPr")]):
            problems.append(f"{n}: drawing id repeated: {i}")
    comments = trees.get("word/comments.xml")
    comment_ids = [] if comments is None else [c.get(W + "id") for c in comments.iter(W + "comment")]
    for i in repeated(comment_ids):
        problems.append(f"word/comments.xml: comment id repeated: {i}")
    for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
        marks = [m.get(W + "id") for m in body.iter(W + tag)]
        for i in repeated(marks):
            problems.append(f"word/document.xml: {tag} repeated: {i}")
        for i in sorted(set(marks) - set(comment_ids)):
            problems.append(f"word/document.xml: {tag} {i} names no comment")
    for i in sorted(set(comment_ids) - {m.get(W + "id") for m in body.iter(W + "commentReference")}):
        problems.append(f"word/comments.xml: comment {i} has no reference in the text")
    extended = trees.get("word/commentsExtended.xml")
    if extended is not None:
        para_ids = set() if comments is None else {p.get(W14 + "paraId") for p in comments.iter(W + "p")}
        para_ids.discard(None)
        for ex in extended.iter(W15 + "commentEx"):
            for attr in ("paraId", "paraIdParent"):
                v = ex.get(W15 + attr)
                if v is not None and v not in para_ids:
                    problems.append(f"word/commentsExtended.xml: {attr} {v} names no comment paragraph")


def check_relationship_kinds(n, tree, rels, problems):
    """Pictures embed images; hyperlinks point outside through hyperlink relationships."""
    if rels is None:
        return
    by_id = {r.get("Id"): r for r in rels.iter(PR + "Relationship")}
    for el in tree.iter():
        if el.tag == W + "hyperlink" and el.get(R + "id") in by_id:
            r = by_id[el.get(R + "id")]
            if r.get("Type") != REL_BASE + "hyperlink" or r.get("TargetMode") != "External":
                problems.append(f"{n}: hyperlink {el.get(R + 'id')} is no external hyperlink relationship")
        if el.get(R + "embed") in by_id and by_id[el.get(R + "embed")].get("Type") != REL_BASE + "image":
            problems.append(f"{n}: embed {el.get(R + 'embed')} is no image relationship")


def check(path):
    problems = []
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        for n in sorted(set(names)):
            if names.count(n) > 1:
                problems.append(f"entry repeated: {n}")
        trees = {}
        for n in names:
            if n.endswith(".xml") or n.endswith(".rels"):
                try:
                    trees[n] = etree.fromstring(z.read(n))
                except etree.XMLSyntaxError as e:
                    problems.append(f"{n}: does not parse: {e}")
        types = trees.get("[Content_Types].xml")
        if types is None:
            return problems + ["no [Content_Types].xml"]
        defaults = {d.get("Extension").lower() for d in types.iter(CT + "Default")}
        overrides = [o.get("PartName") for o in types.iter(CT + "Override")]
        for o in overrides:
            if o.lstrip("/") not in names:
                problems.append(f"override names no entry: {o}")
        for n in names:
            if n == "[Content_Types].xml":
                continue
            ext = n.rsplit(".", 1)[-1].lower()
            if "/" + n not in overrides and ext not in defaults:
                problems.append(f"entry without a content type: {n}")
        for n, tree in trees.items():
            if not n.endswith(".rels"):
                continue
            folder = posixpath.dirname(posixpath.dirname(n))
            source = posixpath.join(folder, posixpath.basename(n)[:-5])
            if n != "_rels/.rels" and source not in names:
                problems.append(f"{n}: relationships of a missing part {source}")
            ids = [r.get("Id") for r in tree.iter(PR + "Relationship")]
            for i in repeated(ids):
                problems.append(f"{n}: relationship id repeated: {i}")
            for r in tree.iter(PR + "Relationship"):
                if r.get("TargetMode") == "External":
                    continue
                target = posixpath.normpath(posixpath.join(folder, r.get("Target")))
                if target not in names:
                    problems.append(f"{n}: target missing: {r.get('Target')}")
        for n, tree in trees.items():
            if n.endswith(".rels") or n == "[Content_Types].xml":
                continue
            rels = trees.get(posixpath.join(posixpath.dirname(n), "_rels", posixpath.basename(n) + ".rels"))
            known = set() if rels is None else {r.get("Id") for r in rels.iter(PR + "Relationship")}
            check_relationship_kinds(n, tree, rels, problems)
            for el in tree.iter():
                for attr in (R + "id", R + "embed"):
                    v = el.get(attr)
                    if v is not None and v not in known:
                        problems.append(f"{n}: {attr[len(R):]} {v} not in its relationships")
                order = ORDER.get(el.tag)
                if order is None:
                    continue
                last = -1
                for child in el:
                    if not isinstance(child.tag, str):
                        continue
                    tag = SAME.get(child.tag, child.tag)
                    if tag not in order:
                        problems.append(f"{n}: {etree.QName(child).localname} unexpected in {etree.QName(el).localname}")
                        continue
                    at = order.index(tag)
                    if at < last:
                        problems.append(f"{n}: {etree.QName(child).localname} out of order in {etree.QName(el).localname}")
                    last = at
        check_references(trees, problems)
    return problems


def main():
    bad = 0
    for path in sys.argv[1:]:
        for p in check(path):
            print(f"{path}: {p}")
            bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())
