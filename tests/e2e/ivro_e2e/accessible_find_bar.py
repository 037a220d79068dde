"""Prints, as a JSON list, the find bar of each window of one process as a screen reader finds
it: whether it is on screen, the text looked for and the count of matches.

    accessible_find_bar.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_dialogs import text_of
from accessible_download_bar import find
from accessible_menus import children, frames_of, role, showing

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first

FIELD_NAME = "Buscar en la página"
# The field sits a few containers down from the window; the web content is never searched.
FIELD_DEPTH = 8


def describe(frame):
    fields = [field for field in find(frame, "text", FIELD_DEPTH) if field.get_name() == FIELD_NAME]
    if not fields:
        return {"title": frame.get_name(), "bar": None}
    field = fields[0]
    # The count is the label beside the field.
    labels = [child for child in children(field.get_parent()) if role(child) == "label"]
    return {
        "title": frame.get_name(),
        "bar": {
            "showing": showing(field),
            "text": text_of(field),
            "count": labels[0].get_name() if labels else None,
        },
    }


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    json.dump([describe(frame) for frame in frames_of(pid)], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
