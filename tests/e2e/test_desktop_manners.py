"""Windows that behave as the desktop's own do: the settings window is a dialog of the main
window, a link shows where it leads before it is clicked, and the program is called by its
name."""

import unittest
import urllib.parse

from ivro_e2e import pixels, x11_windows
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import APP_ID, IvroMenu, MAIN_TITLE, is_main_window, is_settings_window
from ivro_e2e.session_bus import NotificationRecorder
from ivro_e2e.stand_in_server import LINK_PAGE, NOTIFICATION_QUESTION
from ivro_e2e.window_bars import QUESTION_BAR, click_button, wait_for_bar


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

    def test_a_link_under_the_pointer_shows_where_it_leads_at_the_bottom_left(self):
        target = "https://ayuda.example/pedidos?tema=enlaces"
        self.home.write_settings(f"{self.server.origin}{LINK_PAGE}?{urllib.parse.urlencode({'to': target})}")
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        self.assertIsNone(wait_until(lambda: self.main_status(program), what="the main window, read")["status"])

        # The link fills the page: anywhere in the window is over it.
        self.display.run("xdotool", "mousemove", "--window", str(main.id), str(main.width // 2),
                         str(main.height // 2))
        status = wait_until(lambda: self.main_status(program)["status"], what="the link's address to show")
        self.screenshot("link-status")
        self.assertEqual(status["text"], target)
        # In the bottom-left corner of the window's content.
        self.assertAlmostEqual(status["x"], main.x, delta=2)
        self.assertAlmostEqual(status["y"] + status["height"], main.y + main.height, delta=2)
        self.assertLess(status["width"], main.width // 2)

        # The pointer leaves the window, and the address goes.
        self.display.run("xdotool", "mousemove", str(main.x + main.width + 20), str(main.y + main.height // 2))
        wait_until(lambda: self.main_status(program)["status"] is None, what="the link's address to go")

    @staticmethod
    def main_status(program):
        """The main window as accessible_link_status.py reads it; None before it can be read."""
        windows = [w for w in program.accessibility.link_statuses_of(program.pid) if w["title"] == MAIN_TITLE]
        return windows[0] if windows else None

    def test_screen_readers_call_the_program_ivro(self):
        program = self.launch(accessible=True)
        program.wait_for_onboarding_window()
        name = wait_until(lambda: program.accessibility.application_name_of(program.pid),
                          what="the program in the accessibility tree")
        self.assertEqual(name, "IVRO")

    def test_its_notifications_come_from_ivro(self):
        # The page asks to notify on the user's first key, and notifies once the user allows it
        # in the window's question bar.
        self.home.write_settings(f"{self.server.origin}/avisos")
        program = self.launch(accessible=True)
        recorder = NotificationRecorder(program.accessibility, self.logs).start()
        self.addCleanup(recorder.stop)
        self.activate(program.wait_for_main_window())
        self.server.wait_for_field_focus()
        self.press("a")
        click_button(self.display, wait_for_bar(program, QUESTION_BAR, NOTIFICATION_QUESTION), "Permitir")
        notice = wait_until(recorder.notifications, what="the notification at the desktop")[0]
        self.assertEqual(notice["app_name"], "IVRO")
        self.assertEqual(notice["desktop_entry"], APP_ID, "still tied to the desktop entry by the identifier")


if __name__ == "__main__":
    unittest.main()
