"""The user can always leave the server: its page script cannot cancel the program's moves nor
take over what the program shows."""

import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu, is_settings_window, top_level_windows
from ivro_e2e.stand_in_server import StandInServer


class ObstructivePageTest(ProgramTestCase):
    def launch_on_obstructive_page(self):
        self.home.write_settings(self.server.origin + "/obstructive")
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        return program, main

    def test_a_change_of_server_reaches_the_new_server(self):
        other = StandInServer().start()
        self.addCleanup(other.stop)
        program, main = self.launch_on_obstructive_page()

        self.choose_menu_item(program, main, IvroMenu.CHANGE)
        settings = program.wait_for_settings_window()
        pixels.wait_until_drawn(self.display, settings)
        self.activate(settings)
        self.press("ctrl+a")
        self.type_text(other.origin + "/nuevo")
        self.press("Return")

        other.wait_for_page_requests(1, path="/nuevo")
        other.wait_for_report("load")
        wait_until(lambda: not any(is_settings_window(w) for w in program.windows()),
                   what="the settings window to close")
        self.assertEqual([w.id for w in top_level_windows(program.windows())], [main.id])
        self.assertEqual(self.home.stored_server_url(), f"{other.origin}/nuevo")

    def test_reload_loads_the_page_again(self):
        program, main = self.launch_on_obstructive_page()
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.server.wait_for_page_requests(2, path="/obstructive")
        self.server.wait_for_report("load", after=1)


if __name__ == "__main__":
    unittest.main()
