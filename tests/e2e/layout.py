# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the main window's controls are, restated from the layout on
purpose: the tests check the program against their own oracle."""

MAIN_SIZE = (792, 573)  # the main window's client area at scale 1, in pixels


def twips(t):
    return round(t / 15)


# Where the options and buttons stand, in twips (left, top) of a point inside.
# These restate the layout tables of forms/ on purpose: the end-to-end tests
# check the program against an oracle of their own.
def frame_left_top(item):
    return (6480, 120 + 840 * item) if item < 10 else (2760, 120 + 840 * (item - 10))


ANSWER_LEFT = {1: 240, 2: 1575, 3: 2880}  # by score: never, sometimes, always


def option_point(item, score):
    left, top = frame_left_top(item)
    return left + ANSWER_LEFT[score] + 120, top + 270 + 180


def frame_bare_point(item):
    left, top = frame_left_top(item)
    return left + 90, top + 450


DIAGNOSE = (600 + 540, 4920 + 300)


SOURCE = (600 + 480, 480 + 240)


# The verdict label, in twips: left, top, width, height.
VERDICT_AREA = (0, 5760, 2295, 1695)
