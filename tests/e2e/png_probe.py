#!/usr/bin/env python3
"""Reads one pixel of a PNG file, for the end-to-end tests.

    png_probe.py FILE X Y            prints the pixel as RRGGBB
    png_probe.py --near A B TOL      exits 0 when colours A and B (RRGGBB)
                                     differ by at most TOL in every channel
Handles 8-bit grey, RGB and RGBA images, not interlaced: what GDI+ writes.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace:
        raise ValueError("unsupported PNG layout")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + best) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main(argv):
    if argv[1] == "--near":
        a, b, tolerance = argv[2], argv[3], int(argv[4])
        ok = all(abs(int(a[i:i + 2], 16) - int(b[i:i + 2], 16)) <= tolerance for i in (0, 2, 4))
        return 0 if ok else 1
    width, height, channels, rows = read_png(argv[1])
    x, y = int(argv[2]), int(argv[3])
    row = rows[y]
    px = row[x * channels:(x + 1) * channels]
    rgb = (px[0], px[0], px[0]) if channels < 3 else tuple(px[:3])
    print("%02X%02X%02X" % rgb)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
