"""Prints, as a JSON list, the windows of one process as the accessibility tree shows them to a
screen reader, each with its menu bar: menus, entries and their key bindings.

    accessible_menus.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS. It is a separate
process because the accessibility client library binds to the first bus it meets for the
life of the process, and every program launch has a bus of its own."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first

# The menu bar sits in a container or two inside the window; the web content further down is
# never searched.
MENU_BAR_DEPTH = 3


def role(accessible):
    return accessible.get_role().value_nick


def showing(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.SHOWING)


def children(accessible):
    found = (accessible.get_child_at_index(i) for i in range(accessible.get_child_count()))
    return [child for child in found if child is not None]


def key_binding(accessible):
    """The key binding of the entry's first action, as the toolkit reports it
    ("access key;key path;shortcut"); None when the entry has no action."""
    if "Action" not in accessible.get_interfaces() or accessible.get_n_actions() == 0:
        return None
    return accessible.get_key_binding(0)


def entry(accessible):
    return {"role": role(accessible), "name": accessible.get_name(),
            "key_binding": key_binding(accessible)}


def menu(accessible):
    return dict(entry(accessible), entries=[entry(child) for child in children(accessible)])


def find_menu_bar(accessible, depth):
    if role(accessible) == "menu-bar":
        return accessible
    if depth == 0:
        return None
    for child in children(accessible):
        found = find_menu_bar(child, depth - 1)
        if found:
            return found
    return None


def window(frame):
    bar = find_menu_bar(frame, MENU_BAR_DEPTH)
    return {
        "title": frame.get_name(),
        "showing": showing(frame),
        "menu_bar": None if bar is None else {
            "showing": showing(bar),
            "menus": [menu(child) for child in children(bar)],
        },
    }


def application_of(pid):
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        if application.get_process_id() == pid:
            return application
    return None


def frames_of(pid):
    """The top-level windows of process `pid`; none until it has joined the accessibility bus."""
    application = application_of(pid)
    return [] if application is None else [
        frame for frame in children(application) if role(frame) == "frame"]


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    json.dump([window(frame) for frame in frames_of(pid)], sys.stdout, ensure_ascii=False)

if __name__ == "__main__":
    main()
