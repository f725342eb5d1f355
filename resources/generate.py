#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Tirvalo's icon and banner and writes them in the formats the program
and its installers use: tirvalo.ico (16 and 32 pixels, 16 colours),
tirvalo-16.png to tirvalo-256.png and banner.gif.

Only the Python standard library is used, so the pictures can be redrawn on
any Debian machine:  python3 resources/generate.py
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The Windows 16-colour palette; the icon uses nothing else.
PALETTE16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, OLIVE, SILVER, GREY, RED, WHITE = 0, 1, 3, 7, 8, 9, 15
CLEAR = None


def canvas(width, height):
    return [[CLEAR] * width for _ in range(height)]


def fill(img, x0, y0, x1, y1, colour):
    """Fills the inclusive rectangle (x0, y0)-(x1, y1)."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def outline(img, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        img[y0][x] = img[y1][x] = colour
    for y in range(y0, y1 + 1):
        img[y][x0] = img[y][x1] = colour


def line(img, x0, y0, x1, y1, colour, thickness=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        for dy in range(thickness):
            for dx in range(thickness):
                if 0 <= y + dy < len(img) and 0 <= x + dx < len(img[0]):
                    img[y + dy][x + dx] = colour


# --- The icon: a clipboard with a red check mark ------------------------------

def icon32():
    img = canvas(32, 32)
    fill(img, 4, 3, 27, 31, OLIVE)         # the board
    outline(img, 4, 3, 27, 31, MAROON)
    fill(img, 7, 7, 24, 28, WHITE)         # the sheet
    outline(img, 7, 7, 24, 28, GREY)
    fill(img, 11, 1, 20, 6, SILVER)        # the clip
    outline(img, 11, 1, 20, 6, GREY)
    fill(img, 14, 0, 17, 1, GREY)
    for y in (11, 15, 19, 23):             # lines of writing
        line(img, 10, y, 21, y, SILVER)
    line(img, 9, 17, 13, 22, RED, 3)       # the check mark
    line(img, 13, 22, 22, 10, RED, 3)
    return img


def icon16():
    img = canvas(16, 16)
    fill(img, 2, 2, 13, 15, OLIVE)
    outline(img, 2, 2, 13, 15, MAROON)
    fill(img, 4, 4, 11, 14, WHITE)
    fill(img, 6, 0, 9, 3, SILVER)
    outline(img, 6, 0, 9, 3, GREY)
    for y in (6, 9, 12):
        line(img, 5, y, 10, y, SILVER)
    line(img, 4, 9, 6, 12, RED, 2)
    line(img, 6, 12, 11, 5, RED, 2)
    return img


def scaled(img, factor):
    return [[c for c in row for _ in range(factor)] for row in img for _ in range(factor)]


def ico_entry(img):
    """A 4-bit BMP icon image: header, palette, colour bits, transparency mask."""
    size = len(img)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    xor_row = (size * 4 + 31) // 32 * 4
    and_row = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(img):  # bottom-up
        bits = bytearray(xor_row)
        for x, c in enumerate(row):
            bits[x // 2] |= (c or 0) << (4 if x % 2 == 0 else 0)
        xor += bits
        mbits = bytearray(and_row)
        for x, c in enumerate(row):
            if c is CLEAR:
                mbits[x // 8] |= 0x80 >> (x % 8)
        mask += mbits
    return header + palette + bytes(xor) + bytes(mask)


def write_ico(path, images):
    entries = [ico_entry(img) for img in images]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for img, data in zip(images, entries):
        size = len(img)
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(entries))


def write_png(path, img):
    height, width = len(img), len(img[0])
    raw = bytearray()
    for row in img:
        raw.append(0)
        for c in row:
            raw += bytes(PALETTE16[c]) + b'\xff' if c is not CLEAR else b'\0\0\0\0'

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


# --- The banner: lettering and a tower emblem ---------------------------------

# A 5 x 7 pixel alphabet, just the letters of the name.
GLYPHS = {
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'i': ['..#..', '.....', '.##..', '..#..', '..#..', '..#..', '.###.'],
    'r': ['.....', '.....', '#.##.', '##..#', '#....', '#....', '#....'],
    'v': ['.....', '.....', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'a': ['.....', '.....', '.###.', '....#', '.####', '#...#', '.####'],
    'l': ['.##..', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'o': ['.....', '.....', '.###.', '#...#', '#...#', '#...#', '.###.'],
}

# Banner palette: transparent background, grey and red lettering, black emblem.
B_CLEAR, B_GREY, B_RED, B_BLACK = 0, 1, 2, 3
BANNER_COLOURS = [(0xFF, 0xFF, 0xFF), (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0x00, 0x00)]
SCREEN = (140, 60)
FRAME = (1, 3, 139, 49)  # left, top, width, height on the logical screen


def banner():
    width, height = FRAME[2], FRAME[3]
    img = [[B_CLEAR] * width for _ in range(height)]
    # The tower: a crenellated top, a tapering shaft with a window, a base.
    for x in range(4, 25, 4):
        fill(img, x, 2, x + 1, 5, B_BLACK)
    fill(img, 4, 6, 25, 9, B_BLACK)
    for y in range(10, 42):
        inset = (y - 10) // 8
        fill(img, 9 - inset, y, 20 + inset, y, B_BLACK)
    fill(img, 13, 14, 16, 21, B_CLEAR)
    fill(img, 3, 42, 26, 46, B_BLACK)
    # The name, three pixels a dot: "Tir" in grey, "valo" in red.
    x = 32
    for i, letter in enumerate('Tirvalo'):
        colour = B_GREY if i < 3 else B_RED
        for gy, row in enumerate(GLYPHS[letter]):
            for gx, dot in enumerate(row):
                if dot == '#':
                    fill(img, x + gx * 3, 12 + gy * 3, x + gx * 3 + 2, 14 + gy * 3, colour)
        x += 15 if letter not in 'il' else 12
    # A red rule beneath the name.
    fill(img, 32, 40, 134, 41, B_RED)
    return img


def lzw(pixels, min_code_size):
    """GIF's variable-length LZW, written as sub-blocks."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    out, acc, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    emit(clear)
    current = ()
    for p in pixels:
        candidate = current + (p,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        current = (p,)
    if current:
        emit(table[current])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes((len(part),)) + part
    return bytes(blocks) + b'\0'


def write_gif(path, img):
    gif = b'GIF89a' + struct.pack('<HHBBB', SCREEN[0], SCREEN[1], 0xF1, 0, 0)
    gif += b''.join(bytes(c) for c in BANNER_COLOURS)
    # Graphic control extension: colour 0 is transparent.
    gif += b'\x21\xf9\x04' + struct.pack('<BHB', 0x01, 0, B_CLEAR) + b'\0'
    gif += b'\x2c' + struct.pack('<HHHHB', *FRAME, 0)
    gif += bytes((2,)) + lzw([p for row in img for p in row], 2)
    gif += b'\x3b'
    with open(path, 'wb') as f:
        f.write(gif)


def main():
    big, small = icon32(), icon16()
    write_ico(os.path.join(HERE, 'tirvalo.ico'), [big, small])
    write_png(os.path.join(HERE, 'tirvalo-16.png'), small)
    write_png(os.path.join(HERE, 'tirvalo-32.png'), big)
    # Larger sizes for software centres: the 32-pixel drawing, each pixel
    # a square block, as sharp as the small ones.
    for factor in (2, 4, 8):
        write_png(os.path.join(HERE, f'tirvalo-{32 * factor}.png'), scaled(big, factor))
    write_gif(os.path.join(HERE, 'banner.gif'), banner())


if __name__ == '__main__':
    main()
