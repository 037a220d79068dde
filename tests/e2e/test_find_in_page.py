"""Finding text in the server's page: the search bar at the top of the main window, its count,
and the keys that go along the matches and give the keyboard back to the page."""

import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import MAIN_TITLE
from ivro_e2e.stand_in_server import FIND_PAGE, FIND_WORD


class FindInPageTest(ProgramTestCase):
    def open_find_page(self):
        return self.launch_on_page(FIND_PAGE, accessible=True)

    def wait_for_bar(self, program, state, what):
        """The main window's find bar, once it is in `state` (a dict of its fields)."""
        def matches():
            bars = [w["bar"] for w in program.accessibility.find_bars_of(program.pid) if w["title"] == MAIN_TITLE]
            return bars and bars[0] and all(bars[0][key] == value for key, value in state.items()) and bars[0]
        return wait_until(matches, what=what)

    def wait_for_match_in(self, paragraph, after):
        """The page's report that the selection, the match found, is the word in `paragraph`."""
        report = self.server.wait_for_report(
            "selection", lambda r: r["paragraph"] == paragraph and r["text"].lower() == FIND_WORD, after=after)
        return report["text"]

    def test_typing_finds_the_matches_whatever_their_case_and_the_keys_go_along_them(self):
        program, main = self.open_find_page()

        self.press("ctrl+f")
        self.wait_for_bar(program, {"showing": True}, "the find bar to open")
        selections = len(self.server.reports_of("selection"))
        self.type_text(FIND_WORD)
        self.wait_for_bar(program, {"text": FIND_WORD, "count": "1 de 3"}, "the count of three matches")
        self.assertEqual(self.wait_for_match_in("parrafo-1", selections), "Manzana")
        pixels.wait_until_drawn(self.display, main)
        self.screenshot("find-in-page")

        steps = [
            ("Return", "2 de 3", "parrafo-2"),
            ("Return", "3 de 3", "parrafo-3"),
            # Round the end, and back.
            ("Return", "1 de 3", "parrafo-1"),
            ("shift+Return", "3 de 3", "parrafo-3"),
            ("F3", "1 de 3", "parrafo-1"),
            ("shift+F3", "3 de 3", "parrafo-3"),
            ("shift+F3", "2 de 3", "parrafo-2"),
        ]
        for key, count, paragraph in steps:
            with self.subTest(key=key, count=count):
                selections = len(self.server.reports_of("selection"))
                self.press(key)
                self.wait_for_match_in(paragraph, selections)
                self.wait_for_bar(program, {"count": count}, f"the count {count!r}")

        # Escape closes the bar and the page has the keyboard again.
        self.press("Escape")
        self.wait_for_bar(program, {"showing": False}, "the find bar to close")
        keys = len(self.server.reports_of("key"))
        self.press("F2")
        self.server.wait_for_report("key", lambda r: r["key"] == "F2", after=keys)

    def test_f3_opens_the_bar_and_text_not_on_the_page_counts_none(self):
        program, _ = self.open_find_page()

        self.press("F3")
        self.wait_for_bar(program, {"showing": True}, "the find bar to open")
        self.type_text("pera")
        self.wait_for_bar(program, {"text": "pera", "count": "0 de 0"}, "the count of no match")


if __name__ == "__main__":
    unittest.main()
