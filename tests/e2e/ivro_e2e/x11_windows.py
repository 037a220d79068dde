"""What a user (and the window manager) sees of a program's top-level windows."""

import dataclasses
import re


@dataclasses.dataclass(frozen=True)
class Window:
    id: int
    title: str
    # The client area (the program's own window inside the frame), in screen coordinates.
    x: int
    y: int
    width: int
    height: int
    min_size: tuple | None
    max_size: tuple | None
    # Frame borders that the window manager draws around the client: left, right, top, bottom.
    frame: tuple
    # Short EWMH type: "NORMAL" for windows, "DROPDOWN_MENU" or "POPUP_MENU" for open menus.
    kind: str

    @property
    def size(self):
        return (self.width, self.height)

    @property
    def resizable(self):
        """A window that fixes its minimum and maximum to one size cannot be resized by the user."""
        return not (self.max_size is not None and self.max_size == self.min_size)

    @property
    def frame_rect(self):
        left, right, top, bottom = self.frame
        return (self.x - left, self.y - top, self.width + left + right, self.height + top + bottom)


def program_windows(display, pid):
    """The visible top-level windows of process `pid`, in no particular order."""
    for _ in range(10):
        # A window destroyed while xdotool walks the tree makes it stop with an X error and
        # a partial list; walk again rather than report windows missing.
        result = display.run_result("xdotool", "search", "--all", "--onlyvisible",
                                    "--pid", str(pid), "--name", "^")
        if not result.stderr.strip():
            break
    windows = []
    for line in result.stdout.split():
        try:
            windows.append(describe(display, int(line)))
        except RuntimeError:
            pass  # the window went away between the search and the query
    return windows


def describe(display, window_id):
    props = display.run("xprop", "-id", str(window_id), "_NET_WM_NAME", "WM_NAME",
                        "WM_NORMAL_HINTS", "_NET_FRAME_EXTENTS",
                        "_NET_WM_WINDOW_TYPE")
    info = display.run("xwininfo", "-id", str(window_id))
    return Window(
        id=window_id,
        title=_title(props),
        x=_field(info, "Absolute upper-left X"),
        y=_field(info, "Absolute upper-left Y"),
        width=_field(info, "Width"),
        height=_field(info, "Height"),
        min_size=_size_hint(props, "minimum size"),
        max_size=_size_hint(props, "maximum size"),
        frame=_frame(props),
        kind=_kind(props),
    )


def transient_for(display, window_id):
    """The id of the window that `window_id` stands above as a dialog of it, or None."""
    props = display.run("xprop", "-id", str(window_id), "WM_TRANSIENT_FOR")
    match = re.search(r"window id # (0x[0-9a-fA-F]+)", props)
    return int(match.group(1), 16) if match else None


def is_modal(display, window_id):
    """Whether the window asks the window manager to keep it above the rest of its program."""
    return "_NET_WM_STATE_MODAL" in display.run("xprop", "-id", str(window_id), "_NET_WM_STATE")


def _title(props):
    for name in ("_NET_WM_NAME", "WM_NAME"):
        match = re.search(rf'^{name}\([^)]*\) = "(.*)"$', props, re.MULTILINE)
        if match:
            return _unescape(match.group(1))
    return ""


def _unescape(text):
    return text.replace('\\"', '"').replace("\\\\", "\\")


def _field(info, name):
    match = re.search(rf"^\s*{re.escape(name)}:\s*(-?\d+)", info, re.MULTILINE)
    if not match:
        raise RuntimeError(f"xwininfo gave no {name}")
    return int(match.group(1))


def _size_hint(props, name):
    match = re.search(rf"program specified {name}: (\d+) by (\d+)", props)
    return (int(match.group(1)), int(match.group(2))) if match else None


def _frame(props):
    match = re.search(r"^_NET_FRAME_EXTENTS\([^)]*\) = (\d+), (\d+), (\d+), (\d+)", props, re.MULTILINE)
    return tuple(int(g) for g in match.groups()) if match else (0, 0, 0, 0)


def _kind(props):
    match = re.search(r"_NET_WM_WINDOW_TYPE_(\w+)", props)
    return match.group(1) if match else "NORMAL"
