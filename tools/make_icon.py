#!/usr/bin/env python3
"""Draws resources/velkaris.ico: one 32 x 32 image in 16 colours, a yellow
"V" on the teal of the dialog's banner. Run it again after changing the
drawing; the build uses the committed file."""
import struct
import sys

# The standard 16-colour palette, as BGRX.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
TEAL, YELLOW, WHITE, BLACK, CYAN = 6, 11, 15, 0, 14
SIZE = 32


def pixel(x, y):
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return BLACK
    if x in (1, SIZE - 2) or y in (1, SIZE - 2):
        return CYAN
    # A "V" from the top corners to the bottom middle, five pixels wide.
    if 5 <= y <= 27:
        t = (y - 5) / 22.0
        left, right = 4 + t * 11.5, 27 - t * 11.5
        if abs(x - left) <= 2.5 or abs(x - right) <= 2.5:
            return YELLOW
    if y >= 28:
        return WHITE
    return TEAL


def main(path):
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = bytearray()
        for x in range(0, SIZE, 2):
            row.append(pixel(x, y) << 4 | pixel(x + 1, y))
        rows.append(bytes(row))
    xor = b"".join(rows)
    mask = bytes(4 * SIZE)  # all opaque, 32 bits a row
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + xor + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/velkaris.ico")
