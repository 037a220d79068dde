"""A private desktop session bus for one test's user, as a desktop session gives every program:
the program registers its one instance there, and test services (a notification service) are
reached there."""

import json
import os
import pathlib
import signal
import subprocess

from .pipes import read_line
from .polling import wait_until
from .processes import process_stats

HERE = pathlib.Path(__file__).resolve().parent
# Test services on the bus use Debian's python3-gi, which belongs to Debian's own interpreter,
# whichever interpreter runs the suite.
DEBIAN_PYTHON = "/usr/bin/python3"


class SessionBus:
    """The session bus lives at $XDG_RUNTIME_DIR/bus of the test's user, as under a systemd
    user session. What the bus starts on demand stays in its process group, which is ended as
    a whole."""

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
        """What the program under test needs to join this session."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def client_env(self):
        """The environment of a test's own client of this bus (Debian's interpreter, no desktop
        of the caller's)."""
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_"))}
        env.update(self.home.env(), DBUS_SESSION_BUS_ADDRESS=self.address, LANG="C.UTF-8")
        return env

    def stop(self):
        if self._daemon is None:
            return
        group = self._daemon.pid
        _signal_group(group, signal.SIGTERM)
        try:
            wait_until(lambda: not _live_members(group), timeout=10,
                       what="the session bus and what it started to end")
        except AssertionError:
            _signal_group(group, signal.SIGKILL)
            wait_until(lambda: not _live_members(group), timeout=10,
                       what="the session bus and what it started to be killed")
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
    return [pid for pid, _, fields in process_stats() if int(fields[2]) == group and fields[0] != "Z"]


class NotificationRecorder:
    """notification_recorder.py on a session bus: the desktop's notification service as far
    as a program on that bus can tell."""

    def __init__(self, bus, log_dir):
        self.bus = bus
        self.log = pathlib.Path(log_dir) / "notifications.jsonl"
        self._process = None

    def start(self):
        self.log.parent.mkdir(parents=True, exist_ok=True)
        self.log.unlink(missing_ok=True)
        self._process = subprocess.Popen(
            [DEBIAN_PYTHON, str(HERE / "notification_recorder.py"), str(self.log)],
            env=self.bus.client_env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        line = read_line(self._process.stdout.fileno(), timeout=30, program="the notification recorder")
        if line != "ready":
            raise RuntimeError(f"the notification recorder said {line!r}")
        return self

    def notifications(self):
        if not self.log.exists():
            return []
        return [json.loads(line) for line in self.log.read_text(encoding="utf-8").splitlines()]

    def stop(self):
        if self._process is not None and self._process.poll() is None:
            self._process.terminate()
            self._process.wait(timeout=10)
        if self._process is not None:
            self._process.stdout.close()
