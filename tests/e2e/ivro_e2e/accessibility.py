"""A private desktop session bus with the accessibility bus behind it, as a desktop session
gives every program, so that the program's windows can be read the way a screen reader
reads them."""

import json
import subprocess

from .session_bus import HERE, DEBIAN_PYTHON, SessionBus

READER = HERE / "accessible_menus.py"
DOWNLOAD_BAR_READER = HERE / "accessible_download_bar.py"
BARS_READER = HERE / "accessible_bars.py"
DIALOG_READER = HERE / "accessible_dialogs.py"
PAGE_READER = HERE / "accessible_page.py"
POPUP_MENU_READER = HERE / "accessible_popup_menus.py"
FIND_BAR_READER = HERE / "accessible_find_bar.py"
LINK_STATUS_READER = HERE / "accessible_link_status.py"
APPLICATION_READER = HERE / "accessible_application.py"


class AccessibilityBus(SessionBus):
    """The session bus starts the accessibility bus launcher on the program's first request
    (D-Bus activation, as on a desktop), and the launcher starts the registry; all of them
    stay in the bus's process group, which is ended with it."""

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

    def bars_of(self, pid):
        """Every bar of each accessible window of process `pid`, with where its buttons are on
        the screen (see accessible_bars.py)."""
        return self._read(BARS_READER, pid)

    def dialogs_of(self, pid):
        """The open dialogs of process `pid` with their texts and buttons (see
        accessible_dialogs.py)."""
        return self._read(DIALOG_READER, pid)

    def popup_menus_of(self, pid):
        """The open pop-up menus of process `pid`, each the list of its entries (see
        accessible_popup_menus.py)."""
        return self._read(POPUP_MENU_READER, pid)

    def find_bars_of(self, pid):
        """The find bar of each accessible window of process `pid` (see accessible_find_bar.py)."""
        return self._read(FIND_BAR_READER, pid)

    def link_statuses_of(self, pid):
        """The link status of each accessible window of process `pid` (see
        accessible_link_status.py)."""
        return self._read(LINK_STATUS_READER, pid)

    def application_name_of(self, pid):
        """The name process `pid` gives itself in the accessibility tree; None before it joins."""
        return self._read(APPLICATION_READER, pid)

    def pages_of(self, pid):
        """The web page of each accessible window of process `pid`: its headings, texts and
        buttons (see accessible_page.py)."""
        return self._read(PAGE_READER, pid)

    def press_in_page(self, pid, button):
        """Presses the button named `button` in a page of process `pid`, as a screen reader
        user does; fails when no page has one."""
        self._read(PAGE_READER, pid, button)

    def _read(self, reader, pid, *args):
        result = subprocess.run([DEBIAN_PYTHON, str(reader), str(pid), *args], env=self.client_env(),
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise RuntimeError(f"reading the accessibility tree failed ({result.returncode}): "
                               f"{result.stderr.strip()}")
        return json.loads(result.stdout)
