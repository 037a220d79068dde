"""A private desktop session bus with the accessibility bus behind it, as a desktop session
gives every program, so that the program's windows can be read the way a screen reader
reads them."""

import json
import os
import pathlib
import signal
import subprocess

from .pipes import read_line
from .polling import wait_until

HERE = pathlib.Path(__file__).resolve().parent
READER = HERE / "accessible_menus.py"
DOWNLOAD_BAR_READER = HERE / "accessible_download_bar.py"
PAGE_READER = HERE / "accessible_page.py"
# The accessibility client library comes as Debian's python3-gi, which belongs to Debian's
# own interpreter, whichever interpreter runs the suite.
READER_PYTHON = "/usr/bin/python3"


class AccessibilityBus:
    """The session bus lives at $XDG_RUNTIME_DIR/bus of the test's user, as under a systemd
    user session. The bus starts the accessibility bus launcher on the program's first
    request (D-Bus activation, as on a desktop), and the launcher starts the registry; all of
    them stay in the bus's process group, which is ended as a whole."""

    def __init__(self, home, log_dir):
        self.home = home
        self.log_dir = pathlib.Path(log_dir)
        self.address = None
        self._daemon = None
        self._log = None

    def start(self):
        self.log_dir.mkdir(parents=True, exist_ok=True)
        self._log = open(self.log_dir / "session-bus.txt", "ab")
        # Without DISPLAY the launcher does not publish its bus on the X root window, which
        # the suite's one display would otherwise keep handing to later tests.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "XDG_")) and k != "DISPLAY"}
        env.update(self.home.env())
        read_end, write_end = os.pipe()
        try:
            self._daemon = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}",
                 f"--address=unix:path={self.home.runtime_dir / 'bus'}"],
                env=env, pass_fds=(write_end,), start_new_session=True,
                stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log)
            os.close(write_end)
            self.address = read_line(read_end, timeout=30, program="dbus-daemon")
        finally:
            os.close(read_end)
        return self

    def program_env(self):
        """What the program under test needs to join this session: its bus, and no opt-out
        of the toolkit's accessibility bridge (which the suite sets for every other run)."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "NO_AT_BRIDGE": None}

    def windows_of(self, pid):
        """The accessible windows of process `pid` with their menu bars (see
        accessible_menus.py); none until the process has joined the accessibility bus."""
        return self._read(READER, pid)

    def download_bars_of(self, pid, press=None):
        """The download bar of each accessible window of process `pid` (see
        accessible_download_bar.py), after pressing the button named `press` in the bar on
        screen when one is named."""
        return self._read(DOWNLOAD_BAR_READER, pid, *([press] if press else []))

    def pages_of(self, pid):
        """The web page of each accessible window of process `pid`: its headings, texts and
        buttons (see accessible_page.py)."""
        return self._read(PAGE_READER, pid)

    def _read(self, reader, pid, *args):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_"))}
        env.update(self.home.env(), DBUS_SESSION_BUS_ADDRESS=self.address, LANG="C.UTF-8")
        result = subprocess.run([READER_PYTHON, str(reader), str(pid), *args], env=env,
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise RuntimeError(f"reading the accessibility tree failed ({result.returncode}): "
                               f"{result.stderr.strip()}")
        return json.loads(result.stdout)

    def stop(self):
        if self._daemon is None:
            return
        group = self._daemon.pid
        _signal_group(group, signal.SIGTERM)
        try:
            wait_until(lambda: not _live_members(group), timeout=10,
                       what="the session and accessibility buses to end")
        except AssertionError:
            _signal_group(group, signal.SIGKILL)
            wait_until(lambda: not _live_members(group), timeout=10,
                       what="the session and accessibility buses to be killed")
        self._daemon.wait()
        self._daemon = None
        self._log.close()


def _signal_group(group, signum):
    try:
        os.killpg(group, signum)
    except ProcessLookupError:
        pass


def _live_members(group):
    """Processes of the group that have not ended; ended ones that no parent has collected yet
    (a container's first process may never collect them) are left out."""
    members = []
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        # Fields after the command name, which is in parentheses and may hold spaces.
        fields = text.rsplit(")", 1)[1].split()
        state, pgrp = fields[0], int(fields[2])
        if pgrp == group and state != "Z":
            members.append(int(stat.parent.name))
    return members
