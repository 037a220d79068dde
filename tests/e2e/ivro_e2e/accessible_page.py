"""Prints, as a JSON list, the web page of each window of one process as a screen reader
reads it: its headings, the other texts and the buttons, in document order, and the button
that has the keyboard focus, if one has.

    accessible_page.py PID [BUTTON]

With BUTTON, it instead presses the button of that name in a page (through the button's
accessible action, as assistive technology does), prints null, and fails when there is none.
It reads nothing after a press: a button may take the page away, and with it its tree.

Run with the session bus of that process in DBUS_SESSION_BUS_ADDRESS, like
accessible_menus.py, and for the same reason a process of its own."""

import json
import sys

from accessible_menus import children, frames_of, role

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - the version must be chosen first

# Deep enough for the web view inside the window and the page inside the web view.
SEARCH_DEPTH = 30
TEXT_ROLES = ("paragraph", "label", "section", "static", "text", "list-item", "form", "status-bar")


def text_of(accessible):
    if "Text" not in accessible.get_interfaces():
        return accessible.get_name() or ""
    text = accessible.get_text_iface() if hasattr(accessible, "get_text_iface") else accessible
    # Embedded objects (a link, an emphasis) stand in the text as U+FFFC; their own text
    # replaces them.
    own = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
    parts = iter(text_of(child) for child in children(accessible))
    return "".join(next(parts, "") if c == "\ufffc" else c for c in own).strip()


def documents(accessible, depth=SEARCH_DEPTH):
    if role(accessible) == "document-web":
        return [accessible]
    if depth == 0:
        return []
    return [found for child in children(accessible) for found in documents(child, depth - 1)]


def read(accessible, page, depth=SEARCH_DEPTH):
    kind = role(accessible)
    if kind == "heading":
        page["headings"].append(text_of(accessible))
        return
    if kind == "push-button":
        name = accessible.get_name() or text_of(accessible)
        page["buttons"].append(name)
        if accessible.get_state_set().contains(Atspi.StateType.FOCUSED):
            page["focused"] = name
        return
    if kind in TEXT_ROLES and not any(role(c) in ("heading", "push-button", "paragraph")
                                      for c in children(accessible)):
        if text := text_of(accessible):
            page["texts"].append(text)
        return
    if depth > 0:
        for child in children(accessible):
            read(child, page, depth - 1)


def describe(document):
    page = {"headings": [], "texts": [], "buttons": [], "focused": None}
    read(document, page)
    return page


def buttons(accessible, depth=SEARCH_DEPTH):
    if role(accessible) == "push-button":
        return [accessible]
    if depth == 0:
        return []
    return [found for child in children(accessible) for found in buttons(child, depth - 1)]


def press(frames, name):
    for document in (d for frame in frames for d in documents(frame)):
        for button in buttons(document):
            if button.get_name() == name:
                button.do_action(0)
                return
    sys.exit(f"no button {name!r} in a page")


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    if len(sys.argv) > 2:
        press(frames_of(pid), sys.argv[2])
        json.dump(None, sys.stdout)
        return
    json.dump([{"title": frame.get_name(), "pages": [describe(d) for d in documents(frame)]}
               for frame in frames_of(pid)], sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
