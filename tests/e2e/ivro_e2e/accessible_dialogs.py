"""Prints, as a JSON list, the dialogs of one process as a screen reader finds them: title,
texts, buttons, text fields and check boxes.

    accessible_dialogs.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_download_bar import find
from accessible_menus import application_of, children, role, showing

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first

# A message dialog's texts and buttons sit a few boxes down.
PART_DEPTH = 6


def text_of(field):
    text = field.get_text_iface()
    return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))


def checked(box):
    return box.get_state_set().contains(Atspi.StateType.CHECKED)


def describe(dialog):
    return {
        "title": dialog.get_name(),
        "texts": [label.get_name() for label in find(dialog, "label", PART_DEPTH) if showing(label)],
        "buttons": [button.get_name() for button in find(dialog, "push-button", PART_DEPTH)
                    if showing(button)],
        "fields": [text_of(field) for field in find(dialog, "text", PART_DEPTH) if showing(field)],
        "checks": [{"name": box.get_name(), "checked": checked(box)}
                   for box in find(dialog, "check-box", PART_DEPTH) if showing(box)],
    }


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    application = application_of(pid)
    dialogs = [] if application is None else [
        child for child in children(application) if role(child) in ("dialog", "alert")]
    json.dump([describe(dialog) for dialog in dialogs], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
