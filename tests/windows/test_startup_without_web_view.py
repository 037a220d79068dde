#!/usr/bin/env python3
"""The Windows program under Wine, which has no Edge web view: start-up fails cleanly.

    test_startup_without_web_view.py PROGRAM MESSAGE_BOX_READER WINE_PREFIX ICU_FOLDER

Needs a display (CTest runs it under xvfb-run). The program must write the failure to its
standard error stream, show the same text in a message box (a windowed process's standard error
is seen by nobody), and end with status 101 once the box is answered. Wine has no icu.dll, the
one system library the program needs beyond Wine's; ICU_FOLDER holds a stand-in."""

import os
import sys
import unittest

from failed_start import start_without_web_view

PROGRAM, READER, PREFIX, ICU_FOLDER = sys.argv[1:5] if len(sys.argv) >= 5 else (None, None, None, None)
MESSAGE = "error al ejecutar IVRO Desktop: the system web view (WebView2) is not available"
TIMEOUT = 120


class StartupWithoutWebView(unittest.TestCase):
    def test_message_on_stderr_and_in_a_message_box_then_status_101(self):
        env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEPATH=ICU_FOLDER)
        start = start_without_web_view(PROGRAM, READER, env, TIMEOUT)
        self.assertIsNotNone(start.box_lines, "no message box titled IVRO appeared")
        self.assertIn(MESSAGE, start.box_lines)
        self.assertEqual(start.status, 101)
        self.assertIn(MESSAGE, start.stderr_lines)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
