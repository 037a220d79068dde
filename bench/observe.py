"""What the bench watches from outside, as a user would: a client's first window appearing,
and the picture in a window coming to rest."""

import subprocess
import time

import processes

# Two looks of a window count as the same picture below this many differing bits: a text
# caret blinking flips some 300, the page's own drawing (a focus ring fading in, text
# appearing) tens of thousands and more.
SAME_PICTURE_BITS = 2000


class ClientGone(RuntimeError):
    pass


# What ends one measurement without ending the run: a wait that ran out (the harness's waits
# raise AssertionError), a client that went away, an X tool that failed.
MISSED = (TimeoutError, AssertionError, RuntimeError, subprocess.SubprocessError)


def _check_running(client, waiting_for):
    if not client.running():
        raise ClientGone(f"ended ({client.process.returncode}) while waiting for {waiting_for}")


def first_shown_window(probe, client, timeout=60, interval=0.005):
    """Polls every `interval` until a window of the client's processes is shown; returns the
    window and the time it was first seen. The display holds no other program's windows, so
    the process tree is read only for a window owned by another of the client's processes."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        seen = time.monotonic()
        for window in probe.shown_windows():
            if window.pid == client.pid or window.pid in processes.members(client.pid):
                return window, seen
        _check_running(client, "its first window")
        time.sleep(interval)
    raise TimeoutError(f"no window shown within {timeout} s")


def settled_picture(probe, window_id, hold=1.0, timeout=60, interval=0.02, client=None,
                    drawn_from=0.5):
    """Looks at the window every `interval` until its picture has held for `hold` seconds
    with something drawn below `drawn_from` of its height (where a page is, under any menu
    bar), and returns that picture and the time it was first seen. A page is ready then:
    what the user sees has stopped changing."""
    deadline = time.monotonic() + timeout
    since, picture = None, None
    while time.monotonic() < deadline:
        seen = time.monotonic()
        look = probe.pixels(window_id)
        if look is None:
            raise ClientGone("the window went away while its picture was awaited")
        if picture is None or look.differing_bits(picture) > SAME_PICTURE_BITS:
            since, picture = seen, look
        elif seen - since >= hold and not picture.flat(drawn_from):
            return picture, since
        if client is not None:
            _check_running(client, "its window's picture to settle")
        time.sleep(interval)
    raise TimeoutError(f"the window's picture did not settle within {timeout} s")


def shows_picture(probe, window_id, expected):
    """True when the window shows `expected` (a picture from `settled_picture`), within the
    difference that a blinking caret makes."""
    look = probe.pixels(window_id)
    return look is not None and look.differing_bits(expected) <= SAME_PICTURE_BITS
