"""Keys in the server's window: the page sees every key first, then the program's shortcuts;
reload, zoom, history and print keys; spell checking in the server's fields."""

import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.stand_in_server import FIRST_PAGE, OWN_UNDO_PAGE, SECOND_PAGE, SPELLING_PAGE

# GTK's print dialog under the C locale the tests run in.
PRINT_DIALOG_TITLE = "Print"


class KeysTest(ProgramTestCase):
    def press_seen_by_page(self, key, page_key):
        """Presses a key with a modifier and waits until the page's own handlers have seen it:
        by then the page's answer is back with the program, which acts on a key the page left
        alone as soon as that answer comes."""
        before = len(self.server.reports_of("key"))
        self.press(key)
        return self.server.wait_for_report("key", lambda r: r["key"] == page_key, after=before)

    def type_and_report(self, key, value):
        """Types one key into the field and returns the page's report of the field's value."""
        before = len(self.server.reports_of("input"))
        self.press(key)
        return self.server.wait_for_report("input", lambda r: r["value"] == value, after=before)

    def test_a_page_with_its_own_undo_keeps_ctrl_z(self):
        self.launch_on_page(OWN_UNDO_PAGE)
        for letter, value in zip("hola", ["h", "ho", "hol", "hola"]):
            self.type_and_report(letter, value)

        seen = self.press_seen_by_page("ctrl+z", "z")
        self.assertTrue(seen["prevented"], seen)
        # The program's undo would have emptied the field before the next letter arrives.
        self.type_and_report("x", "holax")
        values = [r["value"] for r in self.server.reports_of("input")]
        self.assertEqual(values, ["h", "ho", "hol", "hola", "holax"])

    def test_a_key_the_page_leaves_alone_still_does_the_edit(self):
        self.launch_on_page()
        for letter, value in zip("ab", ["a", "ab"]):
            self.type_and_report(letter, value)
        before = len(self.server.reports_of("input"))
        seen = self.press_seen_by_page("ctrl+z", "z")
        self.assertFalse(seen["prevented"], seen)
        self.server.wait_for_report("input", lambda r: r["value"] == "", after=before)

    def test_reload_keys_load_the_page_again(self):
        self.launch_on_page()
        for key in ("F5", "ctrl+r"):
            with self.subTest(key=key):
                requests = len(self.server.page_requests("/"))
                loads = len(self.server.reports_of("load"))
                self.press(key)
                self.server.wait_for_page_requests(requests + 1, path="/")
                self.server.wait_for_report("load", after=loads)
                self.server.wait_for_field_focus()

    def test_zoom_keys_change_the_room_the_page_has(self):
        self.launch_on_page()
        natural = self.type_and_report("x", "x")["viewport"]
        steps = [
            ("ctrl+plus", "+", lambda width: width < natural[0]),
            ("ctrl+plus", "+", lambda width: width < zoomed_in),
            ("ctrl+0", "0", lambda width: width == natural[0]),
            ("ctrl+minus", "-", lambda width: width > natural[0]),
        ]
        value = "x"
        zoomed_in = natural[0]
        for key, page_key, expected in steps:
            with self.subTest(key=key):
                self.press_seen_by_page(key, page_key)
                value += "x"
                width = self.type_and_report("x", value)["viewport"][0]
                self.assertTrue(expected(width), f"{key}: {width} px wide, {natural[0]} px at first")
                zoomed_in = width

    def test_ctrl_and_the_wheel_zoom(self):
        program, main = self.launch_on_page()
        natural = self.type_and_report("x", "x")["viewport"][0]
        self.display.run("xdotool", "mousemove", "--window", str(main.id), "400", "400")
        value = "x"
        for button, expected in (("4", lambda width: width < natural), ("5", lambda width: width == natural)):
            with self.subTest(button=button):
                self.display.run("xdotool", "keydown", "ctrl", "click", button, "keyup", "ctrl")
                value += "x"
                width = self.type_and_report("x", value)["viewport"][0]
                self.assertTrue(expected(width), f"wheel {button}: {width} px, {natural} px at first")

    def test_alt_left_and_right_go_back_and_forward(self):
        self.launch_on_page(FIRST_PAGE)
        self.press("Return")
        self.server.wait_for_report("load", lambda r: r["page"] == SECOND_PAGE)
        self.server.wait_for_field_focus()
        for key, page in (("alt+Left", FIRST_PAGE), ("alt+Right", SECOND_PAGE)):
            with self.subTest(key=key):
                shown = len(self.server.reports_of("pageshow"))
                self.press(key)
                self.server.wait_for_report("pageshow", lambda r, p=page: r["page"] == p, after=shown)

    def test_ctrl_p_opens_the_print_dialog(self):
        program, main = self.launch_on_page()
        self.press("ctrl+p")
        dialog = program.wait_for_window(lambda w: w.title == PRINT_DIALOG_TITLE, "the print dialog")
        self.screenshot("print-dialog")
        self.activate(dialog)
        self.press("Escape")
        wait_until(lambda: all(w.title != PRINT_DIALOG_TITLE for w in program.windows()),
                   what="the print dialog to close")
        # The window goes on working: its field still takes keys.
        self.activate(main)
        self.server.wait_for_field_focus()
        self.type_and_report("x", "x")

    def test_spell_checking_marks_what_is_not_spanish(self):
        program, main = self.launch_on_page(SPELLING_PAGE)
        field = self.server.wait_for_report("spelling-field")
        correct, wrong = "perro gato", "xqzwv"
        self.type_text(f"{correct} {wrong} ")
        self.server.wait_for_report("input", lambda r: r["value"] == f"{correct} {wrong} ")
        box = wait_until(lambda: pixels.red_box(self.display, main), what="a spelling mark")
        self.screenshot("spelling-marks")
        # Only the made-up word is marked; the Spanish words before it are not.
        wrong_from = field["left"] + (len(correct) + 1) * field["letter"]
        wrong_to = wrong_from + len(wrong) * field["letter"]
        self.assertGreaterEqual(box[0], wrong_from - field["letter"] / 2, box)
        self.assertLessEqual(box[0] + box[2], wrong_to + field["letter"] / 2, box)


if __name__ == "__main__":
    unittest.main()
