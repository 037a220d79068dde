"""What the user opens from the server's window: other sites, new windows and other programs'
addresses go to the desktop and the window stays on the server; a sign-in that passes
through another site stays in the window."""

import unittest
import urllib.parse

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import stays_true, wait_until
from ivro_e2e.program import top_level_windows
from ivro_e2e.stand_in_server import (LINK_PAGE, OPEN_PAGE, SIGN_IN_DONE, SIGN_IN_FORM,
                                      SIGN_IN_PAGE, SIGNED_IN, StandInServer)


def with_query(path, **query):
    return f"{path}?{urllib.parse.urlencode(query)}"


class LinksTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        # Another site: any origin other than the server's (here, another port).
        self.other = StandInServer().start()
        self.addCleanup(self.other.stop)

    def launch_on(self, path):
        self.home.write_settings(self.server.origin + path)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        return program, main

    def click(self, window):
        """A real click in the middle of the window's page, where the page's one link is."""
        self.activate(window)
        self.display.run("xdotool", "mousemove", "--window", str(window.id),
                         str(window.width // 2), str(window.height // 2), "click", "1")

    def assert_still_on_the_page(self, program, main, path):
        """The page that was clicked is still in the only window: it goes on reporting, and
        the server was asked for nothing else."""
        alive = self.server.reports_of("alive")
        instance = alive[-1]["instance"]
        self.server.wait_for_report("alive", lambda r: r["instance"] == instance, after=len(alive))
        self.assertEqual([r.path for r in self.server.page_requests()], [path])
        self.assertEqual(self.other.page_requests(), [])
        self.assertEqual([w.id for w in top_level_windows(program.windows())], [main.id])

    def test_links_and_new_windows_to_web_addresses_open_in_the_browser(self):
        cases = (
            ("a link to another site", LINK_PAGE, {"to": self.other.origin + "/fuera?a=1&b=2"}),
            ("target=_blank", LINK_PAGE, {"to": self.other.origin + "/nueva", "target": "_blank"}),
            ("target=_blank within the server", LINK_PAGE,
             {"to": self.server.origin + "/informe", "target": "_blank"}),
            ("window.open", OPEN_PAGE, {"to": self.other.origin + "/ventana"}),
        )
        for what, path, query in cases:
            with self.subTest(what):
                self.server.forget()
                page = with_query(path, **query)
                program, main = self.launch_on(page)
                self.click(main)
                wait_until(self.home.browser_launches, what=f"the browser to start for {what}")
                self.assertEqual(self.home.browser_launches(), [[query["to"]]])
                self.assertEqual(self.home.mail_launches(), [])
                self.assert_still_on_the_page(program, main, path)
                if path == OPEN_PAGE:
                    self.assertIsNone(self.server.wait_for_report("opened")["result"])
                program.stop()
                self.home.browser_log.unlink()

    def test_one_click_opens_one_window_elsewhere_however_many_the_page_asks_for(self):
        to = self.other.origin + "/ventana"
        program, main = self.launch_on(with_query(OPEN_PAGE, to=to, times="20"))
        for clicks in (1, 2):
            with self.subTest(clicks=clicks):
                opened = len(self.server.reports_of("opened"))
                self.click(main)
                self.server.wait_for_report("opened", after=opened)
                wait_until(lambda: len(self.home.browser_launches()) == clicks,
                           what=f"the browser to start for click {clicks}")
                self.assertTrue(stays_true(lambda: len(self.home.browser_launches()) == clicks, duration=1.5))
        self.assertEqual(self.home.browser_launches(), [[to], [to]])
        self.assert_still_on_the_page(program, main, OPEN_PAGE)

    def test_a_mailto_link_opens_the_mail_program_and_the_page_stays(self):
        address = "mailto:soporte@ivro.example?subject=Factura%20n%C2%BA%207&body=a%26b"
        page = with_query(LINK_PAGE, to=address)
        program, main = self.launch_on(page)
        self.click(main)
        wait_until(self.home.mail_launches, what="the mail program to start")
        self.assertEqual(self.home.mail_launches(), [[address]])
        self.assertEqual(self.home.browser_launches(), [])
        self.assert_still_on_the_page(program, main, LINK_PAGE)
        self.screenshot("links-after-mailto")

    def test_addresses_that_name_local_things_start_nothing_and_the_page_stays(self):
        for address in ("file:///etc/passwd", "ivro://localhost/index.html"):
            with self.subTest(address):
                self.server.forget()
                program, main = self.launch_on(with_query(LINK_PAGE, to=address))
                self.click(main)
                self.assert_still_on_the_page(program, main, LINK_PAGE)
                self.assertTrue(stays_true(lambda: not self.home.browser_launches()
                                           and not self.home.mail_launches(), duration=1.5))
                program.stop()

    def test_a_sign_in_through_another_site_stays_in_the_window(self):
        program, main = self.launch_on(with_query(SIGN_IN_PAGE, sso=self.other.origin))
        # The server's sign-in link: a click within the server, then a redirect to the other site.
        self.click(main)
        self.other.wait_for_report("load", lambda r: r["page"] == SIGN_IN_FORM)
        # The other site's form, posted back to the server by the user's click, and a redirect.
        self.click(main)
        self.server.wait_for_report("load", lambda r: r["page"] == SIGNED_IN)
        posted = [r for r in self.server.requests if r.path == SIGN_IN_DONE]
        self.assertEqual([(r.method, r.body) for r in posted], [("POST", b"token=sso-ok")])
        self.assertEqual(self.home.browser_launches(), [])
        self.assertEqual([w.id for w in top_level_windows(program.windows())], [main.id])


if __name__ == "__main__":
    unittest.main()
