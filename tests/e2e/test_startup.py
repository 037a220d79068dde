"""Start-up: which first window the program opens, with what geometry, and how it fails."""

import contextlib
import os
import sqlite3
import stat
import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import stays_true, wait_until
from ivro_e2e.program import APP_ID, is_main_window, is_onboarding_window, top_level_windows
from ivro_e2e.stand_in_server import COOKIE_NAME

PAGE_WINDOW_SIZE = (540, 700)
MAIN_WINDOW_SIZE = (1280, 820)
MAIN_WINDOW_MIN_SIZE = (900, 600)
FAILURE_PREFIX = "error al ejecutar IVRO Desktop: "


class FirstWindowTest(ProgramTestCase):
    def test_first_run_opens_the_onboarding_page_centred_and_creates_the_config_folder(self):
        self.assertFalse(self.home.config_dir.exists())
        program = self.launch()

        window = program.wait_for_onboarding_window()
        wait_until(lambda: pixels.shows_content(self.display, window), what="the page to be drawn")
        self.screenshot("first-run-onboarding")

        window = self.wait_until_centred(program.wait_for_onboarding_window)
        self.assertEqual(self.content_size(program, window), PAGE_WINDOW_SIZE)
        self.assertFalse(window.resizable, f"size hints min {window.min_size} max {window.max_size}")
        wait_until(self.home.config_dir.is_dir, what="the configuration folder")
        self.assertFalse(self.home.settings_file.exists(), "nothing was saved yet")
        self.assertEqual([w.id for w in top_level_windows(program.windows())], [window.id])
        self.assertEqual(self.server.requests, [], "onboarding must not contact any server")

        # The user cannot resize a page window, whatever they drag.
        self.display.run("xdotool", "windowsize", str(window.id), "800", "800")
        self.assertTrue(stays_true(lambda: program.wait_for_onboarding_window().size
                                   == window.size, duration=1.0))

    def test_stored_address_opens_the_main_window_on_that_server(self):
        self.home.write_settings(self.server.origin)
        program = self.launch()

        window = program.wait_for_main_window()
        request = self.server.wait_for_page_requests(1, path="/")[0]
        load = self.server.wait_for_report("load")
        wait_until(lambda: pixels.shows_content(self.display, window), what="the page to be drawn")
        self.screenshot("stored-address-main-window")

        self.assertEqual(request.headers.get("host"), f"127.0.0.1:{self.server.port}")
        self.assertEqual(tuple(load["viewport"]), MAIN_WINDOW_SIZE, "the page's own viewport")
        self.assertEqual(self.content_size(program, window), MAIN_WINDOW_SIZE)
        bar = window.height - MAIN_WINDOW_SIZE[1]
        min_width, min_height = MAIN_WINDOW_MIN_SIZE
        self.assertEqual(window.min_size, (min_width, min_height + bar))
        self.assertTrue(window.resizable, f"size hints min {window.min_size} max {window.max_size}")
        self.assertFalse(any(is_onboarding_window(w) for w in program.windows()))

        # The user can resize the main window, but not below its minimum.
        self.display.run("xdotool", "windowsize", "--sync", str(window.id), "1000", str(700 + bar))
        wait_until(lambda: program.wait_for_main_window().size == (1000, 700 + bar),
                   what="the main window to take 1000×700")
        self.display.run("xdotool", "windowsize", str(window.id), "500", "400")
        wait_until(lambda: program.wait_for_main_window().size == (min_width, min_height + bar),
                   what="the main window to stop at its minimum size")

    def test_an_administrators_preset_opens_the_main_window_and_is_never_written(self):
        preset = self.home.write_preset_settings(self.server.origin)
        program = self.launch()

        program.wait_for_main_window()
        self.server.wait_for_page_requests(1, path="/")
        self.server.wait_for_report("load")
        self.assertFalse(self.home.settings_file.exists(), "the preset is not copied to the user")
        self.assertEqual(self.home.preset_settings_file.read_bytes(), preset)

    def test_unusable_stored_address_opens_onboarding_and_keeps_the_file(self):
        # Script that would run in the program's window calls the stand-in server.
        calls_home = f"location.href='{self.server.origin}/ran'"
        cases = {
            "host and port without a scheme": f"127.0.0.1:{self.server.port}",
            "host name without a scheme": "servidor.example",
            "only white space": " \t  ",
            "javascript: address": f"javascript:{calls_home}",
            "data: address": f"data:text/html,<script>{calls_home}</script>",
            "file: address": "file:///etc/passwd",
            "the program's own scheme": "ivro://localhost/index.html",
        }
        for case, stored in cases.items():
            with self.subTest(case):
                before = self.home.write_settings(stored)
                program = self.launch()

                window = program.wait_for_onboarding_window()
                self.assertEqual(window.width, PAGE_WINDOW_SIZE[0])
                self.assertFalse(any(is_main_window(w) for w in program.windows()))
                self.assertEqual(self.home.settings_file.read_bytes(), before)
                self.assertEqual(self.server.requests, [])
                program.stop()

    def test_stored_cookie_of_the_server_survives_a_restart(self):
        self.home.write_settings(self.server.origin)
        token = self.server.session_token
        first = self.launch()
        first_request = self.server.wait_for_page_requests(1, path="/")[0]
        self.assertIsNone(first_request.cookie(COOKIE_NAME), "a new profile carries no cookie")
        self.server.wait_for_report("load", lambda r: f"{COOKIE_NAME}={token}" in r["cookie"])

        # The user closes the last window: the program ends normally.
        self.activate(first.wait_for_main_window())
        self.press("alt+F4")
        self.assertEqual(first.wait_exit(), 0)
        profile = self.home.data_home / "com.veskastudio.ivro"
        self.assertTrue(profile.is_dir() and any(profile.iterdir()),
                        f"no web profile under {profile}")

        self.launch()
        second_request = self.server.wait_for_page_requests(2, path="/")[1]
        self.assertEqual(second_request.cookie(COOKIE_NAME), token)


class PrivateFilesTest(ProgramTestCase):
    def launch_with_umask(self, mask):
        """The program inherits the umask of the process that starts it."""
        previous = os.umask(mask)
        try:
            return self.launch()
        finally:
            os.umask(previous)

    def test_the_users_folders_and_files_are_hers_alone_whatever_the_umask(self):
        data = self.home.data_home / APP_ID
        cookie_store = data / "cookies.sqlite"
        paths = {"config folder": self.home.config_dir, "settings.json": self.home.settings_file,
                 "data folder": data, "cookies.sqlite": cookie_store,
                 "cache folder": self.home.cache_home / APP_ID}

        def modes():
            return {name: oct(stat.S_IMODE(path.stat().st_mode)) for name, path in paths.items()}

        def stored_cookies():
            with contextlib.closing(sqlite3.connect(f"file:{cookie_store}?mode=ro", uri=True)) as db:
                return [name for (name,) in db.execute("SELECT name FROM moz_cookies")]

        # A first run under the widest umask: the user saves the address, the server sets a cookie.
        program = self.launch_with_umask(0o000)
        onboarding = program.wait_for_onboarding_window()
        pixels.wait_until_drawn(self.display, onboarding)
        self.activate(onboarding)
        self.type_text(self.server.origin)
        self.press("Return")
        program.wait_for_main_window()
        wait_until(lambda: COOKIE_NAME in stored_cookies(), what="the cookie in the cookie store")
        self.assertEqual(self.home.stored_server_url(), self.server.origin)
        self.assertEqual(modes(), {"config folder": "0o700", "settings.json": "0o600", "data folder": "0o700",
                                   "cookies.sqlite": "0o600", "cache folder": "0o700"})
        program.stop()

        # What an earlier version left behind under that umask: all of it open to everyone.
        for path in paths.values():
            path.chmod(0o777 if path.is_dir() else 0o666)
        self.launch_with_umask(0o022)
        request = self.server.wait_for_page_requests(2, path="/")[1]
        self.assertEqual(request.cookie(COOKIE_NAME), self.server.session_token,
                         "the tightened cookie store still serves the login")
        self.assertEqual(modes(), {"config folder": "0o700", "settings.json": "0o666", "data folder": "0o700",
                                   "cookies.sqlite": "0o600", "cache folder": "0o700"},
                         "the folders and the cookie store are tightened; reading leaves settings.json "
                         "as it is, in a folder nobody else can enter, until the next save")


class StartFailureTest(ProgramTestCase):
    def test_without_a_usable_display_the_program_exits_with_101(self):
        for case, display in {"DISPLAY unset": None, "DISPLAY of no server": ":65000"}.items():
            with self.subTest(case):
                program = self.launch(display=False, extra_env={"DISPLAY": display})
                self.assertEqual(program.wait_exit(), 101)
                stderr = program.stderr_text()
                self.assertTrue(stderr.startswith(FAILURE_PREFIX), repr(stderr))
                self.assertGreater(len(stderr.strip()), len(FAILURE_PREFIX.strip()),
                                   "the shell's description follows the prefix")


if __name__ == "__main__":
    unittest.main()
