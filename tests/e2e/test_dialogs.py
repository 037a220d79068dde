"""The server's page speaks to the user in dialogs of the program's: Spanish, titled by who is
speaking, holding up the page and never the program; a page that opens them in a loop can be
stopped; and the context menu has no item left in English."""

import unittest

from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import IvroMenu, is_main_window
from ivro_e2e.stand_in_server import DIALOGS_PAGE, LOOP_ALERTS

STOP = "No permitir más diálogos de esta página"


class DialogsTest(ProgramTestCase):
    def open_dialogs_page(self):
        return self.launch_on_page(DIALOGS_PAGE, accessible=True)

    @property
    def speaker(self):
        return f"127.0.0.1:{self.server.port} dice"

    def open_dialog(self, program, main, key):
        """Types `key` into the page, which opens a dialog; returns the dialog as a screen reader
        reads it, and its window."""
        self.activate(main)
        self.press(key)
        dialogs = wait_until(lambda: program.accessibility.dialogs_of(program.pid), what="the page's dialog")
        self.assertEqual(len(dialogs), 1, dialogs)
        window = program.wait_for_window(lambda w: w.title == dialogs[0]["title"], "the dialog's window")
        return dialogs[0], window

    def choose_with_the_pointer(self, program, main, position):
        """Chooses entry `position` of the menu "IVRO" as a user does with the mouse: while the
        page waits for its dialog, it has no say over the keys of its window (F10 among them)."""
        self.display.run("xdotool", "mousemove", str(main.x + 12), str(main.y + 8), "click", "1")
        wait_until(lambda: program.menu_popups(), what="the menu to open")
        self.press(*(["Down"] * position + ["Return"]))

    def answer(self, program, window, *keys):
        """Answers the open dialog with `keys` and returns the page's report of the answer."""
        answers = len(self.server.reports_of("answer"))
        self.activate(window)
        self.press(*keys)
        wait_until(lambda: not program.accessibility.dialogs_of(program.pid), what="the dialog to close")
        return self.server.wait_for_report("answer", after=answers)

    def test_prompt_confirm_and_alert_are_spanish_dialogs_titled_by_the_server(self):
        program, main = self.open_dialogs_page()

        prompt, window = self.open_dialog(program, main, "p")
        self.screenshot("dialog-prompt")
        self.assertEqual(prompt["title"], self.speaker)
        self.assertIn("Nombre del pedido", prompt["texts"])
        self.assertEqual(prompt["fields"], ["Pedido 1042"])
        self.assertEqual(sorted(prompt["buttons"]), ["Aceptar", "Cancelar"])
        self.assertEqual(prompt["checks"], [])
        # The field holds the page's text: the user adds to it, and Enter accepts.
        self.assertEqual(self.answer(program, window, "End", "space", "u", "r", "g", "e", "Return")["value"],
                         "Pedido 1042 urge")
        _, window = self.open_dialog(program, main, "p")
        self.assertIsNone(self.answer(program, window, "Escape").get("value", "no value"))

        confirm, window = self.open_dialog(program, main, "c")
        self.assertEqual(confirm["title"], self.speaker)
        self.assertIn("¿Borrar el pedido 1042?", confirm["texts"])
        self.assertEqual(sorted(confirm["buttons"]), ["Aceptar", "Cancelar"])
        self.assertIs(self.answer(program, window, "Return")["value"], True)
        _, window = self.open_dialog(program, main, "c")
        self.assertIs(self.answer(program, window, "Escape")["value"], False)

        alert, window = self.open_dialog(program, main, "a")
        self.screenshot("dialog-alert")
        self.assertEqual(alert["title"], self.speaker)
        self.assertIn("Pedido guardado.", alert["texts"])
        self.assertEqual(alert["buttons"], ["Aceptar"])
        self.assertEqual(self.answer(program, window, "Return")["key"], "a")
        # The page's alert is the engine's, called for: none went to the page's own function.
        self.assertEqual(self.server.reports_of("alert"), [])

    def test_an_open_dialog_leaves_the_menu_and_the_close_working(self):
        program, main = self.open_dialogs_page()
        self.open_dialog(program, main, "a")

        # The page waits for its answer; the program does not: its menu opens windows.
        self.choose_with_the_pointer(program, main, IvroMenu.CHANGE)
        program.wait_for_settings_window()
        self.assertEqual(len(program.accessibility.dialogs_of(program.pid)), 1)

        # Reloading ends the dialog, as in a browser, and the page loads again.
        loads = len(self.server.reports_of("load"))
        self.choose_with_the_pointer(program, main, IvroMenu.RELOAD)
        self.server.wait_for_report("load", after=loads)
        wait_until(lambda: not program.accessibility.dialogs_of(program.pid), what="the dialog to go")

        # Closing the window while the page waits for an answer closes it.
        self.activate(main)
        self.server.wait_for_field_focus()
        self.open_dialog(program, main, "a")
        self.activate(main)
        self.press("alt+F4")
        wait_until(lambda: not any(is_main_window(w) for w in program.windows()), what="the main window to close")
        self.assertTrue(program.running(), "the settings window still holds the program")

    def test_a_page_opening_dialogs_in_a_loop_can_be_stopped_until_it_is_left(self):
        program, main = self.open_dialogs_page()

        first, window = self.open_dialog(program, main, "b")
        self.assertEqual(first["checks"], [])
        self.activate(window)
        self.press("Return")
        second = wait_until(lambda: [d for d in program.accessibility.dialogs_of(program.pid)
                                     if f"Aviso 2 de {LOOP_ALERTS}" in d["texts"]], what="the second dialog")[0]
        self.assertEqual(second["checks"], [])
        window = program.wait_for_window(lambda w: w.title == self.speaker, "the second dialog's window")
        self.activate(window)
        self.press("Return")
        # From the third in a row the dialog offers to stop them.
        third = wait_until(lambda: [d for d in program.accessibility.dialogs_of(program.pid)
                                    if f"Aviso 3 de {LOOP_ALERTS}" in d["texts"]], what="the third dialog")[0]
        self.assertEqual(third["title"], self.speaker)
        self.assertEqual(third["checks"], [{"name": STOP, "checked": False}])
        window = program.wait_for_window(lambda w: w.title == self.speaker, "the third dialog's window")
        self.activate(window)
        self.press("alt+n")
        wait_until(lambda: program.accessibility.dialogs_of(program.pid)[0]["checks"][0]["checked"],
                   what="the choice to stop to be ticked")
        self.screenshot("dialog-loop-stop")

        # Answered: the loop's other dialogs go unseen and the page's script runs to its end.
        self.answer(program, window, "Return")
        self.assertEqual(program.accessibility.dialogs_of(program.pid), [])
        # A dialog asked for later on the same page goes unseen too.
        answers = len(self.server.reports_of("answer"))
        self.activate(main)
        self.press("a")
        self.server.wait_for_report("answer", lambda r: r["key"] == "a", after=answers)
        self.assertEqual(program.accessibility.dialogs_of(program.pid), [])

        # Another page (the same one loaded again) may speak again.
        loads = len(self.server.reports_of("load"))
        self.choose_menu_item(program, main, IvroMenu.RELOAD)
        self.server.wait_for_report("load", after=loads)
        alert, _ = self.open_dialog(program, main, "a")
        self.assertIn("Pedido guardado.", alert["texts"])

    def test_the_context_menu_has_no_english_emoji_item(self):
        program, main = self.open_dialogs_page()
        self.activate(main)
        # The menu key opens it on the focused field, where the engine offers its editing items.
        self.press("Menu")
        menu = wait_until(lambda: program.accessibility.popup_menus_of(program.pid), what="the context menu")[0]
        self.screenshot("context-menu")
        names = [entry["name"] for entry in menu if entry["role"] != "separator"]
        self.assertIn("Paste", names)
        self.assertNotIn("Insert Emoji", names)
        self.assertNotEqual(menu[-1]["role"], "separator", menu)


if __name__ == "__main__":
    unittest.main()
