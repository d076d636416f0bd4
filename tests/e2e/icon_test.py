#!/usr/bin/env python3
"""Checks the application icons the build writes (tools/gen/icon) against the
program's icon ICON_2 (resources/icon.cpp), read back by two independent
PNG readers: Python's zlib and binascii (chunk CRCs, the zlib stream and its
Adler-32) and ImageMagick.

  icon_test.py <icons folder> <resources/icon.cpp>
"""

import binascii
import re
import struct
import subprocess
import sys
import zlib

# The standard 16-colour display palette (VGA order), by hexadecimal digit.
STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Icon files and their enlargement of the 32 x 32 icon.
ICONS = [("32x32/apps/taldris.png", 1), ("128x128/apps/taldris.png", 4)]


def icon_rows(source_path):
    with open(source_path) as f:
        rows = re.findall(r'"([0-9A-Fa-f.]{32})"', f.read())
    if len(rows) != 32:
        sys.exit(f"{source_path}: {len(rows)} icon rows, not 32")
    return rows


def decode_png(path):
    """RGBA bytes of an 8-bit RGBA PNG with unfiltered rows; checks every CRC."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if binascii.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in chunk {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"depth {depth}, colour type {colour}, interlace {interlace}")
    raw = zlib.decompress(idat)  # checks the Adler-32
    stride = 4 * width
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{len(raw)} bytes of image data")
    rows = [raw[y * (stride + 1):(y + 1) * (stride + 1)] for y in range(height)]
    if any(row[0] != 0 for row in rows):
        raise ValueError("a row with a filter")
    return width, height, b"".join(row[1:] for row in rows)


def expected_rgba(rows, factor):
    out = bytearray()
    for y in range(32 * factor):
        for x in range(32 * factor):
            c = rows[y // factor][x // factor]
            out += bytes(STANDARD_16[int(c, 16)]) + b"\xff" if c != "." else b"\0\0\0\0"
    return bytes(out)


def main():
    folder, source = sys.argv[1], sys.argv[2]
    rows = icon_rows(source)
    failures = 0
    for name, factor in ICONS:
        path = f"{folder}/{name}"
        size = 32 * factor
        width, height, rgba = decode_png(path)
        want = expected_rgba(rows, factor)
        if (width, height) != (size, size) or rgba != want:
            print(f"{name}: {width} x {height}, {sum(a != b for a, b in zip(rgba, want))} bytes differ from ICON_2")
            failures += 1
            continue
        magick = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
        # ImageMagick may leave the colour of transparent pixels as it likes.
        same = all(magick[i:i + 4] == want[i:i + 4] or (want[i + 3] == 0 and magick[i + 3] == 0)
                   for i in range(0, len(want), 4))
        if not same or len(magick) != len(want):
            print(f"{name}: ImageMagick reads other pixels")
            failures += 1
            continue
        opaque = sum(1 for i in range(3, len(want), 4) if want[i])
        print(f"{name}: {size} x {size}, {opaque} opaque pixels as ICON_2, read alike by zlib and ImageMagick")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
