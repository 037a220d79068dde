"""Windows that behave as the desktop's own do: the settings window is a dialog of the main
window."""

import unittest

from ivro_e2e import pixels, x11_windows
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu, is_main_window, is_settings_window


class DesktopMannersTest(ProgramTestCase):
    def test_the_settings_window_is_a_dialog_of_the_main_window_centred_on_it_that_escape_closes(self):
        self.home.write_settings(self.server.origin)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        # Near the top-left corner, away from the middle of the screen where a window centred on
        # the screen sits.
        self.display.run("xdotool", "windowmove", "--sync", str(main.id), "40", "30")
        main = wait_until(lambda: [w for w in program.windows() if is_main_window(w)
                                   and w.frame != (0, 0, 0, 0) and max(w.frame_rect[:2]) < 100],
                          what="the main window to move")[0]

        self.choose_menu_item(program, main, IvroMenu.CHANGE)
        settings = self.wait_until_centred(program.wait_for_settings_window, on=main, delta=2)
        pixels.wait_until_drawn(self.display, settings)
        self.screenshot("settings-over-main")
        self.assertEqual(x11_windows.transient_for(self.display, settings.id), main.id)

        self.activate(settings)
        self.press("Escape")
        wait_until(lambda: not any(is_settings_window(w) for w in program.windows()),
                   what="Escape to close the settings window")
        self.assertTrue(program.running())
        self.assertTrue(any(is_main_window(w) for w in program.windows()))

    def test_the_settings_window_without_a_main_window_is_centred_on_the_screen(self):
        program = self.launch()
        onboarding = program.wait_for_onboarding_window()
        pixels.wait_until_drawn(self.display, onboarding)
        self.choose_menu_item(program, onboarding, IvroMenu.CHANGE)
        settings = self.wait_until_centred(program.wait_for_settings_window)
        self.assertIsNone(x11_windows.transient_for(self.display, settings.id))


if __name__ == "__main__":
    unittest.main()
