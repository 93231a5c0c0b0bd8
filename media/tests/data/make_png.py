#!/usr/bin/env python3
"""Writes PNG test pictures with Python's zlib and struct only, as an encoder independent of
the decoder under test: every colour type and bit depth, plain and Adam7-interlaced, with and
without tRNS, and every scanline filter. Usage: make_png.py OUTDIR; prints the file names."""
import os
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def noise(x, y, c):
    h = (x * 374761393 + y * 668265263 + c * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return h ^ (h >> 16)


def sample(x, y, c, depth):
    top = (1 << depth) - 1
    # Smooth areas, hard edges and noise, so that every filter and its ties are exercised.
    if x < 6:
        b = (x * 37 + y * 59 + c * 101) & 0xFF
    elif x < 12:
        b = ((y // 3) * 90 + c * 40) & 0xFF
    else:
        b = noise(x, y, c) & 0xFF
    if depth == 16:
        return b * 257  # high byte equals the 8-bit reduction any decoder makes
    return b >> (8 - depth)


def pack_row(values, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    if depth == 8:
        return bytes(values)
    out = bytearray()
    per = 8 // depth
    for i in range(0, len(values), per):
        byte = 0
        group = values[i:i + per]
        for k, v in enumerate(group):
            byte |= v << (8 - depth * (k + 1))
        out.append(byte)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev, bpp):
    out = bytearray([kind])
    for i, v in enumerate(row):
        left = row[i - bpp] if i >= bpp else 0
        up = prev[i] if prev is not None else 0
        upleft = prev[i - bpp] if (prev is not None and i >= bpp) else 0
        pred = [0, left, up, (left + up) // 2, paeth(left, up, upleft)][kind]
        out.append((v - pred) & 0xFF)
    return bytes(out)


def encode(width, height, ctype, depth, interlaced, pixels, palette=None, trns=None, text_first=False):
    ch = CHANNELS[ctype]
    bpp = max(1, ch * depth // 8)
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    raw = bytearray()
    line_no = 0
    for xs, ys, dx, dy in passes:
        xs_list = list(range(xs, width, dx))
        ys_list = list(range(ys, height, dy))
        if not xs_list or not ys_list:
            continue
        prev = None
        for y in ys_list:
            values = []
            for x in xs_list:
                values.extend(pixels[y][x])
            row = pack_row(values, depth)
            raw += filter_row(line_no % 5, row, prev, bpp)
            prev = row
            line_no += 1
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, ctype, 0, 0, 1 if interlaced else 0))
    if text_first:
        out += chunk(b"tEXt", b"Comment\x00made by make_png.py")
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    data = zlib.compress(bytes(raw), 9)
    # Split the data over two IDAT chunks so that joining them is exercised.
    half = len(data) // 2
    out += chunk(b"IDAT", data[:half]) + chunk(b"IDAT", data[half:])
    out += chunk(b"IEND", b"")
    return out


def picture(width, height, ctype, depth, trns_key=None):
    ch = CHANNELS[ctype]
    rows = [[[sample(x, y, c, depth) for c in range(ch)] for x in range(width)] for y in range(height)]
    if trns_key is not None:
        # Some pixels hit the key colour exactly.
        for y in range(height):
            for x in range(width):
                if (x + y) % 4 == 0:
                    rows[y][x] = list(trns_key)
    return rows


def main():
    outdir = sys.argv[1]
    names = []

    def write(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        names.append(name)

    width, height = 29, 23
    for ctype, depths in [(0, [1, 2, 4, 8, 16]), (2, [8, 16]), (3, [1, 2, 4, 8]), (4, [8, 16]), (6, [8, 16])]:
        for depth in depths:
            for interlaced in (False, True):
                palette = None
                if ctype == 3:
                    n = 1 << depth
                    palette = [((i * 53) & 0xFF, (i * 97 + 30) & 0xFF, (255 - i * 11) & 0xFF) for i in range(n)]
                pixels = picture(width, height, ctype, depth)
                name = "c%d_d%d_%s.png" % (ctype, depth, "adam7" if interlaced else "plain")
                write(name, encode(width, height, ctype, depth, interlaced, pixels, palette, text_first=True))

    # Transparency by tRNS: grey and RGB keys, palette alpha shorter than the palette.
    for depth in (2, 8, 16):
        key = (sample(0, 0, 0, depth),)
        pixels = picture(width, height, 0, depth, key)
        write("c0_d%d_trns.png" % depth,
              encode(width, height, 0, depth, depth == 8, pixels, trns=struct.pack(">H", key[0])))
    for depth in (8, 16):
        key = tuple(sample(1, 2, c, depth) for c in range(3))
        pixels = picture(width, height, 2, depth, key)
        write("c2_d%d_trns.png" % depth,
              encode(width, height, 2, depth, depth == 16, pixels, trns=struct.pack(">HHH", *key)))
    palette = [((i * 53) & 0xFF, (i * 97 + 30) & 0xFF, (255 - i * 11) & 0xFF) for i in range(16)]
    pixels = picture(width, height, 3, 4)
    write("c3_d4_trns.png", encode(width, height, 3, 4, True, pixels, palette, trns=bytes([0, 128, 255, 7, 200])))
    print("\n".join(names))


if __name__ == "__main__":
    main()
