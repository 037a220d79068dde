"""Runs the real ivro-desktop with its own private home and watches it from outside."""

import json
import os
import pathlib
import select
import signal
import subprocess
import sys

from . import x11_windows
from .processes import process_stats
from .polling import DEFAULT_TIMEOUT, WaitAborted, wait_until

APP_ID = "com.veskastudio.ivro"
MAIN_TITLE = "IVRO"
ONBOARDING_TITLE = "IVRO"
SETTINGS_TITLE = "IVRO \u00b7 Cambiar servidor"


class ProgramHome:
    """HOME and XDG folders of one simulated user; they outlive a single run of the program."""

    def __init__(self, root):
        self.root = pathlib.Path(root)
        self.home = self.root / "home"
        self.config_home = self.root / "config"
        self.data_home = self.root / "data"
        self.cache_home = self.root / "cache"
        self.runtime_dir = self.root / "runtime"
        # Stands for /etc/xdg, so that no administrator's preset of this machine reaches a test.
        self.system_config = self.root / "etc-xdg"
        for folder in (self.home, self.config_home, self.data_home, self.cache_home):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime_dir.mkdir(mode=0o700, exist_ok=True)
        self.bin_dir = self.root / "bin"
        self.browser_log = self.root / "browser-launches.jsonl"
        self.mail_log = self.root / "mail-launches.jsonl"
        self._install_recording_handlers()

    @property
    def config_dir(self):
        return self.config_home / APP_ID

    @property
    def settings_file(self):
        return self.config_dir / "settings.json"

    @property
    def preset_settings_file(self):
        return self.system_config / APP_ID / "settings.json"

    def write_settings(self, server_url):
        return _write_settings(self.settings_file, server_url)

    def write_preset_settings(self, server_url):
        """An administrator's settings for every user, in the system configuration folder."""
        return _write_settings(self.preset_settings_file, server_url)

    def stored_server_url(self):
        return json.loads(self.settings_file.read_text(encoding="utf-8"))["server_url"]

    def browser_launches(self):
        """The argument lists the desktop's default browser was started with, in order."""
        return _launches(self.browser_log)

    def mail_launches(self):
        """The argument lists the desktop's mail program (mailto:) was started with, in order."""
        return _launches(self.mail_log)

    def _install_recording_handlers(self):
        """Makes recording programs the default web browser (and folder opener) and the mail
        program of this user, whichever way the program asks the desktop for them (GIO's
        default handler, xdg-open or $BROWSER), so no real browser, file manager or mail
        program ever starts and every launch leaves its exact arguments behind."""
        self.bin_dir.mkdir(exist_ok=True)
        applications = self.data_home / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        browser = self._install_recorder("ivro-e2e-browser", "Navegador de prueba", self.browser_log,
                                         ["x-scheme-handler/http", "x-scheme-handler/https",
                                          "text/html", "inode/directory"])
        self._install_recorder("ivro-e2e-mail", "Correo de prueba", self.mail_log,
                               ["x-scheme-handler/mailto"])
        (self.bin_dir / "xdg-open").symlink_to(browser)
        # Folders too (the download bar opens one), so no real file manager starts either.
        (self.config_home / "mimeapps.list").write_text(
            "[Default Applications]\n"
            "x-scheme-handler/http=ivro-e2e-browser.desktop\n"
            "x-scheme-handler/https=ivro-e2e-browser.desktop\n"
            "text/html=ivro-e2e-browser.desktop\n"
            "inode/directory=ivro-e2e-browser.desktop\n"
            "x-scheme-handler/mailto=ivro-e2e-mail.desktop\n", encoding="utf-8")

    def _install_recorder(self, name, title, log, mime_types):
        recorder = self.bin_dir / name
        recorder.write_text(
            f"#!{sys.executable}\n"
            "import json, sys\n"
            f"with open({str(log)!r}, 'a', encoding='utf-8') as log:\n"
            "    log.write(json.dumps(sys.argv[1:]) + '\\n')\n", encoding="utf-8")
        recorder.chmod(0o755)
        (self.data_home / "applications" / f"{name}.desktop").write_text(
            f"[Desktop Entry]\nType=Application\nName={title}\n"
            f"Exec={recorder} %u\n"
            f"MimeType={';'.join(mime_types)};\n", encoding="utf-8")
        return recorder

    def env(self):
        return {
            "PATH": f"{self.bin_dir}{os.pathsep}{os.environ.get('PATH', '')}",
            "BROWSER": str(self.bin_dir / "ivro-e2e-browser"),
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config_home),
            "XDG_CONFIG_DIRS": str(self.system_config),
            "XDG_DATA_HOME": str(self.data_home),
            "XDG_CACHE_HOME": str(self.cache_home),
            "XDG_RUNTIME_DIR": str(self.runtime_dir),
        }


def _write_settings(path, server_url):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps({"server_url": server_url}, indent=2), encoding="utf-8")
    return path.read_bytes()
def _launches(log):
    if not log.exists():
        return []
    return [json.loads(line) for line in log.read_text(encoding="utf-8").splitlines()]


def base_environment():
    """The caller's environment without anything that points at another desktop or user."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "WAYLAND_", "DBUS_SESSION", "GDK_", "GTK_"))
           and k not in ("DISPLAY", "XAUTHORITY", "HOME")}
    env.update(LANG="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11")
    return env


class Program:
    def __init__(self, binary, home, display, log_dir, extra_env=None, accessibility=None, args=()):
        self.binary = binary
        self.args = list(args)
        self.home = home
        self.display = display
        self.accessibility = accessibility
        self.log_dir = pathlib.Path(log_dir)
        self.extra_env = dict(extra_env or {})
        self.process = None
        self._stdout = self._stderr = None

    def start(self):
        env = base_environment()
        env.update(self.home.env())
        if self.display is not None:
            env.update(self.display.env())
        env.update(self.extra_env)
        env = {k: v for k, v in env.items() if v is not None}
        self.log_dir.mkdir(parents=True, exist_ok=True)
        runs = len(list(self.log_dir.glob("stderr-*.txt")))
        self._stdout_path = self.log_dir / f"stdout-{runs}.txt"
        self._stdout = open(self._stdout_path, "wb")
        self._stderr_path = self.log_dir / f"stderr-{runs}.txt"
        self._stderr = open(self._stderr_path, "wb")
        self.process = subprocess.Popen([str(self.binary), *self.args], env=env, cwd=self.home.home,
                                        stdin=subprocess.DEVNULL,
                                        stdout=self._stdout, stderr=self._stderr)
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"ivro-desktop still running after {timeout} s") from None

    def stdout_text(self):
        self._stdout.flush()
        return self._stdout_path.read_text(encoding="utf-8", errors="replace")

    def stderr_text(self):
        self._stderr.flush()
        return self._stderr_path.read_text(encoding="utf-8", errors="replace")

    def stop(self):
        """Ends the program and then waits for its helper processes (the web engine's content
        and network processes), so none of them outlives the test: a late one would write into
        the next test's time and into a home already removed."""
        if self.process and self.process.poll() is None:
            helpers = [_ExitWatch(pid) for pid, _ in _children_of(self.pid)]
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            for helper in helpers:
                helper.wait_or_kill(timeout=10)
        for stream in (self._stdout, self._stderr):
            if stream:
                stream.close()

    def web_processes(self):
        """The process ids of the program's web content processes (its WebKitWebProcess
        children; the kernel cuts a process name to 15 characters)."""
        return [pid for pid, name in _children_of(self.pid) if name == "WebKitWebProces"]

    # -- windows -------------------------------------------------------------------------

    def windows(self):
        return x11_windows.program_windows(self.display, self.pid)

    def ensure_running(self, waiting_for):
        """Ends a wait at once when the program is gone, with how it ended."""
        if not self.running():
            raise WaitAborted(f"ivro-desktop ended ({self.process.returncode}) while waiting "
                              f"for {waiting_for}; stderr: {self.stderr_text()!r}")

    def wait_for_window(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        def found():
            self.ensure_running(what)
            matches = [w for w in self.windows() if predicate(w)]
            return matches[0] if matches else None
        return wait_until(found, timeout=timeout, what=what)

    def wait_for_main_window(self, timeout=DEFAULT_TIMEOUT):
        return self.wait_for_window(is_main_window, "the main window", timeout)

    def wait_for_onboarding_window(self, timeout=DEFAULT_TIMEOUT):
        return self.wait_for_window(is_onboarding_window, "the onboarding window", timeout)

    def wait_for_settings_window(self, timeout=DEFAULT_TIMEOUT):
        return self.wait_for_window(is_settings_window, "the settings window", timeout)

    def wait_for_accessible_windows(self, titles, timeout=DEFAULT_TIMEOUT):
        """The program's windows as the accessibility tree shows them (see
        accessible_menus.py), once exactly windows with these titles are there."""
        what = f"accessible windows titled {sorted(titles)}"
        def found():
            self.ensure_running(what)
            windows = self.accessibility.windows_of(self.pid)
            return windows if sorted(w["title"] for w in windows) == sorted(titles) else None
        return wait_until(found, timeout=timeout, what=what)

    def menu_popups(self):
        return [w for w in self.windows() if w.kind in ("DROPDOWN_MENU", "POPUP_MENU", "MENU")]


# The main and onboarding windows share their title; only the main window can be resized.
def is_main_window(window):
    return window.kind == "NORMAL" and window.title == MAIN_TITLE and window.resizable


def is_onboarding_window(window):
    return window.kind == "NORMAL" and window.title == ONBOARDING_TITLE and not window.resizable


def is_settings_window(window):
    return window.kind == "NORMAL" and window.title == SETTINGS_TITLE


def top_level_windows(windows):
    return [w for w in windows if w.kind == "NORMAL"]


class IvroMenu:
    """Keyboard positions of the entries of the menu "IVRO" (separators are skipped)."""
    CHANGE = 1
    RELOAD = 2
    OPEN = 3
    ABOUT = 4
    QUIT = 5


def _children_of(parent_pid):
    """(pid, name) of each process whose parent is `parent_pid`."""
    return [(pid, name) for pid, name, fields in process_stats() if int(fields[1]) == parent_pid]


class _ExitWatch:
    """Holds on to one process by a descriptor, so its end is seen even once its id is free
    for another process."""

    def __init__(self, pid):
        self.pid = pid
        try:
            self._fd = os.pidfd_open(pid)
        except ProcessLookupError:
            self._fd = None

    def wait_or_kill(self, timeout):
        if self._fd is None:
            return
        try:
            if not select.select([self._fd], [], [], timeout)[0]:
                signal.pidfd_send_signal(self._fd, signal.SIGKILL)
                select.select([self._fd], [], [], timeout)
        finally:
            os.close(self._fd)
