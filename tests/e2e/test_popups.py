"""Windows the server's page opens for itself at the user's click: popups of the program's that
talk to the page that opened them, a few at most, gone with the main window; what leads to
another site still goes to the browser."""

import unittest
import urllib.parse

from ivro_e2e import pixels, x11_windows
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import MAIN_TITLE, is_main_window
from ivro_e2e.stand_in_server import POPUP_CHILD, POPUP_SIZE, POPUPS_PAGE, StandInServer

MOST_POPUPS = 3


def popup_title(n):
    return f"Ventana hija {n}"


class PopupsTest(ProgramTestCase):
    def launch_on(self, accessible=False, **query):
        page = POPUPS_PAGE + (f"?{urllib.parse.urlencode(query)}" if query else "")
        self.home.write_settings(self.server.origin + page)
        program = self.launch(accessible=accessible)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        return program, main

    def click(self, window, x, y):
        self.activate(window)
        self.display.run("xdotool", "mousemove", "--window", str(window.id), str(x), str(y), "click", "1")

    def click_opener(self, main):
        """A click on the page of the main window, near its top-left corner, which popups
        centred on the window leave free."""
        self.click(main, 60, 80)

    @staticmethod
    def popups(program):
        return [w for w in program.windows() if w.kind == "NORMAL" and w.title.startswith("Ventana hija")]

    def open_popup(self, program, main, n):
        opened = len(self.server.reports_of("opened"))
        self.click_opener(main)
        self.assertEqual(self.server.wait_for_report("opened", after=opened)["result"], "window")
        return program.wait_for_window(lambda w: w.title == popup_title(n), f"popup {n}")

    def test_a_click_opens_the_servers_window_in_a_popup_that_talks_to_its_opener(self):
        program, main = self.launch_on(accessible=True)

        popup = self.open_popup(program, main, 1)
        self.assertIs(self.server.wait_for_report("child")["opener"], True)
        message = self.server.wait_for_report("message")
        self.assertEqual((message["data"], message["origin"]), ("hola desde la ventana 1", self.server.origin))
        for window in (main, popup):
            pixels.wait_until_drawn(self.display, window)
        self.screenshot("popup")
        # The page's size, no menu bar, above the window it belongs to; nothing to the browser.
        self.assertEqual(popup.size, POPUP_SIZE)
        self.assertEqual(x11_windows.transient_for(self.display, popup.id), main.id)
        windows = program.wait_for_accessible_windows([MAIN_TITLE, popup_title(1)])
        self.assertIsNone(next(w for w in windows if w["title"] == popup_title(1))["menu_bar"])
        self.assertEqual(self.home.browser_launches(), [])

        # The page that opened it closes it.
        self.activate(main)
        self.press("x")
        wait_until(lambda: not self.popups(program), what="the opener to close the popup")
        # And a popup closes itself.
        popup = self.open_popup(program, main, 2)
        self.activate(popup)
        self.press("q")
        wait_until(lambda: not self.popups(program), what="the popup to close itself")
        self.assertTrue(any(is_main_window(w) for w in program.windows()))

    def test_a_few_popups_at_most_and_they_go_with_the_main_window(self):
        program, main = self.launch_on()
        for n in range(1, MOST_POPUPS + 1):
            self.open_popup(program, main, n)
        self.assertEqual(len(self.popups(program)), MOST_POPUPS)

        # One more goes to the browser, as a window of the server did before there were popups.
        opened = len(self.server.reports_of("opened"))
        self.click_opener(main)
        self.assertIsNone(self.server.wait_for_report("opened", after=opened)["result"])
        launches = wait_until(self.home.browser_launches, what="the browser to start")
        self.assertEqual(launches, [[f"{self.server.origin}{POPUP_CHILD}?n={MOST_POPUPS + 1}"]])
        self.assertEqual(len(self.popups(program)), MOST_POPUPS)

        self.activate(main)
        self.press("alt+F4")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_page_opening_a_window_by_itself_gets_none(self):
        program, _ = self.launch_on(auto="1")
        self.assertIsNone(self.server.wait_for_report("opened")["result"])
        self.assertEqual(self.popups(program), [])
        self.assertEqual(self.home.browser_launches(), [])

    def test_a_link_to_another_site_in_a_popup_goes_to_the_browser(self):
        other = StandInServer().start()
        self.addCleanup(other.stop)
        target = other.origin + "/fuera"
        program, main = self.launch_on(to=target)
        popup = self.open_popup(program, main, 1)
        self.server.wait_for_report("load", lambda r: r["page"] == POPUP_CHILD)

        self.click(popup, popup.width // 2, popup.height // 2)
        launches = wait_until(self.home.browser_launches, what="the browser to start")
        self.assertEqual(launches, [[target]])
        self.assertEqual(other.page_requests(), [])
        self.assertEqual([w.title for w in self.popups(program)], [popup_title(1)])


if __name__ == "__main__":
    unittest.main()
