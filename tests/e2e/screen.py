# SPDX-License-Identifier: GPL-3.0-or-later
"""What the screen shows: its colours in a rectangle, a picture once it
holds still, their luminance and contrast, the red of the verdict, and
pictures compared (ImageMagick on PPM bytes)."""

import contextlib
import re
import subprocess
import tempfile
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


def look(xserver, source):
    """A picture of `source` (`import` arguments), as a PPM's bytes: quick
    to write and read."""
    return subprocess.run(['import', *source, 'ppm:-'], env=xserver.env(), capture_output=True,
                          check=True).stdout


def magick(*args, image=None):
    result = subprocess.run(['convert', *args], input=image, capture_output=True, check=True)
    return result.stdout


def box_of(image, colour=None):
    """The bounding box (left, top, right, bottom) of `colour` in an image,
    or of whatever is not black in it; None if there is none."""
    args = ['ppm:-']
    if colour:
        args += ['-fill', 'black', '+opaque', colour, '-fill', 'white', '-opaque', colour]
    said = magick(*args, '-threshold', '0', '-format', '%@', 'info:', image=image).decode()
    width, height, left, top = map(int, re.fullmatch(r'(\d+)x(\d+)\+(\d+)\+(\d+)', said).groups())
    if width == 0 or height == 0 or (width, height) == (1, 1) and not colour:
        return None
    return left, top, left + width, top + height


@contextlib.contextmanager
def as_file(image):
    """A picture in a file of its own, for a command that reads two."""
    with tempfile.NamedTemporaryFile(suffix='.ppm') as file:
        file.write(image)
        file.flush()
        yield file.name


def changed(before, after):
    """Where two pictures of the screen differ visibly, as a bounding box:
    not by the dithering of a compositor's background (mutter 48 draws it
    anew, a level or two apart, in every frame)."""
    with as_file(before) as first:
        difference = magick(first, 'ppm:-', '-compose', 'difference', '-composite',
                            '-threshold', '3%', 'ppm:-', image=after)
    return box_of(difference)


def solid_change(before, after, scale):
    """Where two pictures of the screen differ in a patch at least 17
    pixels a side (at scale 1), as a bounding box: a window, and not the
    pointer, which compositors draw into the screen and may draw late, nor
    the lines of a focus moving from button to button."""
    with as_file(before) as first:
        difference = magick(first, 'ppm:-', '-compose', 'difference', '-composite',
                            '-threshold', '0', '-morphology', 'Open', f'Square:{8 * scale}',
                            'ppm:-', image=after)
    return box_of(difference)


def dark_pixels(image, box):
    """How many pixels of a PPM picture's box (left, top, right, bottom) are
    near black: a chosen option's dot, and not a grey ring or a navy focus
    mark."""
    found = re.match(rb'P6\s+(\d+)\s+(\d+)\s+(\d+)\s', image)
    width, top_value, start = int(found.group(1)), int(found.group(3)), found.end()
    size = 1 if top_value < 256 else 2  # bytes a sample, most significant first
    dark = 100 * top_value // 255
    left, top, right, bottom = box
    count = 0
    for y in range(top, bottom):
        row = image[start + 3 * size * (y * width + left):start + 3 * size * (y * width + right)]
        samples = [int.from_bytes(row[i:i + size], 'big') for i in range(0, len(row), size)]
        count += sum(1 for x in range(0, len(samples), 3) if max(samples[x:x + 3]) < dark)
    return count


def save(path, image):
    magick('ppm:-', f'png:{path}', image=image)


def crop(image, box):
    left, top, right, bottom = box
    return magick('ppm:-', '-crop', f'{right - left}x{bottom - top}+{left}+{top}', '+repage',
                  'ppm:-', image=image)


def unlike_pixels(one, other):
    """How many pixels of two pictures of one size differ visibly."""
    with as_file(one) as first:
        result = subprocess.run(['compare', '-metric', 'AE', '-fuzz', '20%', first, 'ppm:-',
                                 'null:'], input=other, capture_output=True)
    return int(float(result.stderr.split()[0]))


def inside(box, outer):
    """Whether a box, None for none, lies inside another."""
    return box is None or (box[0] >= outer[0] and box[1] >= outer[1] and box[2] <= outer[2] and
                           box[3] <= outer[3])
