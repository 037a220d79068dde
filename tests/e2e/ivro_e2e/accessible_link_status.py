"""Prints, as a JSON list, the link status of each window of one process as a screen reader
finds it: the address shown at the bottom of the web view while the pointer is over a link,
with its place on the screen, or null when none shows.

    accessible_link_status.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_download_bar import find
from accessible_menus import frames_of, showing

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first

# The status lies over the web view, a few containers down from the window.
STATUS_DEPTH = 6
# What the program tells a screen reader the status is.
STATUS_DESCRIPTION = "Destino del enlace"


def status_of(frame):
    """The label that tells where the link under the pointer leads, when it shows."""
    for label in find(frame, "label", STATUS_DEPTH):
        if label.get_description() == STATUS_DESCRIPTION and showing(label):
            extents = label.get_extents(Atspi.CoordType.SCREEN)
            return {"text": label.get_name(), "x": extents.x, "y": extents.y,
                    "width": extents.width, "height": extents.height}
    return None


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    json.dump([{"title": frame.get_name(), "status": status_of(frame)} for frame in frames_of(pid)], sys.stdout,
              ensure_ascii=False)


if __name__ == "__main__":
    main()
