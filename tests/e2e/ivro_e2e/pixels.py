"""Reading a window's pixels back from the X server."""

import subprocess


def window_statistics(display, window):
    """Mean and standard deviation of the window's grey levels, each between 0 and 1."""
    out = display.run("import", "-window", str(window.id), "-colorspace", "Gray",
                      "-format", "%[fx:mean] %[fx:standard_deviation]", "info:")
    mean, deviation = (float(v) for v in out.split())
    return mean, deviation


def shows_content(display, window):
    """True once the window shows more than one flat colour (a page has been drawn)."""
    try:
        return window_statistics(display, window)[1] > 0.02
    except (RuntimeError, ValueError, subprocess.TimeoutExpired):
        return False
