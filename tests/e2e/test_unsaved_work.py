"""Work the server's page holds and has not saved: reloading, closing the window and quitting
ask the page first, and the user's "stay" is final."""

import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu, is_main_window, top_level_windows
from ivro_e2e.stand_in_server import UNSAVED_WORK_PAGE

STAY = "alt+p"
LEAVE = "alt+a"


class UnsavedWorkTest(ProgramTestCase):
    def open_with_unsaved_work(self):
        self.home.write_settings(self.server.origin + UNSAVED_WORK_PAGE)
        program = self.launch(accessible=True)
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")
        self.activate(main)
        self.server.wait_for_field_focus()
        # Typing is what the engine waits for before it lets a page ask anything.
        self.press("x")
        self.server.wait_for_report("unsaved")
        return program, main

    def answer_question(self, program, key, name):
        """Waits for the page's question, checks it and answers it with `key`."""
        dialogs = wait_until(lambda: program.accessibility.dialogs_of(program.pid), what="the leave-page question")
        question = dialogs[0]
        self.assertEqual(question["title"], f"127.0.0.1:{self.server.port} dice")
        self.assertIn("¿Quieres abandonar esta página?", question["texts"])
        self.assertEqual(sorted(question["buttons"]), ["Abandonar la página", "Permanecer en la página"])
        window = program.wait_for_window(lambda w: w.title == question["title"], "the question's window")
        self.screenshot(f"unsaved-work-{name}")
        self.activate(window)
        self.press(key)
        wait_until(lambda: not program.accessibility.dialogs_of(program.pid), what="the question to close")

    def assert_same_document(self, value):
        """The page the user was working in is still there: the field keeps what she typed."""
        before = len(self.server.reports_of("input"))
        self.press("y")
        self.server.wait_for_report("input", lambda r: r["value"] == value + "y", after=before)

    def test_reload_waits_for_the_answer_and_stay_keeps_the_work(self):
        program, main = self.open_with_unsaved_work()
        requests = len(self.server.page_requests(UNSAVED_WORK_PAGE))
        loads = len(self.server.reports_of("load"))
        web_processes = program.web_processes()

        self.press("F5")
        self.answer_question(program, STAY, "reload-stay")

        self.activate(main)
        self.assert_same_document("x")
        self.assertEqual(len(self.server.page_requests(UNSAVED_WORK_PAGE)), requests)
        self.assertEqual(len(self.server.reports_of("load")), loads)
        self.assertEqual(program.web_processes(), web_processes)

    def test_reload_goes_ahead_when_the_user_leaves(self):
        program, _ = self.open_with_unsaved_work()
        requests = len(self.server.page_requests(UNSAVED_WORK_PAGE))
        loads = len(self.server.reports_of("load"))

        self.choose_menu_item(program, program.wait_for_main_window(), IvroMenu.RELOAD)
        self.answer_question(program, LEAVE, "reload-leave")

        self.server.wait_for_page_requests(requests + 1, path=UNSAVED_WORK_PAGE)
        self.server.wait_for_report("load", after=loads)

    def test_closing_the_window_asks_and_stay_keeps_it_open(self):
        program, main = self.open_with_unsaved_work()

        self.press("alt+F4")
        self.answer_question(program, STAY, "close-stay")

        self.assertTrue(program.running())
        self.assertTrue(any(is_main_window(w) for w in top_level_windows(program.windows())))
        self.activate(main)
        self.assert_same_document("x")

    def test_quit_asks_and_leave_ends_the_program(self):
        program, main = self.open_with_unsaved_work()

        self.choose_menu_item(program, main, IvroMenu.QUIT)
        self.answer_question(program, LEAVE, "quit-leave")

        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
