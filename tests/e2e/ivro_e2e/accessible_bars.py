"""Prints, as a JSON list, the bars (download bar, question bar, notices) of each window of one
process as a screen reader finds them: the bar's name, whether it is on screen, its texts and
its buttons, each button with where it is on the screen so that a test can click it.

    accessible_bars.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_download_bar import BAR_DEPTH, PART_DEPTH, find, sensitive
from accessible_menus import frames_of, showing

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first


def button(accessible):
    extents = accessible.get_extents(Atspi.CoordType.SCREEN)
    return {"name": accessible.get_name(), "sensitive": sensitive(accessible),
            "x": extents.x, "y": extents.y, "width": extents.width, "height": extents.height}


def describe(bar):
    return {
        "name": bar.get_name(),
        "showing": showing(bar),
        "texts": [label.get_name() for label in find(bar, "label", PART_DEPTH) if showing(label)],
        "buttons": [button(b) for b in find(bar, "push-button", PART_DEPTH) if showing(b)],
    }


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    json.dump([{"title": frame.get_name(), "bars": [describe(bar) for bar in find(frame, "info-bar", BAR_DEPTH)]}
               for frame in frames_of(pid)], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
