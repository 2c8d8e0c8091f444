#!/usr/bin/env python3
"""Draws Quillmend's icon, a quill writing on a page, as one 32 x 32 image in
the 16 standard colours, and writes it as an icon file.

    python3 draw_icon.py quillmend.ico
"""
import math
import struct
import sys

SIZE = 32

# The 16 standard colours, as (red, green, blue), by palette index.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, OLIVE, NAVY, SILVER, GREY, YELLOW, WHITE = 0, 1, 3, 4, 7, 8, 11, 15
CLEAR = None  # transparent: shows what lies under the icon


def draw_page(pixels):
    """A sheet with a folded corner and lines of writing."""
    left, top, right, bottom, fold = 3, 5, 22, 30, 5
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            beyond_fold = x - (right - fold) > y - top
            if beyond_fold:
                continue
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            pixels[y][x] = BLACK if edge else WHITE
    for x in range(right - fold, right + 1):  # the folded-over corner
        for y in range(top, top + fold + 1):
            if x - (right - fold) <= y - top:
                on_edge = x == right - fold or y == top + fold
                pixels[y][x] = BLACK if on_edge else SILVER
    for row, length in ((10, 10), (13, 13), (16, 12), (19, 13), (22, 8), (25, 11)):
        for x in range(left + 3, left + 3 + length):
            pixels[row][x] = NAVY
    for x in range(left + 1, right + 1):  # a shadow under the sheet
        if bottom + 1 < SIZE:
            pixels[bottom + 1][x] = GREY


def draw_quill(pixels):
    """A feather from the top right down to a nib that rests on the page."""
    tip = (11.0, 26.0)
    top = (30.0, 1.0)
    dx, dy = top[0] - tip[0], top[1] - tip[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5 - tip[0], y + 0.5 - tip[1]
            along = (px * ux + py * uy) / length  # 0 at the nib, 1 at the top
            across = px * -uy + py * ux  # signed distance from the shaft
            if along < 0.0 or along > 1.0:
                continue
            if along < 0.14:
                if abs(across) <= 0.9 * along / 0.14 + 0.3:
                    pixels[y][x] = BLACK
                continue
            if abs(across) <= 0.55:
                pixels[y][x] = MAROON
                continue
            # The vane widens from the nib end and closes again at the top.
            half_width = 4.2 * math.sin(math.pi * min(1.0, (along - 0.22) / 0.78)) if along > 0.22 else 0
            if abs(across) <= half_width:
                outline = abs(across) > half_width - 1.0
                pixels[y][x] = OLIVE if outline else YELLOW


def icon_file(pixels):
    row_bytes = SIZE // 2
    mask_row_bytes = 4
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps run bottom-up
        row = pixels[y]
        for x in range(0, SIZE, 2):
            high = row[x] if row[x] is not None else 0
            low = row[x + 1] if row[x + 1] is not None else 0
            image.append(high << 4 | low)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if row[x] is CLEAR else 0)
        mask += bits.to_bytes(mask_row_bytes, "big")
    assert len(image) == SIZE * row_bytes
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(image) + len(mask), 0, 0, 0, 0)
    bitmap = header + colours + bytes(image) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(bitmap), 6 + 16)
    return directory + entry + bitmap


def main():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
    draw_page(pixels)
    draw_quill(pixels)
    with open(sys.argv[1], "wb") as out:
        out.write(icon_file(pixels))


if __name__ == "__main__":
    main()
