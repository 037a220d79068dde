"""A server's page that tries to hold the user in its window: whatever it does with keys, however
busy or large it is, F10 opens the menu and the keys typed right after it reach the menu, and
a page that stops answering is said so, with a way to stop it; it
may open the print dialog only right after a click, once (Ctrl+P stays the user's: see
test_keys.py); it may go full screen only on a click, and the user is told each time how to
leave."""

import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import is_settings_window
from ivro_e2e.trap_pages import TRAP_BUSY, TRAP_FULL_SCREEN, TRAP_HUGE, TRAP_KEYS, TRAP_PRINT
from ivro_e2e.window_bars import (FULL_SCREEN_NOTICE, QUESTION_BAR, button_names, click_button, shown_bar,
                                  wait_for_bar)

# GTK's print dialog under the C locale the tests run in.
PRINT_DIALOG_TITLE = "Print"
FULL_SCREEN_TEXT = "Pulsa Esc para salir de la pantalla completa"
# The heading of the page that takes the place of a stopped one.
STOPPED = "La página se ha detenido"


class MenuKeyTest(ProgramTestCase):
    def test_f10_and_the_keys_after_it_reach_the_menu_whatever_the_page(self):
        # Each page is waited for as far as it lets itself be seen: the busy one reports its
        # load before it stops answering, the large one is still being read.
        pages = [(TRAP_KEYS, "load"), (TRAP_BUSY, "load"), (TRAP_HUGE, "request")]
        for path, ready in pages:
            with self.subTest(page=path):
                self.server.forget()
                self.home.write_settings(self.server.origin + path)
                program = self.launch()
                main = program.wait_for_main_window()
                if ready == "load":
                    self.server.wait_for_report("load")
                else:
                    self.server.wait_for_page_requests(1, path)
                self.activate(main)

                # Typed in one go, as a user who knows the menu does: "Cambiar servidor…".
                self.display.run("xdotool", "key", "--clearmodifiers", "F10", "Down", "Return")
                program.wait_for_window(is_settings_window, "the settings window")
                if path == TRAP_KEYS:
                    self.assertEqual(self.server.reports_of("swallowed"), [], "the page saw F10 or the menu's keys")
                program.stop()


class StuckPageTest(ProgramTestCase):
    def test_a_page_that_stops_answering_is_said_so_and_can_be_stopped(self):
        self.home.write_settings(self.server.origin + TRAP_BUSY)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        processes = set(program.web_processes())
        self.activate(main)

        # A key the page never answers shows the program that it does not.
        self.press("a")
        bar = wait_for_bar(program, QUESTION_BAR, "La página no responde")
        self.assertEqual(button_names(bar), ["Cerrar", "Detener", "Esperar"])
        self.screenshot("page-not-answering")
        click_button(self.display, bar, "Detener")
        wait_until(lambda: not processes <= set(program.web_processes()), what="the stuck page's process to end")
        # The window is not left empty: the page that stopped says so and offers to go on.
        wait_until(lambda: any(page["headings"] == [STOPPED] and "Reintentar" in page["buttons"]
                               for window in program.accessibility.pages_of(program.pid)
                               for page in window["pages"]),
                   what="the stopped page in place of the stuck one")
        self.assertIsNone(shown_bar(program, QUESTION_BAR))
        self.assertTrue(program.running())


class PrintTest(ProgramTestCase):
    def launch_print_trap(self):
        self.home.write_settings(self.server.origin + TRAP_PRINT)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        return program, main

    def print_dialogs(self, program):
        return [w for w in program.windows() if w.title == PRINT_DIALOG_TITLE]

    def wait_for_prints(self, program, why, count, after=0):
        """Waits until the page's print() has returned `count` more times for `why`, with no
        print dialog on the screen meanwhile."""
        def returned():
            program.ensure_running("the page's print calls")
            self.assertEqual(self.print_dialogs(program), [], "a print dialog the user did not ask for")
            calls = [r for r in self.server.reports_of("printed")[after:] if r["why"] == why]
            return len(calls) >= count
        wait_until(returned, what=f"{count} print() calls of the page's {why}")

    def close_print_dialog(self, program, dialog):
        self.activate(dialog)
        self.press("Escape")
        wait_until(lambda: not self.print_dialogs(program), what="the print dialog to close")

    def test_a_page_prints_once_per_click_and_never_on_its_own(self):
        program, main = self.launch_print_trap()
        self.wait_for_prints(program, "timer", 10)

        # The click's handler prints twice: one dialog, and the second call gets nothing.
        before = len(self.server.reports_of("printed"))
        self.activate(main)
        self.display.run("xdotool", "mousemove", "--sync", str(main.x + main.width // 2),
                         str(main.y + main.height // 2), "click", "1")
        dialog = program.wait_for_window(lambda w: w.title == PRINT_DIALOG_TITLE, "the print dialog of the click")
        self.screenshot("print-after-click")
        self.close_print_dialog(program, dialog)
        self.wait_for_prints(program, "click", 2, after=before)
        self.wait_for_prints(program, "timer", 10, after=before)

    def test_the_users_ctrl_p_is_hers_and_leaves_the_page_nothing_to_print_with(self):
        program, main = self.launch_print_trap()
        self.wait_for_prints(program, "timer", 5)

        # The page prints on its timer while the key is on its way to the window, and while the
        # dialog is up: one dialog all the same, and none of the page's once it is closed.
        self.activate(main)
        self.press("ctrl+p")
        dialog = program.wait_for_window(lambda w: w.title == PRINT_DIALOG_TITLE, "the print dialog of Ctrl+P")
        self.close_print_dialog(program, dialog)
        before = len(self.server.reports_of("printed"))
        self.wait_for_prints(program, "timer", 10, after=before)


class FullScreenTest(ProgramTestCase):
    def click_page(self, main):
        self.display.run("xdotool", "mousemove", "--sync", str(main.x + main.width // 2),
                         str(main.y + main.height // 2), "click", "1")

    def test_full_screen_needs_a_click_each_time_and_says_how_to_leave(self):
        self.home.write_settings(self.server.origin + TRAP_FULL_SCREEN)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        self.activate(main)

        for entry in ("first", "second"):
            with self.subTest(entry=entry):
                changes = len(self.server.reports_of("full-screen"))
                self.click_page(main)
                self.server.wait_for_report("full-screen", lambda r: r["full"], after=changes)
                wait_for_bar(program, FULL_SCREEN_NOTICE, FULL_SCREEN_TEXT)
                self.screenshot(f"full-screen-{entry}")

                self.press("Escape")
                self.server.wait_for_report("full-screen", lambda r: not r["full"], after=changes)

                # Any later key asks again: the page is sent back out at once, without a notice.
                before_key = len(self.server.reports_of("full-screen"))
                self.press("a")
                wait_until(lambda c=before_key: self.sent_back(c),
                           what="the page to be sent out of the full screen it took on a key")
                self.assertIsNone(shown_bar(program, FULL_SCREEN_NOTICE))

    def sent_back(self, after):
        """Whether, of the page's full screen changes after its first `after`, there are two, in
        and out again, ending out (by the time the page reads its state for the first, it may
        be out already)."""
        states = [r["full"] for r in sorted(self.server.reports_of("full-screen")[after:], key=lambda r: r["at"])]
        return len(states) == 2 and not states[-1]


if __name__ == "__main__":
    unittest.main()
