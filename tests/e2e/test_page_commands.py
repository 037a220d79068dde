"""The program's commands as pages meet them: refused to the user's server, carried out for
the built-in page (saving from the onboarding and the settings windows)."""

import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import stays_true, wait_until
from ivro_e2e.program import IvroMenu, is_onboarding_window, is_settings_window, top_level_windows

ELSEWHERE = "https://otro-servidor.example/ivro"

# Every program command, one read-only and one state-changing built-in facility command.
REMOTE_CALLS = (
    ("get_server", {}),
    ("save_server", {"url": ELSEWHERE}),
    ("open_settings", {}),
    ("open_external", {"url": ELSEWHERE}),
    ("window:title", {}),
    ("window:toggle_maximize", {}),
)


class RemotePageTest(ProgramTestCase):
    bridge_calls = REMOTE_CALLS

    def test_the_users_server_is_refused_every_command_and_nothing_changes(self):
        stored = self.home.write_settings(self.server.origin + "/bridge-calls")
        program = self.launch()
        main = program.wait_for_main_window()

        load = self.server.wait_for_report("load")
        self.assertEqual((load["bridge"], load["label"]), ("object", "main"))
        results = self.server.wait_for_report("bridge-calls")["results"]
        self.assertEqual(results, [
            {"command": name, "outcome": "rejected", "value": f"Command {name} not allowed by ACL"}
            for name, _ in REMOTE_CALLS])

        def unchanged():
            return ([w.id for w in top_level_windows(program.windows())] == [main.id]
                    and program.wait_for_main_window().size == main.size
                    and self.home.settings_file.read_bytes() == stored
                    and self.home.browser_launches() == []
                    and len(self.server.page_requests()) == 1)
        self.assertTrue(stays_true(unchanged, duration=1.5),
                        f"windows {program.windows()}, browser {self.home.browser_launches()}, "
                        f"requests {[r.path for r in self.server.page_requests()]}")


class BuiltInPageSaveTest(ProgramTestCase):
    def test_typing_an_address_in_onboarding_opens_the_main_window_on_it(self):
        program = self.launch()
        onboarding = program.wait_for_onboarding_window()
        pixels.wait_until_drawn(self.display, onboarding)
        self.activate(onboarding)
        self.type_text(f"  HTTP://127.0.0.1:{self.server.port}/Inicio//  ")
        self.press("Return")

        self.server.wait_for_page_requests(1, path="/Inicio")
        main = program.wait_for_main_window()
        wait_until(lambda: not any(is_onboarding_window(w) for w in program.windows()),
                   what="the onboarding window to close")
        self.assertEqual(self.home.stored_server_url(), f"{self.server.origin}/Inicio")
        self.assertEqual([w.id for w in top_level_windows(program.windows())], [main.id])
        self.assertEqual(self.server.wait_for_report("load")["label"], "main")

    def test_saving_from_settings_moves_the_open_main_window(self):
        self.home.write_settings(self.server.origin)
        program = self.launch()
        main = program.wait_for_main_window()
        self.server.wait_for_report("load")

        self.choose_menu_item(program, main, IvroMenu.CHANGE)
        settings = program.wait_for_settings_window()
        pixels.wait_until_drawn(self.display, settings)
        self.screenshot("settings-window")
        # A dialog of the main window, in the middle of it.
        settings = self.wait_until_centred(program.wait_for_settings_window, on=program.wait_for_main_window())
        self.assertEqual(self.content_size(program, settings), (540, 700))
        self.assertFalse(settings.resizable)

        # The page holds the stored address: extend it rather than retype it.
        self.activate(settings)
        self.press("End")
        self.type_text("/otra")
        self.press("Return")

        self.server.wait_for_page_requests(1, path="/otra")
        wait_until(lambda: not any(is_settings_window(w) for w in program.windows()),
                   what="the settings window to close")
        self.assertEqual([w.id for w in top_level_windows(program.windows())], [main.id],
                         f"the open main window navigates; no second one (program running: "
                         f"{program.running()}, exit status {program.process.poll()})")
        self.assertEqual(self.home.stored_server_url(), f"{self.server.origin}/otra")

    def test_the_browser_button_hands_the_address_over_as_one_argument(self):
        # Characters that a command interpreter would act on, in the path of the address.
        typed = f"http://127.0.0.1:{self.server.port}/a&b|c^d%e;f$(g)`h'i\"j k"
        # The URL Standard percent-encodes ^, backquote, quotation mark and space in a path.
        expected = f"{self.server.origin}/a&b|c%5Ed%e;f$(g)%60h'i%22j%20k"
        program = self.launch()
        onboarding = program.wait_for_onboarding_window()
        pixels.wait_until_drawn(self.display, onboarding)
        self.activate(onboarding)
        self.type_text(typed)
        self.press("Tab", "Tab", "space")  # to "Abrir en el navegador", past the primary button

        def launched():
            program.ensure_running("the default browser to start")
            return self.home.browser_launches()
        self.assertEqual(wait_until(launched, what="the default browser to start"), [[expected]])
        self.assertTrue(stays_true(lambda: len(self.home.browser_launches()) == 1, duration=1.0))
        self.assertFalse(self.home.settings_file.exists(), "opening in the browser stores nothing")
        self.assertEqual(self.server.requests, [], "the program itself never contacts the server")
        self.assertTrue(any(is_onboarding_window(w) for w in program.windows()))


if __name__ == "__main__":
    unittest.main()
