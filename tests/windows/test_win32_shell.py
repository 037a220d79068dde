#!/usr/bin/env python3
"""The Win32 shell under Wine, with the test web view standing in for the system's.

    test_win32_shell.py PROGRAM INSPECTOR WINE_PREFIX EXECUTABLE ICU_FOLDER

PROGRAM is the program's start-up on the test web view (shell_with_test_web_view.cpp);
INSPECTOR reads windows and chooses menu items from another process (window_inspector.cpp);
EXECUTABLE is the real program, which finds no web view under Wine, and ICU_FOLDER holds the
icu.dll it needs there. Needs a display (CTest runs it under xvfb-run) and xdotool for the
keyboard shortcuts."""

import glob
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

# The one bounded wait of the suites: polls a state until a deadline.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "e2e"))
from ivro_e2e.polling import wait_until  # noqa: E402

PROGRAM, INSPECTOR, PREFIX, EXECUTABLE, ICU_FOLDER = sys.argv[1:6] if len(sys.argv) >= 6 else (None,) * 5
TIMEOUT = 60

IVRO_MENU = ["Cambiar servidor\u2026", "Recargar", "Abrir en el navegador", None, "Acerca de IVRO", None, "Salir"]
EDIT_MENU = ["Deshacer\tCtrl+Z", "Rehacer\tCtrl+Y", None, "Cortar\tCtrl+X", "Copiar\tCtrl+C", "Pegar\tCtrl+V",
             "Seleccionar todo\tCtrl+A"]


def wine_env():
    # Where the program under test writes its menus when the inspector asks (menu_probe.cpp).
    probe = "Z:" + os.path.join(PREFIX, "drive_c", "ivro-menu-probe.json")  # Wine maps Z: to /
    return dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", IVRO_MENU_PROBE_FILE=probe, WINEPATH=ICU_FOLDER)


def inspect(*arguments):
    # The answer goes through a file, not a pipe: the first Wine process of a session to need the
    # desktop starts Wine's desktop process, which inherits that process's error stream and lives
    # as long as the program's windows, so a pipe would not reach its end when the inspector does.
    with tempfile.TemporaryFile() as answer, tempfile.TemporaryFile() as errors:
        done = subprocess.run(["wine", INSPECTOR, *arguments], env=wine_env(), stdout=answer, stderr=errors,
                              timeout=2 * TIMEOUT)
        answer.seek(0)
        errors.seek(0)
        text, error_text = answer.read(), errors.read().decode("utf-8", "replace")
    if done.returncode != 0:
        raise AssertionError(f"window_inspector {' '.join(arguments)} ended with {done.returncode}: {error_text}")
    return json.loads(text) if text.strip() else None


def menu_texts(items):
    return [None if item.get("separator") else item["text"] for item in items]


def in_front(window):
    return not window["minimized"] and window["foreground"]


def settings_folders():
    """The program's settings folder in every user's roaming application data of the Wine folder."""
    return [pathlib.Path(roaming) / "com.veskastudio.ivro"
            for roaming in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Roaming"))]


class ProgramCase(unittest.TestCase):
    def start(self, stored_address, page_keeps_work=False):
        for folder in settings_folders():
            shutil.rmtree(folder, ignore_errors=True)
            if stored_address:
                folder.mkdir(parents=True)
                (folder / "settings.json").write_text(json.dumps({"server_url": stored_address}), encoding="utf-8")
        env = dict(wine_env(), IVRO_TEST_PAGE_KEEPS_WORK="1") if page_keeps_work else wine_env()
        program = subprocess.Popen(["wine", PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        return program


class Win32Shell(ProgramCase):
    def assert_menus(self, window):
        self.assertEqual([menu["label"] for menu in window["menus"]], ["IVRO", "Editar"])
        self.assertEqual(menu_texts(window["menus"][0]["items"]), IVRO_MENU)
        self.assertEqual(menu_texts(window["menus"][1]["items"]), EDIT_MENU)

    def test_first_run_onboarding_window_menus_shortcuts_and_quit(self):
        program = self.start(stored_address=None)
        window = inspect("describe", "IVRO")
        self.assertEqual(window["client"], [540, 700])
        self.assertFalse(window["resizable"])
        self.assertFalse(window["maximizable"])
        left, top, right, bottom = window["frame"]
        work_left, work_top, work_right, work_bottom = window["work_area"]
        self.assertLessEqual(abs((left + right) - (work_left + work_right)), 1, "centred across")
        self.assertLessEqual(abs((top + bottom) - (work_top + work_bottom)), 1, "centred down")
        self.assertEqual(window["web_view"].splitlines()[0], "navigate ivro://localhost/index.html")
        self.assert_menus(window)

        # A shortcut typed on the keyboard reaches the page as its edit command.
        x_window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^IVRO$"],
                                  capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True, timeout=TIMEOUT)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], check=True, timeout=TIMEOUT)
        wait_until(lambda: 'script document.execCommand("selectAll")' in inspect("describe", "IVRO")["web_view"],
                   what="the select-all shortcut to reach the page")

        # A custom item goes to the program, which opens the settings window with the same menus.
        inspect("choose", "IVRO", "Cambiar servidor\u2026")
        settings = inspect("describe", "IVRO \u00B7 Cambiar servidor")
        self.assertEqual(settings["client"], [540, 700])
        self.assert_menus(settings)

        inspect("choose", "IVRO", "Salir")
        self.assertEqual(program.wait(timeout=TIMEOUT), 0)

    def test_stored_address_main_window_sizes_and_closing_the_last_window(self):
        program = self.start(stored_address="https://ivro.example")
        window = inspect("describe", "IVRO")
        self.assertEqual(window["client"], [1280, 820])
        self.assertTrue(window["resizable"])
        self.assertEqual(window["web_view"].splitlines()[0], "navigate https://ivro.example/")
        self.assert_menus(window)
        shrunk = inspect("resize", "IVRO", "100", "100")
        self.assertEqual(shrunk["client"], [900, 600], "the minimum inner size holds")

        inspect("choose", "IVRO", "Recargar")
        wait_until(lambda: "script window.location.reload()" in inspect("describe", "IVRO")["web_view"],
                   what="the reload to reach the page")
        inspect("close", "IVRO")
        self.assertEqual(program.wait(timeout=TIMEOUT), 0, "the last window closed ends the program")

    def test_salir_asks_the_page_first_and_a_page_that_keeps_its_work_keeps_the_program(self):
        program = self.start(stored_address="https://ivro.example", page_keeps_work=True)
        def asked():
            return inspect("describe", "IVRO")["web_view"].count("asked to close")

        inspect("choose", "IVRO", "Salir")
        wait_until(lambda: asked() == 1, what="Salir to ask the page")
        # The page stays, and the program with it: it still answers "Salir", which asks afresh.
        inspect("choose", "IVRO", "Salir")
        wait_until(lambda: asked() == 2, what="the second Salir to ask the page again")
        self.assertIsNone(program.poll(), "the page stays, and the program with it")


class OneInstance(ProgramCase):
    def start_again(self, program):
        """Starts `program` once more and waits for its end; its status and its error stream."""
        with tempfile.TemporaryFile() as errors:
            status = subprocess.run(["wine", program], env=wine_env(), stdout=subprocess.DEVNULL, stderr=errors,
                                    timeout=TIMEOUT).returncode
            errors.seek(0)
            return status, errors.read().decode("utf-8", "replace")

    def assert_second_start_brings_back(self, first, second_program):
        before = inspect("describe", "IVRO")["web_view"]
        # The user has put the window away and works in another program.
        self.assertTrue(inspect("minimize", "IVRO")["minimized"])
        other = subprocess.Popen(["wine", "notepad"], env=wine_env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        wait_until(lambda: not inspect("describe", "IVRO")["foreground"], what="another program to take the foreground")
        status, errors = self.start_again(second_program)
        self.assertEqual((status, errors), (0, ""))
        wait_until(lambda: in_front(inspect("describe", "IVRO")), what="the running program's window to come back")
        self.assertEqual(inspect("describe", "IVRO")["web_view"], before, "the window is shown again as it was")
        # The one program is the first: closing its window ends it.
        inspect("close", "IVRO")
        self.assertEqual(first.wait(timeout=TIMEOUT), 0)

    def test_a_second_start_brings_the_main_window_forward_and_ends_with_status_0(self):
        self.assert_second_start_brings_back(self.start(stored_address="https://ivro.example"), PROGRAM)

    def test_the_real_program_hands_over_to_the_onboarding_window_before_it_needs_a_web_view(self):
        # Wine has no web view: a start that got as far as looking for one would end with 101.
        self.assert_second_start_brings_back(self.start(stored_address=None), EXECUTABLE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
