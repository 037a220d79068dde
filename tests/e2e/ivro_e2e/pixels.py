"""Reading a window's pixels back from the X server."""

import pathlib
import re
import subprocess
import tempfile

from .polling import WaitTimeout, wait_until


def window_statistics(display, window):
    """Mean and standard deviation of the window's grey levels, each between 0 and 1."""
    out = display.run("import", "-window", str(window.id), "-colorspace", "Gray",
                      "-format", "%[fx:mean] %[fx:standard_deviation]", "info:")
    mean, deviation = (float(v) for v in out.split())
    return mean, deviation


def wait_until_drawn(display, window, timeout=60):
    """Waits until the window shows a page and its pixels stop changing between two looks.

    A focused field's blinking caret keeps changing a few pixels for as long as it blinks, so
    two looks count as the same picture when their grey-level statistics agree closely; a page
    still loading or a font swap changes them far more than a caret does.
    """
    looks = []

    def settled():
        looks.append(window_statistics(display, window))
        del looks[:-2]
        if looks[-1][1] <= 0.02:
            return False
        return len(looks) == 2 and all(abs(a - b) < 0.001 for a, b in zip(*looks))
    try:
        wait_until(settled, timeout=timeout, interval=0.4, what="the window's page to be drawn")
    except WaitTimeout as timeout_error:
        raise WaitTimeout(f"{timeout_error}; last looks (mean, deviation): {looks}") from None


def shows_content(display, window):
    """True once the window shows more than one flat colour (a page has been drawn)."""
    try:
        return window_statistics(display, window)[1] > 0.02
    except (RuntimeError, ValueError, subprocess.TimeoutExpired):
        return False


def red_box(display, window):
    """The bounding box (x, y, width, height) of the strongly red pixels of the window, such as
    the spell checker's marks under a word, or None when there are none."""
    with tempfile.TemporaryDirectory(prefix="ivro-e2e-pixels-") as folder:
        picture = pathlib.Path(folder) / "window.png"
        display.run("import", "-window", str(window.id), str(picture))
        # Everything not close to red turns black; the box is that of what is left.
        out = display.run("convert", str(picture), "-fuzz", "35%", "-fill", "black", "+opaque", "#ff0000",
                          "-format", "%@", "info:")
    match = re.fullmatch(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out.strip())
    if not match:
        return None
    width, height, x, y = (int(v) for v in match.groups())
    if width == 0 or height == 0 or x >= window.width or y >= window.height:
        return None
    return (x, y, width, height)
