"""A direct connection to the X server for looks that must cost well under a millisecond: the
windows the window manager shows for a set of processes, and a window's pixels.

The end-to-end harness asks xdotool, xprop and ImageMagick, one process per question; polled
every few milliseconds during a start that would take a good share of the two cores away from
the client being measured, and make each look tens of milliseconds coarse."""

import ctypes
import ctypes.util
import dataclasses

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

_Window = ctypes.c_ulong
_Atom = ctypes.c_ulong
_ANY_PROPERTY_TYPE = 0
_IS_VIEWABLE = 2
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", _Window), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    # Only the leading fields are read; the structure goes on with masks and functions.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = _Window
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XInternAtom.restype = _Atom
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, _Window, _Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, _Atom,
    ctypes.POINTER(_Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_WindowAttributes)]
_x11.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetImage.restype = ctypes.POINTER(_Image)
_x11.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XSetErrorHandler.argtypes = [_ErrorHandler]
_x11.XSetErrorHandler.restype = ctypes.c_void_p


# A window that goes away between two questions is an X error; the default handler would end
# this process. The question then simply has no answer.
@_ErrorHandler
def _ignore_error(_display, _event):
    return 0


_x11.XSetErrorHandler(_ignore_error)


@dataclasses.dataclass(frozen=True)
class ShownWindow:
    id: int
    pid: int
    width: int
    height: int


class XProbe:
    def __init__(self, display_name):
        self._display = _x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open X display {display_name}")
        self._root = _x11.XDefaultRootWindow(self._display)
        self._client_list = _x11.XInternAtom(self._display, b"_NET_CLIENT_LIST", False)
        self._wm_pid = _x11.XInternAtom(self._display, b"_NET_WM_PID", False)

    def close(self):
        if self._display:
            _x11.XCloseDisplay(self._display)
            self._display = None

    def _cardinals(self, window, atom):
        """A property of 32-bit items (Xlib hands them over as longs), or [] without one."""
        actual_type, actual_format = _Atom(), ctypes.c_int()
        count, remaining = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = _x11.XGetWindowProperty(self._display, window, atom, 0, 1 << 16, False,
                                         _ANY_PROPERTY_TYPE, ctypes.byref(actual_type),
                                         ctypes.byref(actual_format), ctypes.byref(count),
                                         ctypes.byref(remaining), ctypes.byref(data))
        if status != 0 or not data:
            return []
        try:
            if actual_format.value != 32:
                return []
            return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        finally:
            _x11.XFree(data)

    def shown_windows(self):
        """The windows that the window manager manages (it lists them in _NET_CLIENT_LIST of
        the root window; the toolkits' helper and override-redirect windows are never there)
        and that the X server shows (viewable: mapped, and every ancestor, the window
        manager's frame included, mapped too), with the process each names as its owner."""
        shown = []
        for window in self._cardinals(self._root, self._client_list):
            owner = self._cardinals(window, self._wm_pid)
            attributes = _WindowAttributes()
            if not owner or not _x11.XGetWindowAttributes(self._display, window,
                                                          ctypes.byref(attributes)):
                continue
            if attributes.map_state == _IS_VIEWABLE:
                shown.append(ShownWindow(window, owner[0], attributes.width, attributes.height))
        return shown

    def pixels(self, window_id, box=None):
        """The window's pixels as one integer (so two looks compare with one XOR), or None
        when the window is gone. `box` (x, y, width, height) limits the look to a part."""
        attributes = _WindowAttributes()
        if not _x11.XGetWindowAttributes(self._display, window_id, ctypes.byref(attributes)):
            return None
        x, y, width, height = box or (0, 0, attributes.width, attributes.height)
        image = _x11.XGetImage(self._display, window_id, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        try:
            size = image.contents.bytes_per_line * image.contents.height
            return Picture(ctypes.string_at(image.contents.data, size))
        finally:
            _x11.XDestroyImage(image)


class Picture:
    def __init__(self, data):
        self.data = data
        self._number = int.from_bytes(data, "little")

    def differing_bits(self, other):
        """How far two looks of the same window are apart: the count of differing bits. A
        blinking caret, a dozen pixels dark on light, flips a few hundred; text or a box
        appearing flips tens of thousands."""
        if len(self.data) != len(other.data):
            return len(self.data) * 8
        return (self._number ^ other._number).bit_count()

    def flat(self, from_fraction=0.0):
        """One colour over the look, or over its part from `from_fraction` of its height
        down: nothing drawn there yet but a background."""
        start = int(len(self.data) // 4 * from_fraction) * 4
        part = self.data[start:]
        return part == part[:4] * (len(part) // 4)
