"""A screen with less room than a window's sizes: the window asks for no more than the work
area, and keeps its sizes wherever they fit (see test_startup.py)."""

import unittest

from ivro_e2e import pixels
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until

# Logical pixels, doubled on the screen at scale 2.
MAIN_WINDOW_MIN_HEIGHT = 600
PAGE_WINDOW_HEIGHT = 700
SCALE_2 = {"GDK_SCALE": "2"}


class ScaleTwoTest(ProgramTestCase):
    """At scale 2 a 1920×1080 screen is 960×540 logical pixels, less than the main window's
    minimum height and the page windows' height."""

    def inside_work_area(self, window):
        """The window once its frame lies within the work area; until then the wait's failure
        names both rectangles."""
        area_x, area_y, area_w, area_h = area = self.display.work_area()
        x, y, w, h = window.frame_rect
        if area_x <= x and area_y <= y and x + w <= area_x + area_w and y + h <= area_y + area_h:
            return window
        raise AssertionError(f"frame {window.frame_rect} outside the work area {area}")

    def assert_fits(self, program, find, name):
        window = wait_until(lambda: self.inside_work_area(find()), what=f"the {name} to fit the work area")
        # A page drawn at twice the pixels takes its time on a loaded machine.
        wait_until(lambda: pixels.shows_content(self.display, window), timeout=60,
                   what="the page to be drawn")
        self.screenshot(f"scale-2-{name.replace(' ', '-')}")
        _, _, area_w, area_h = self.display.work_area()
        left, right, top, bottom = window.frame
        self.assertLessEqual(window.min_size[0] + left + right, area_w)
        self.assertLessEqual(window.min_size[1] + top + bottom, area_h)
        return window

    def test_the_main_window_and_its_minimum_fit_the_work_area(self):
        self.home.write_settings(self.server.origin)
        program = self.launch(extra_env=SCALE_2)
        self.server.wait_for_report("load")
        window = self.assert_fits(program, program.wait_for_main_window, "main window")
        self.assertLess(window.min_size[1], 2 * MAIN_WINDOW_MIN_HEIGHT, "the minimum was brought down")
        self.assertTrue(window.resizable)

    def test_the_onboarding_window_fits_the_work_area_centred(self):
        program = self.launch(extra_env=SCALE_2)
        self.assert_fits(program, program.wait_for_onboarding_window, "onboarding window")
        # Within one logical pixel: a frame border of one screen pixel is half of one.
        window = self.wait_until_centred(program.wait_for_onboarding_window, delta=2)
        self.assertLess(window.height, 2 * PAGE_WINDOW_HEIGHT, "the height was brought down")
        self.assertFalse(window.resizable)


if __name__ == "__main__":
    unittest.main()
