"""Prints, as a JSON list, the open pop-up menus of one process (a context menu, not the menus
of a menu bar) as a screen reader finds them: each a list of its entries' roles and names.

    accessible_popup_menus.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_download_bar import find
from accessible_menus import application_of, children, role, showing

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first

# A pop-up menu is a window of its own beside the program's frames, the menu right inside it.
MENU_DEPTH = 2


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    application = application_of(pid)
    popups = [] if application is None else [
        child for child in children(application) if role(child) == "window"]
    menus = [menu for popup in popups for menu in find(popup, "menu", MENU_DEPTH) if showing(menu)]
    json.dump([[{"role": role(entry), "name": entry.get_name()} for entry in children(menu)] for menu in menus],
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
