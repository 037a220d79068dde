"""The installed desktop entry started the way a desktop starts it (GIO's launcher, on a
private Xvfb display with a session bus): it runs the installed program, and the window that
program shows carries the class the entry announces, by which the desktop ties the window to
the entry's name and icon."""

import os
import pathlib
import signal
import subprocess
import tempfile
import unittest

import installed_tree as tree
from ivro_e2e.accessibility import AccessibilityBus
from ivro_e2e.display import Display
from ivro_e2e.polling import wait_until
from ivro_e2e.program import ONBOARDING_TITLE, ProgramHome, base_environment

PREFIX = "/opt/ivro-prueba"


def process_gone(pid):
    """True once the process has ended (a zombie waiting for its parent counts as ended)."""
    try:
        state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return True
    return state in ("Z", "X")


class LaunchTest(unittest.TestCase):
    def setUp(self):
        workdir = tempfile.TemporaryDirectory(prefix="ivro-launch-test-")
        self.addCleanup(workdir.cleanup)
        self.workdir = pathlib.Path(workdir.name)
        self.root = tree.install(self.workdir / "destdir", PREFIX)
        self.display = Display().start()
        self.addCleanup(self.display.stop)
        self.home = ProgramHome(self.workdir / "user")
        self.bus = AccessibilityBus(self.home, self.workdir / "logs").start()
        self.addCleanup(self.bus.stop)
        self.launch_log = self.workdir / "logs" / "launch.txt"

    def launch(self, desktop_entry):
        env = base_environment()
        env.update(self.home.env())
        env.update(self.display.env())
        env.update(DBUS_SESSION_BUS_ADDRESS=self.bus.address, WEBKIT_DISABLE_DMABUF_RENDERER="1")
        env["PATH"] = f"{self.root / 'bin'}{os.pathsep}{env['PATH']}"
        # The launched program inherits the launcher's streams, so they go to a file that
        # nobody waits to see closed.
        with open(self.launch_log, "wb") as log:
            launcher = subprocess.run(["gio", "launch", str(desktop_entry)], env=env,
                                      stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                      timeout=60)
        self.assertEqual(launcher.returncode, 0, self.log_text())

    def log_text(self):
        return self.launch_log.read_text(encoding="utf-8", errors="replace")

    def window_property(self, window, name):
        out = self.display.run("xprop", "-id", window, name)
        self.assertIn(" = ", out, f"window {window} has no {name}")
        return out.split(" = ", 1)[1].strip()

    def stop_program(self, pid):
        if not process_gone(pid):
            os.kill(pid, signal.SIGTERM)
        wait_until(lambda: process_gone(pid), timeout=30, what=f"ivro-desktop ({pid}) to end")

    def test_entry_starts_the_installed_program_whose_window_has_the_announced_class(self):
        desktop_entry = self.root / tree.DESKTOP_ENTRY
        entry = tree.read_desktop_entry(desktop_entry)
        self.launch(desktop_entry)

        def program_window():
            found = self.display.run_result("xdotool", "search", "--onlyvisible",
                                            "--name", f"^{ONBOARDING_TITLE}$").stdout.split()
            return found[0] if found else None
        window = wait_until(program_window, timeout=60,
                            what=f"the launched program's window; launch log: {self.log_text()!r}")
        pid = int(self.window_property(window, "_NET_WM_PID"))
        self.addCleanup(self.stop_program, pid)

        self.assertEqual(pathlib.Path(os.readlink(f"/proc/{pid}/exe")),
                         (self.root / "bin" / tree.EXECUTABLE).resolve())
        # WM_CLASS(STRING) = "instance", "class"; the desktop matches either. The class is the
        # entry's own name, as the app id is under Wayland.
        window_class = [part.strip().strip('"')
                        for part in self.window_property(window, "WM_CLASS").split(",")]
        self.assertIn(entry["StartupWMClass"], window_class)
        self.assertEqual(entry["StartupWMClass"], desktop_entry.name.removesuffix(".desktop"))


if __name__ == "__main__":
    tree.main()
