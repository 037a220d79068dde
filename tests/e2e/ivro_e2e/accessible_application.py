"""Prints, as JSON, the name that one process gives itself in the accessibility tree (null until
it has joined it), the name a screen reader says for the program.

    accessible_application.py PID

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_menus import application_of

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    application = application_of(pid)
    json.dump(None if application is None else application.get_name(), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
