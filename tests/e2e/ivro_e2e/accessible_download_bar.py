"""Prints, as a JSON list, the download bar of each window of one process as a screen reader
finds it: whether it is on screen, its texts and its buttons.

    accessible_download_bar.py PID [BUTTON]

With BUTTON, first presses the button of that name in the bar that is on screen (through
the button's accessible action, as assistive technology does) and fails when there is none.
Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_menus import children, frames_of, role, showing

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402 - the version must be chosen first

# The bar sits a few containers down from the window; the web content is never searched.
BAR_DEPTH = 3
# What the download bar is called, among the window's bars.
BAR_NAME = "Descargas"
# Its texts and buttons sit a few containers down inside the bar.
PART_DEPTH = 6


def find(accessible, wanted_role, depth):
    """Descendants with the role, to the given depth, in tree order; not inside web content,
    which belongs to the web engine's own process (asked, a page stuck in a loop never answers)."""
    found = []
    for child in children(accessible):
        if not same_process(child, accessible):
            continue
        if role(child) == wanted_role:
            found.append(child)
        elif depth > 1 and role(child) not in ("scroll-pane", "document-web", "internal-frame"):
            found.extend(find(child, wanted_role, depth - 1))
    return found


def same_process(child, parent):
    try:
        return child.get_process_id() == parent.get_process_id()
    except GLib.Error:
        # A web content process that has ended.
        return False


def sensitive(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.SENSITIVE)


def bar_of(frame):
    bars = [bar for bar in find(frame, "info-bar", BAR_DEPTH) if bar.get_name() == BAR_NAME]
    return bars[0] if bars else None


def describe(frame):
    bar = bar_of(frame)
    return {
        "title": frame.get_name(),
        "bar": None if bar is None else {
            "showing": showing(bar),
            "texts": [label.get_name() for label in find(bar, "label", PART_DEPTH)
                      if showing(label)],
            "buttons": [{"name": button.get_name(), "sensitive": sensitive(button)}
                        for button in find(bar, "push-button", PART_DEPTH) if showing(button)],
        },
    }


def press(frames, name):
    for frame in frames:
        bar = bar_of(frame)
        if bar is None or not showing(bar):
            continue
        for button in find(bar, "push-button", PART_DEPTH):
            if button.get_name() == name and showing(button):
                button.do_action(0)
                return
    sys.exit(f"no button {name!r} in a download bar on screen")


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    frames = frames_of(pid)
    if len(sys.argv) > 2:
        press(frames, sys.argv[2])
    json.dump([describe(frame) for frame in frames], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
