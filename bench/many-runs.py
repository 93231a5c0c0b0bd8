#!/usr/bin/env python3
"""What many one-letter runs cost `info` and `pages`: CPU time and peak memory of one or more
nolvar-cli binaries on the same Word files, taken in turns, so that an old build and a new one
meet the same machine load:

    python3 bench/many-runs.py [--runs N] [--rounds R] BINARY [BINARY...]

The files (made here, 200 runs to a paragraph, as the run-cost test makes them):
- latin-alike: the letters of a Latin sentence, one a run, no run properties;
- latin-alternating: the same runs, taking turns between two faces and two sizes
  (Liberation Sans 12 pt, Liberation Serif 11 pt);
- arabic-alike: the letters of Arabic words, one a run, in right-to-left paragraphs, no run
  properties;
- arabic-alternating: the same runs marked right to left, taking turns between two faces that
  draw Arabic and two sizes (DejaVu Sans 12 pt, DejaVu Sans Mono 11 pt, as complex-script
  properties).
Each line gives the command, the file, the binary, its CPU time (user + system) and peak
resident memory from /usr/bin/time, its exit code, and the one-minute load average beside it:
other builds may share the machine. With --rounds above 1 the median CPU time is printed too.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import zipfile

RUNS_PER_PARAGRAPH = 200
LATIN = "Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
ARABIC = "في المدينة الكتاب على الجبل من هذا النهر التي المكتبة مع الجامعة بين المعلومات "

LATIN_FACES = [
    '<w:rPr><w:rFonts w:ascii="Liberation Serif" w:hAnsi="Liberation Serif"/><w:sz w:val="22"/></w:rPr>',
    '<w:rPr><w:rFonts w:ascii="Liberation Sans" w:hAnsi="Liberation Sans"/><w:sz w:val="24"/></w:rPr>',
]
ARABIC_FACES = [
    '<w:rPr><w:rFonts w:cs="DejaVu Sans Mono"/><w:rtl/><w:szCs w:val="22"/></w:rPr>',
    '<w:rPr><w:rFonts w:cs="DejaVu Sans"/><w:rtl/><w:szCs w:val="24"/></w:rPr>',
]
FILES = [
    ("latin-alike", LATIN, None),
    ("latin-alternating", LATIN, LATIN_FACES),
    ("arabic-alike", ARABIC, None),
    ("arabic-alternating", ARABIC, ARABIC_FACES),
]

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" '
                 'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="word/document.xml"/></Relationships>')


def body(runs, letters, faces):
    """`runs` one-letter runs; right-to-left paragraphs when the letters are Arabic."""
    paragraph = "<w:p><w:pPr><w:bidi/></w:pPr>" if letters is ARABIC else "<w:p>"
    parts = []
    for run in range(runs):
        if run % RUNS_PER_PARAGRAPH == 0:
            parts.append(("</w:p>" if run else "") + paragraph)
        letter = letters[run % len(letters)]
        text = '<w:t xml:space="preserve"> ' if letter == " " else "<w:t>" + letter
        parts.append("<w:r>" + (faces[run % 2] if faces else "") + text + "</w:t></w:r>")
    return "".join(parts) + "</w:p>"


def write_docx(path, runs, letters, faces):
    document = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
                'wordprocessingml/2006/main"><w:body>' + body(runs, letters, faces) + "</w:body></w:document>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", RELS)
        z.writestr("word/document.xml", document)


def measure(binary, command, path):
    """CPU seconds, peak MB, exit code and the load average just before the run."""
    load = os.getloadavg()[0]
    run = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", binary, command, path],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    user, system, kib = run.stderr.strip().splitlines()[-1].split()
    code = run.returncode
    return float(user) + float(system), int(kib) / 1024, code, load


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--runs", type=int, default=400000)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--only", help="only the files whose name holds this")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="many-runs-") as folder:
        files = []
        for name, letters, faces in FILES:
            if args.only and args.only not in name:
                continue
            path = os.path.join(folder, name + ".docx")
            write_docx(path, args.runs, letters, faces)
            files.append((name, path))
        print(f"{args.runs:,} one-letter runs; CPU s and peak MB by /usr/bin/time; load = 1-minute load average")
        for command in ("info", "pages"):
            for name, path in files:
                cpu = {b: [] for b in args.binaries}
                for _ in range(args.rounds):
                    for binary in args.binaries:
                        seconds, mb, code, load = measure(binary, command, path)
                        cpu[binary].append(seconds)
                        print(f"{command:5} {name:19} {binary:45} {seconds:7.2f} s {mb:7.0f} MB  exit {code}  load {load:5.1f}",
                              flush=True)
                if args.rounds > 1:
                    for binary in args.binaries:
                        print(f"{command:5} {name:19} {binary:45} median {statistics.median(cpu[binary]):7.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
