# SPDX-License-Identifier: GPL-3.0-or-later
"""What the screen shows: its colours in a rectangle, their luminance and
contrast, and the red of the verdict."""

from layout import twips, VERDICT_AREA


def pixels(xserver, left, top, width, height):
    """The screen's colours in a rectangle, as {(x, y): 0xRRGGBB}, x and y
    relative to its top-left corner."""
    out = xserver.run('import', '-window', 'root', '-crop', f'{width}x{height}+{left}+{top}',
                      '-depth', '8', 'txt:-')
    found = {}
    for line in out.splitlines():
        if line.startswith('#'):
            continue
        where, _, rest = line.partition(':')
        hex_colour = rest.split('#')[1][:6]
        x, y = (int(v) for v in where.split(','))
        found[(x, y)] = int(hex_colour, 16)
    return found


def luminance(rgb):
    """Relative luminance of a colour, as WCAG defines it."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def red_pixels(xserver, program, area=VERDICT_AREA):
    """How many pure red pixels the screen shows in a part of the main window."""
    x, y = program.at(area[0], area[1])
    out = xserver.run('import', '-window', 'root', '-crop',
                      f'{twips(area[2])}x{twips(area[3])}+{x}+{y}', '-depth', '8', 'txt:-')
    return sum(1 for line in out.splitlines() if '#FF0000' in line)
