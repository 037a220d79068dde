"""The application menu bar of every window and what its entries do."""

import json
import pathlib
import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu

MANIFEST = json.loads((pathlib.Path(__file__).resolve().parents[2] / "manifest" / "app.json")
                      .read_text(encoding="utf-8"))
VERSION_MESSAGE = f"IVRO Desktop V{MANIFEST['version']}\n{MANIFEST['makerNotice']}"


class MenuBarTest(ProgramTestCase):
    def menus_of(self, program, window, screenshot=None):
        """Walks the menu bar with the Right key until it comes back to the first menu and
        returns where each open menu appeared: (x, width, height)."""
        first = self.open_menu_bar(program, window)
        seen = [(first.x, first.width, first.height)]
        if screenshot:
            self.screenshot(f"{screenshot}-menu-1")
        for step in range(2, 5):
            self.press("Right")
            current = wait_until(
                lambda: [(p.x, p.width, p.height) for p in program.menu_popups()
                         if (p.x, p.width, p.height) != seen[-1]],
                what="the next menu to open")[0]
            if current == seen[0]:
                break
            seen.append(current)
            if screenshot:
                self.screenshot(f"{screenshot}-menu-{step}")
        self.press("Escape", "Escape")
        wait_until(lambda: not program.menu_popups(), what="the menus to close")
        return seen

    def test_every_window_carries_the_two_menus(self):
        program = self.launch()
        onboarding = program.wait_for_onboarding_window()
        pixels.wait_until_drawn(self.display, onboarding)
        self.assertEqual(len(self.menus_of(program, onboarding)), 2)

        self.choose_menu_item(program, onboarding, IvroMenu.CHANGE)
        settings = program.wait_for_settings_window()
        pixels.wait_until_drawn(self.display, settings)
        self.assertEqual(len(self.menus_of(program, settings)), 2)
        program.stop()

        self.home.write_settings(self.server.origin)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        menus = self.menus_of(program, main, screenshot="main-window")
        self.assertEqual(len(menus), 2)
        # "IVRO" holds five entries and two separators, "Editar" six entries and one.
        self.assertNotEqual(menus[0][2], menus[1][2])


class MenuActionTest(ProgramTestCase):
    def launch_on_server(self):
        self.home.write_settings(self.server.origin)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        return program, main

    def test_about_shows_the_version_message_in_the_main_window(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.ABOUT)
        self.assertEqual(self.server.wait_for_report("alert")["message"], VERSION_MESSAGE)

        # Chosen from the settings window, the message still goes to the main window.
        self.choose_menu_item(program, main, IvroMenu.CHANGE)
        settings = program.wait_for_settings_window()
        pixels.wait_until_drawn(self.display, settings)
        self.choose_menu_item(program, settings, IvroMenu.ABOUT)
        alert = self.server.wait_for_report("alert", after=1)
        self.assertEqual((alert["page"], alert["message"]), ("/", VERSION_MESSAGE))

    def test_reload_loads_the_server_page_again(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.server.wait_for_page_requests(2, path="/")
        self.server.wait_for_report("load", after=1)

    def test_open_starts_the_default_browser_with_the_stored_address(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.OPEN)
        def launched():
            program.ensure_running("the default browser to start")
            return self.home.browser_launches()
        launches = wait_until(launched, what="the default browser to start")
        self.assertEqual(launches, [[self.server.origin]])

    def test_quit_ends_the_program_normally(self):
        program, main = self.launch_on_server()
        self.choose_menu_item(program, main, IvroMenu.QUIT)
        self.assertEqual(program.wait_exit(), 0)

    def test_edit_shortcuts_act_on_the_focused_field(self):
        program, main = self.launch_on_server()
        self.activate(main)
        steps = [
            (["h", "o", "l", "a"], "hola"),
            (["ctrl+a", "ctrl+c", "End", "ctrl+v"], "holahola"),
            (["ctrl+a", "ctrl+x"], ""),
            (["ctrl+v"], "holahola"),
            (["ctrl+z"], ""),
            (["ctrl+y"], "holahola"),
        ]
        for keys, expected in steps:
            with self.subTest(keys=keys):
                before = len(self.server.reports_of("input"))
                self.press(*keys)
                self.server.wait_for_report("input", lambda r, e=expected: r["value"] == e,
                                            after=before, timeout=10)


if __name__ == "__main__":
    unittest.main()
