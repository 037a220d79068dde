"""The bench's desktop: one private X display with a window manager, a server page on
127.0.0.1, and a way to start any client on them as a user's desktop would."""

import contextlib
import pathlib
import shutil
import tempfile

import clients
import processes
from harness import AccessibilityBus, Display, ProgramHome, base_environment
from page_server import PageServer
from x_probe import XProbe


class Desk:
    def __init__(self):
        self.display = None
        self.server = None
        self.probe = None
        self._root = None
        self._homes = 0

    def __enter__(self):
        self._root = pathlib.Path(tempfile.mkdtemp(prefix="ivro-bench-"))
        self.display = Display().start()
        self.server = PageServer().start()
        self.probe = XProbe(self.display.name)
        return self

    def __exit__(self, *exc):
        if self.probe:
            self.probe.close()
        if self.server:
            self.server.stop()
        if self.display:
            self.display.stop()
        shutil.rmtree(self._root, ignore_errors=True)

    def page(self, path="/"):
        return self.server.origin + path

    def new_home(self):
        """The HOME and XDG folders of a user who has never run anything."""
        self._homes += 1
        return ProgramHome(self._root / f"home-{self._homes}")

    @contextlib.contextmanager
    def running(self, client, home, url):
        """Runs `client` for `home` (on `url`, if given) until the block ends. Every client
        gets the same environment: the display, a desktop session bus of its own with the
        accessibility bus behind it (without one, the toolkits spend their start looking for
        it), and the engine's setting for a machine without a GPU."""
        # A client of an earlier start that ran without a session bus may have left the
        # address of its accessibility bus on the root window, long gone.
        self.display.forget_accessibility_bus()
        logs = self._root / "logs" / client.name.replace(" ", "-")
        bus = AccessibilityBus(home, logs).start()
        try:
            env = base_environment()
            env.update(home.env(), **self.display.env(), **bus.program_env(), **clients.COMMON_ENV)
            env = {k: v for k, v in env.items() if v is not None}
            process = processes.ClientProcess(client.command(home, url), env, home.home, logs)
            try:
                yield process.start()
            finally:
                process.stop()
        finally:
            bus.stop()
