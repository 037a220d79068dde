#!/usr/bin/env python3
"""Writes the icons that the default window icon tests load back through Windows.

    make_test_icons.py OUTPUT_DIR

pattern.ico holds 32- and 48-pixel PNG images whose every pixel follows pattern_pixel(), so a
test can tell which image Windows picked and that it read each pixel as it is stored.
no_alpha.ico holds one 32-pixel bitmap image whose alpha bytes are all 0, with a mask that makes
the pixels where mask_transparent() holds transparent. The tests compute the same functions."""

import pathlib
import struct
import sys
import zlib


def pattern_pixel(size, x, y):
    """Red across, green down, blue telling the two images apart, and three levels of alpha."""
    alpha = (255, 128, 0)[(x + y) % 3]
    return (x * 255 // (size - 1), y * 255 // (size - 1), 0x40 if size == 32 else 0xC0, alpha)


def mask_transparent(x, y):
    return x < 8 or y >= 24


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(
        b"\x00" + b"".join(bytes(pattern_pixel(size, x, y)) for x in range(size)) for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits a channel, RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def colour(x, y):
    return (x * 8, y * 8, 0x80)


def bitmap_without_alpha(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    # Bottom row first, blue green red and an alpha byte of 0.
    pixels = b"".join(
        bytes((colour(x, y)[2], colour(x, y)[1], colour(x, y)[0], 0)) for y in reversed(range(size)) for x in range(size))
    mask_rows = []
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            if mask_transparent(x, y):
                bits |= 1 << (size - 1 - x)
        mask_rows.append(bits.to_bytes(size // 8, "big"))
    return header + pixels + b"".join(mask_rows)


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, data in images)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "pattern.ico").write_bytes(ico([(32, png(32)), (48, png(48))]))
    (out / "no_alpha.ico").write_bytes(ico([(32, bitmap_without_alpha(32))]))


if __name__ == "__main__":
    main()
