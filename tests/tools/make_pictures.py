#!/usr/bin/env python3
"""Writes COUNT distinct pictures of SIZE pixels into a folder, alternately a
PNG and an ICO (a 32-bit bitmap inside) unless --png, named pic0.png,
pic1.ico, ...; prints their paths, one a line.
  make_pictures.py FOLDER COUNT SIZE [--png]"""
import os
import struct
import sys
import zlib


def pixels(index, size):
    """Rows of BGRA bytes: a colour of the index's own, a diagonal, a clear corner."""
    red, green, blue = (index * 67) % 256, (index * 131 + 40) % 256, (index * 29 + 90) % 256
    plain = bytes((blue, green, red, 255))
    rows = []
    for y in range(size):
        row = bytearray(plain * size)
        x = y
        row[x * 4:x * 4 + 4] = b'\xff\xff\xff\x80'
        if y < size // 8:
            row[0:(size // 8) * 4] = b'\x00' * ((size // 8) * 4)
        rows.append(bytes(row))
    return rows


def png(index, size):
    rows = pixels(index, size)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        rgba = bytearray(row)
        rgba[0::4], rgba[2::4] = row[2::4], row[0::4]
        raw += rgba

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 1)) +
            chunk(b'IEND', b''))


def ico(index, size):
    rows = pixels(index, size)
    mask_row = ((size + 31) // 32) * 4
    image = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    image += b''.join(reversed(rows)) + b'\x00' * (mask_row * size)
    edge = size if size < 256 else 0
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', edge, edge, 0, 0, 1, 32, len(image), 22) + image


def main():
    folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    only_png = '--png' in sys.argv[4:]
    os.makedirs(folder, exist_ok=True)
    for index in range(count):
        kind = 'png' if only_png or index % 2 == 0 else 'ico'
        path = os.path.join(folder, 'pic%d.%s' % (index, kind))
        with open(path, 'wb') as out:
            out.write(png(index, size) if kind == 'png' else ico(index, size))
        print(path)


main()
