#!/usr/bin/env python3
"""The Windows program under Wine, which has no Edge web view: start-up fails cleanly.

    test_startup_without_web_view.py PROGRAM MESSAGE_BOX_READER WINE_PREFIX ICU_FOLDER

Needs a display (CTest runs it under xvfb-run). The program must write the failure to its
standard error stream, show the same text in a message box (a windowed process's standard error
is seen by nobody), and end with status 101 once the box is answered. The text names what is
missing: the engine itself (the real loader DLL beside the program finds none under Wine), or
the loader DLL. Wine has no icu.dll, the one system library the program needs beyond Wine's;
ICU_FOLDER holds a stand-in."""

import os
import shutil
import sys
import tempfile
import unittest

from failed_start import start_without_web_view

PROGRAM, READER, PREFIX, ICU_FOLDER = sys.argv[1:5] if len(sys.argv) >= 5 else (None, None, None, None)
NO_RUNTIME = ("error al ejecutar IVRO Desktop: falta Microsoft Edge WebView2 Runtime; instálalo desde "
              "https://go.microsoft.com/fwlink/p/?LinkId=2124703 y vuelve a abrir IVRO")
NO_LOADER = "error al ejecutar IVRO Desktop: falta WebView2Loader.dll junto al programa; vuelve a instalar IVRO"
TIMEOUT = 120


class StartupWithoutWebView(unittest.TestCase):
    def check_failed_start(self, program, message, search_path=ICU_FOLDER):
        env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEPATH=search_path)
        start = start_without_web_view(program, READER, env, TIMEOUT)
        self.assertIsNotNone(start.box_lines, "no message box titled IVRO appeared")
        self.assertIn(message, start.box_lines)
        self.assertEqual(start.status, 101)
        self.assertIn(message, start.stderr_lines)

    def test_with_the_loader_but_no_runtime(self):
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(PROGRAM), "WebView2Loader.dll")))
        self.check_failed_start(PROGRAM, NO_RUNTIME)

    def test_without_the_loader(self):
        # A loader elsewhere on the search path must not be taken for the program's own.
        loader = os.path.join(os.path.dirname(PROGRAM), "WebView2Loader.dll")
        with tempfile.TemporaryDirectory() as alone, tempfile.TemporaryDirectory() as elsewhere:
            program = shutil.copy(PROGRAM, alone)
            shutil.copy(loader, elsewhere)
            self.check_failed_start(program, NO_LOADER, search_path=f"{ICU_FOLDER};{elsewhere}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
