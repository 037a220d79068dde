"""A private X display for the suite: Xvfb plus a small window manager giving real frames."""

import os
import pathlib
import shutil
import subprocess
import tempfile

from .pipes import read_line
from .polling import wait_until

HERE = pathlib.Path(__file__).resolve().parent
WM_CONFIG = HERE.parent / "openbox-rc.xml"
# Must match the bottom margin of openbox-rc.xml: the strip that stands in for a taskbar.
RESERVED_BOTTOM = 48


class Display:
    def __init__(self, width=1920, height=1080):
        self.width = width
        self.height = height
        self.name = None
        self._xvfb = None
        self._wm = None
        self._home = None

    def start(self):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self.name = ":" + read_line(read_end, timeout=30, program="Xvfb")
        finally:
            os.close(read_end)
        # The window manager reads nothing of the user's own configuration.
        self._home = tempfile.mkdtemp(prefix="ivro-e2e-wm-")
        wm_env = dict(os.environ, DISPLAY=self.name, HOME=self._home,
                      XDG_CONFIG_HOME=self._home, XDG_CONFIG_DIRS=self._home)
        self._wm = subprocess.Popen(
            ["openbox", "--sm-disable", "--config-file", str(WM_CONFIG)],
            env=wm_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        expected = (0, 0, self.width, self.height - RESERVED_BOTTOM)
        wait_until(lambda: self.work_area() == expected, timeout=30,
                   what="the window manager to publish the work area")
        return self

    def stop(self):
        for process in (self._wm, self._xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self._home:
            shutil.rmtree(self._home, ignore_errors=True)

    def env(self):
        return {"DISPLAY": self.name}

    def run(self, *argv, check=True):
        """Runs an X client tool on this display and returns its standard output."""
        result = self.run_result(*argv)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def run_result(self, *argv):
        return subprocess.run(argv, env=dict(os.environ, DISPLAY=self.name, LC_ALL="C.UTF-8"),
                              capture_output=True, text=True, timeout=30)

    def work_area(self):
        """The area the window manager leaves for windows: (x, y, width, height)."""
        out = self.run("xprop", "-root", "-notype", "_NET_WORKAREA", check=False)
        if "=" not in out:
            return None
        values = [int(v) for v in out.split("=", 1)[1].split(",")[:4]]
        return tuple(values)

    def forget_accessibility_bus(self):
        """Removes the accessibility bus address published on the root window. A program
        that ran on this display with the desktop bus that X11 starts on demand leaves the
        address of that run's accessibility bus there, long gone, and the toolkit prefers
        it to the one of the session the next program runs in."""
        self.run("xprop", "-root", "-remove", "AT_SPI_BUS")

    def screenshot(self, path):
        path = pathlib.Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        self.run("import", "-window", "root", str(path))
        return path
