"""Reading a window's pixels back from the X server."""

import subprocess

from .polling import wait_until


def window_statistics(display, window):
    """Mean and standard deviation of the window's grey levels, each between 0 and 1."""
    out = display.run("import", "-window", str(window.id), "-colorspace", "Gray",
                      "-format", "%[fx:mean] %[fx:standard_deviation]", "info:")
    mean, deviation = (float(v) for v in out.split())
    return mean, deviation


def signature(display, window):
    return display.run("import", "-window", str(window.id), "-format", "%#", "info:").strip()


def wait_until_drawn(display, window, timeout=30):
    """Waits until the window shows a page and its pixels stop changing between two looks."""
    previous = [None]

    def settled():
        if not shows_content(display, window):
            return False
        current = signature(display, window)
        done = current == previous[0]
        previous[0] = current
        return done
    wait_until(settled, timeout=timeout, interval=0.4, what="the window's page to be drawn")


def shows_content(display, window):
    """True once the window shows more than one flat colour (a page has been drawn)."""
    try:
        return window_statistics(display, window)[1] > 0.02
    except (RuntimeError, ValueError, subprocess.TimeoutExpired):
        return False
