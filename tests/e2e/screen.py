# SPDX-License-Identifier: GPL-3.0-or-later
"""What the screen shows: its colours in a rectangle, a picture once it
holds still, their luminance and contrast, and the red of the verdict."""

import subprocess
import time

from layout import twips, VERDICT_AREA
from waits import TIMEOUT, wait_for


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


def still_picture(xserver, what, source, steady=0.0, unlike=None, tolerance=0,
                  timeout=TIMEOUT, condition=None, form='rgb'):
    """The picture of `source` (`import` arguments: a window, or the root
    and a crop) once it holds still: alike for `steady` seconds, in two
    looks at least, unlike `unlike`, and meeting `condition` where one is
    given. Two pictures are alike when at most `tolerance` bytes differ (a
    blinking caret). The picture is in ImageMagick's `form`: raw pixels, or
    a format it reads back, such as ppm."""
    def differ(one, other):
        if one is None or other is None or len(one) != len(other):
            return True
        if tolerance == 0:
            return one != other
        return sum(a != b for a, b in zip(one, other)) > tolerance

    last, since = [None], [0.0]

    def look():
        grab = subprocess.run(['import', *source, f'{form}:-'], env=xserver.env(),
                              capture_output=True)
        picture = grab.stdout if grab.returncode == 0 and grab.stdout else None
        if picture is None or not differ(picture, unlike) or differ(picture, last[0]):
            last[0], since[0] = picture, time.monotonic()
            return None
        if condition and not condition(picture):
            return None
        return picture if time.monotonic() - since[0] >= steady else None
    return wait_for(what, look, timeout)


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
