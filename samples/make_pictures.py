#!/usr/bin/env python3
"""Draws the sample pictures and the shell's icon: small files of our own.

    python3 samples/make_pictures.py

Writes samples/pictures/{sun.ico,disc.ico,leaf.png,wave.png,moon.bmp} and
shell/korvane.ico. Each picture is drawn pixel by pixel from a few shapes, with
soft (partial) alpha at the edges, so that the renderer's alpha handling shows.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def coverage(distance):
    """Alpha for a pixel whose centre lies `distance` pixels inside an edge."""
    return max(0.0, min(1.0, distance + 0.5))


def draw(size, shade):
    """A size x size list of rows of (r, g, b, a); shade(x, y) gives each pixel."""
    return [[shade(x + 0.5, y + 0.5) for x in range(size)] for y in range(size)]


def sun(size):
    c = size / 2
    def shade(x, y):
        d = math.hypot(x - c, y - c)
        angle = math.atan2(y - c, x - c)
        ray = c * (0.78 + 0.14 * math.cos(angle * 8))
        a = coverage(ray - d)
        core = d < c * 0.5
        return (255, 200 if core else 150, 40 if core else 0, int(255 * a))
    return draw(size, shade)


def disc(size):
    c = size / 2
    def shade(x, y):
        d = math.hypot(x - c, y - c)
        a = coverage(c * 0.9 - d) * (1 - coverage(c * 0.15 - d))
        g = int(150 + 80 * (x / size))
        return (g, g, 210, int(255 * a))
    return draw(size, shade)


def leaf(size):
    c = size / 2
    def shade(x, y):
        u, v = (x - c) / c, (y - c) / c
        r, s = (u + v) / math.sqrt(2), (v - u) / math.sqrt(2)
        edge = 0.35 * (1 - r * r) - abs(s)
        a = coverage(edge * c) if abs(r) < 1 else 0.0
        vein = abs(s) < 0.03 and abs(r) < 0.9
        return (30, 120 if vein else 170, 50, int(255 * a))
    return draw(size, shade)


def wave(size):
    def shade(x, y):
        crest = size * (0.5 + 0.18 * math.sin(x / size * 2 * math.pi))
        a = coverage(y - crest)
        return (20, int(90 + 120 * y / size), 220, int(255 * a))
    return draw(size, shade)


def moon(size):
    c = size / 2
    def shade(x, y):
        inside = math.hypot(x - c, y - c) < c * 0.8
        bite = math.hypot(x - c * 1.35, y - c * 0.8) < c * 0.6
        lit = inside and not bite
        return (240, 230, 140, 255) if lit else (25, 25, 60, 255)
    return draw(size, shade)


def korvane_mark(size):
    c = size / 2
    def shade(x, y):
        d = max(abs(x - c), abs(y - c))
        a = coverage(c * 0.92 - d)
        k = abs(x - c * 0.75) < size * 0.09 or (abs((x - c * 0.75) - abs(y - c)) < size * 0.1 and x > c * 0.75)
        return (250, 250, 250, int(255 * a)) if k and d < c * 0.7 else (40, 90, 160, int(255 * a))
    return draw(size, shade)


def png_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_image(pixels):
    """One 32-bit image of an .ico file: BITMAPINFOHEADER, BGRA rows bottom up, AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico_bytes(shape, sizes=(16, 32, 48)):
    images = [icon_image(shape(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def bmp_bytes(pixels):
    size = len(pixels)
    stride = (size * 3 + 3) & ~3
    rows = b"".join(bytes(v for (r, g, b, _) in row for v in (b, g, r)).ljust(stride, b"\0")
                    for row in reversed(pixels))
    header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + header + rows


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    pictures = os.path.join(HERE, "pictures")
    write(os.path.join(pictures, "sun.ico"), ico_bytes(sun))
    write(os.path.join(pictures, "disc.ico"), ico_bytes(disc))
    write(os.path.join(pictures, "leaf.png"), png_bytes(leaf(64)))
    write(os.path.join(pictures, "wave.png"), png_bytes(wave(48)))
    write(os.path.join(pictures, "moon.bmp"), bmp_bytes(moon(32)))
    write(os.path.join(HERE, "..", "shell", "korvane.ico"), ico_bytes(korvane_mark, (16, 32)))
