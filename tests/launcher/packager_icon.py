#!/usr/bin/env python3
"""Writes an icon of a packager's own, unlike the project's: purple and amber stripes, as
bitmaps of 16 and 32 pixels and as a PNG of 256, the three kinds of image an .ico file holds.

Usage: packager_icon.py OUTPUT.ico
"""
import struct
import sys
import zlib

PURPLE = (0x6A, 0x1B, 0x9A)
AMBER = (0xFF, 0xB3, 0x00)


def pixel(size, row, column):
    """(r, g, b, a) of a pixel, top row first."""
    return (*(PURPLE if (row + column) * 8 // size % 2 else AMBER), 0xFF)


def bitmap(size):
    """A 32-bit bitmap, bottom row first, and an empty mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(range(size))
                      for r, g, b, a in (pixel(size, row, column) for column in range(size)))
    return header + colour + bytes((size + 31) // 32 * 4 * size)


def png(size):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + b"".join(bytes(pixel(size, row, column)) for column in range(size))
                    for row in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = [(16, bitmap(16)), (32, bitmap(32)), (256, png(256))]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in images:
        # A width or height of 256 is written 0.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                                 offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + b"".join(image for _, image in images))


if __name__ == "__main__":
    main()
