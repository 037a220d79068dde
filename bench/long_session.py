"""Memory over a long session of ivro-desktop, driven from the keyboard as a user drives it.

The program starts on a server page. The settings window ("Cambiar servidor…": F10, Down,
Return in the main window) is opened, awaited until its page shows, and closed with the window
manager's Alt+F4, 200 times; then the server is changed 50 times (the settings window opened,
the address field's text replaced by the other of two pages, Enter), alternating between two
pages, each change awaited until the new page reports its load and the settings window has
closed. The memory of all the program's processes (PSS, and the part of it backed by no
file; see processes.memory), read one second after the first open and close, after every 50
opens and closes and after every 10 changes, is compared with that after the first."""

import time

import observe
import processes
from harness import program_windows, wait_until

CYCLES = 200
CHANGES = 50
# Memory is read along the way too, so that growth that levels off (a cache filling) tells
# itself apart from growth that goes on with every step.
CYCLES_BETWEEN_LOOKS = 50
CHANGES_BETWEEN_LOOKS = 10
SETTLE_SECONDS = 1.0
MENU_KINDS = ("DROPDOWN_MENU", "POPUP_MENU", "MENU")


class Driver:
    """A user at the keyboard of the program's windows."""

    def __init__(self, desk, process, main):
        self.desk = desk
        self.process = process
        self.main = main
        # The settings window's page as it shows, once ready, for each address it holds.
        self.ready_pictures = {}

    def press(self, *keys):
        for key in keys:
            self.desk.display.run("xdotool", "key", "--clearmodifiers", key)

    def activate(self, window_id):
        # xdotool gives up on an X error about any window that closes meanwhile (a menu, a
        # page's helper window); asking again is what a user clicking twice does.
        wait_until(lambda: self.desk.display.run_result(
            "xdotool", "windowactivate", "--sync", str(window_id)).returncode == 0,
            timeout=10, what=f"window {window_id} to take the focus")

    def other_windows(self):
        return [w for w in self.desk.probe.shown_windows()
                if w.pid == self.process.pid and w.id != self.main.id]

    def open_settings(self, address):
        """Opens the settings window from the main window's menu and waits until its page
        shows `address` as the first time it was ready."""
        self.activate(self.main.id)
        self.press("F10")
        wait_until(lambda: [w for w in program_windows(self.desk.display, self.process.pid)
                            if w.kind in MENU_KINDS], what="the menu to open")
        self.press("Down", "Return")
        settings = wait_until(self.other_windows, timeout=30, what="the settings window")[0]
        if address not in self.ready_pictures:
            picture, _ = observe.settled_picture(self.desk.probe, settings.id,
                                                 client=self.process)
            self.ready_pictures[address] = picture
        else:
            wait_until(lambda: observe.shows_picture(self.desk.probe, settings.id,
                                                     self.ready_pictures[address]),
                       timeout=30, interval=0.02, what="the settings window's page")
        return settings

    def wait_settings_closed(self):
        wait_until(lambda: not self.other_windows(), timeout=30, what="the settings window to close")

    def open_and_close_settings(self, address):
        settings = self.open_settings(address)
        self.activate(settings.id)
        self.press("alt+F4")
        self.wait_settings_closed()

    def change_server(self, old_address, new_address):
        settings = self.open_settings(old_address)
        since = self.desk.server.load_count()
        self.activate(settings.id)
        self.press("ctrl+a")
        self.desk.display.run("xdotool", "type", "--delay", "40", "--clearmodifiers", new_address)
        self.press("Return")
        self.desk.server.wait_for_load(since, new_address[len(self.desk.server.origin):])
        self.wait_settings_closed()


def settled_memory(process):
    time.sleep(SETTLE_SECONDS)
    return processes.memory(process.pid)


def run(desk, ours):
    addresses = [desk.page("/uno"), desk.page("/dos")]
    figures = []
    began = time.monotonic()

    def note(label, memory):
        figures.append((label, memory, time.monotonic() - began))

    print(f"\nLong session of {ours.name}: {CYCLES} opens and closes of the settings window, "
          f"then {CHANGES} server changes between two pages")
    try:
        since = desk.server.load_count()
        with desk.running(ours, desk.new_home(), addresses[0]) as process:
            main, _ = observe.first_shown_window(desk.probe, process)
            desk.server.wait_for_load(since, "/uno")
            driver = Driver(desk, process, main)
            note("started, page loaded", settled_memory(process))
            driver.open_and_close_settings(addresses[0])
            note("after 1 open and close", settled_memory(process))
            for cycle in range(2, CYCLES + 1):
                driver.open_and_close_settings(addresses[0])
                if cycle % CYCLES_BETWEEN_LOOKS == 0 or cycle == CYCLES:
                    note(f"after {cycle} opens and closes", settled_memory(process))
            for change in range(1, CHANGES + 1):
                driver.change_server(addresses[(change - 1) % 2], addresses[change % 2])
                if change % CHANGES_BETWEEN_LOOKS == 0 or change == CHANGES:
                    note(f"after {change} server changes", settled_memory(process))
    except observe.MISSED as error:
        print(f"  stopped early: {error}")
    print(f"  {'':34} {'PSS (MiB)':>18} {'unfiled (MiB)':>18} {'at':>8}")
    first = figures[1][1] if len(figures) > 1 else None
    for index, (label, memory, at) in enumerate(figures):
        line = f"  {label:34}"
        for key in ("memory", "unfiled"):
            growth = f"{memory[key] - first[key]:+.1f}" if first and index > 1 else ""
            line += f" {memory[key]:10.1f} {growth:>7}"
        print(f"{line} {at:6.0f} s")
    print("  (signed: the change since the first open and close)")
    print(f"  the long session took {(time.monotonic() - began) / 60:.1f} min")
