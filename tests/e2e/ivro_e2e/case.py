"""Base test case: a fresh user home, a stand-in server and launch helpers per test."""

import pathlib
import re
import shutil
import sys
import tempfile
import unittest

from . import polling, session
from .accessibility import AccessibilityBus
from .polling import wait_until
from .program import Program, ProgramHome
from .session_bus import SessionBus
from .stand_in_server import StandInServer


class ProgramTestCase(unittest.TestCase):
    # Bridge calls served by the stand-in server's /bridge-calls page; see StandInServer.
    bridge_calls = ()

    def setUp(self):
        self.display = session.display()
        self.server = StandInServer(bridge_calls=self.bridge_calls).start()
        self.addCleanup(self.server.stop)
        root = tempfile.mkdtemp(prefix="ivro-e2e-")
        self.addCleanup(shutil.rmtree, root, True)
        self.home = ProgramHome(root)
        self.output = session.output_dir()
        self.logs = self.output / "logs" / _safe_name(self.id())
        shutil.rmtree(self.logs, ignore_errors=True)
        polling.on_timeout = self._keep_screen_at_timeout
        self.addCleanup(setattr, polling, "on_timeout", None)

    def start_session_bus(self):
        """A desktop session bus of this test's own, ended with the test; see launch()."""
        bus = SessionBus(self.home, self.logs).start()
        self.addCleanup(bus.stop)
        return bus

    def launch(self, display=True, extra_env=None, accessible=False, bus=None, args=()):
        """Starts ivro-desktop for this test's user with `args`; it is stopped at the end of
        the test. With `accessible`, the program runs in a desktop session bus of its own with
        the accessibility bus behind it, and `program.accessibility` reads its windows; with
        `bus`, in that session bus (else in the one X11 starts on demand for the display)."""
        env = dict(extra_env or {})
        if bus is not None:
            env.update(bus.program_env())
        accessibility = None
        if accessible:
            self.display.forget_accessibility_bus()
            accessibility = AccessibilityBus(self.home, self.logs).start()
            self.addCleanup(accessibility.stop)
            env.update(accessibility.program_env())
        program = Program(session.binary(), self.home, self.display if display else None,
                          self.logs, env, accessibility, args)
        program.start()
        self.addCleanup(program.stop)
        return program

    def screenshot(self, name):
        return self.display.screenshot(self.output / f"{name}.png")

    def _keep_screen_at_timeout(self, what):
        timeouts = len(list(self.logs.glob("timeout-*.png")))
        try:
            self.display.screenshot(self.logs / f"timeout-{timeouts}.png")
        except Exception as error:  # noqa: BLE001 - the timeout itself is the failure to report
            print(f"no screenshot after waiting for {what}: {error!r}", file=sys.stderr)

    def press(self, *keys):
        """Real key events through the X server's test extension, to the focused window."""
        for key in keys:
            self.display.run("xdotool", "key", "--clearmodifiers", key)

    def type_text(self, text):
        self.display.run("xdotool", "type", "--delay", "40", "--clearmodifiers", text)

    def launch_on_page(self, path="/", accessible=False):
        """The program on the stand-in server's `path`, its main window active and the page's
        field holding the keyboard."""
        self.home.write_settings(self.server.origin + path)
        program = self.launch(accessible=accessible)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        self.activate(main)
        self.server.wait_for_field_focus()
        return program, main

    def activate(self, window):
        # xdotool gives up on an X error about any window that closes meanwhile (a menu, a
        # finished page's helper window); asking again is what a user clicking twice does.
        wait_until(lambda: self.display.run_result("xdotool", "windowactivate", "--sync",
                                                   str(window.id)).returncode == 0,
                   what=f"window {window.id} to take the focus")

    def open_menu_bar(self, program, window):
        """Opens the first menu of the window's menu bar from the keyboard (F10, as a user
        without a mouse does) and returns the open menu."""
        self.activate(window)
        self.press("F10")
        return wait_until(lambda: program.menu_popups(), what="a menu to open")[0]

    def content_size(self, program, window):
        """Width and height of the window's web content: the client area below the menu bar.
        The bar's height is where its first menu drops down."""
        popup = self.open_menu_bar(program, window)
        # One Escape closes the menu and leaves the menu bar; another would reach the window,
        # which a dialog (the settings window) takes for its own close.
        self.press("Escape")
        wait_until(lambda: not program.menu_popups(), what="the menu to close")
        return (window.width, window.height - (popup.y - window.y))

    def choose_menu_item(self, program, window, position, menu=0):
        """Activates entry number `position` (from 1; the keyboard skips separators) of menu
        number `menu` (from 0) of the window's menu bar."""
        self.open_menu_bar(program, window)
        self.press(*(["Right"] * menu + ["Down"] * position + ["Return"]))

    def wait_until_centred(self, find, delta=1, on=None):
        """The window `find` returns, once its frame is in the middle of the work area, or of
        the frame of window `on`: the program centres a window again when the window manager
        has drawn its frame, after the map, so a window found as soon as it shows may still
        move."""
        def centred():
            window = find()
            self.assert_centred(window, on.frame_rect if on else self.display.work_area(), delta)
            return window
        return wait_until(centred, what="the window to be centred")

    def assert_centred(self, window, area, delta=1):
        """The whole frame, title bar included, in the middle of `area` (x, y, width, height),
        ±delta px."""
        area_x, area_y, area_w, area_h = area
        frame_x, frame_y, frame_w, frame_h = window.frame_rect
        self.assertNotEqual(window.frame, (0, 0, 0, 0), "the window manager drew no frame")
        self.assertAlmostEqual(frame_x - area_x, area_x + area_w - (frame_x + frame_w), delta=delta,
                               msg=f"frame {window.frame_rect} not centred across {area}")
        self.assertAlmostEqual(frame_y - area_y, area_y + area_h - (frame_y + frame_h), delta=delta,
                               msg=f"frame {window.frame_rect} not centred down {area}")


def _safe_name(test_id):
    return re.sub(r"[^A-Za-z0-9_.-]", "_", test_id.split(".", 1)[-1])
