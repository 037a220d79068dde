#!/usr/bin/env python3
"""The Windows program's command line under Wine: --version and --help answer and end, anything
else is refused with the usage; on the standard streams it inherited (here pipes), and, started
with none from a console program, on that program's console.

    test_command_line.py PROGRAM CONSOLE_PARENT WINE_PREFIX ICU_FOLDER

CONSOLE_PARENT starts the program from a console of its own and reports that console's screen
(console_parent.cpp). Needs a display for Wine's console (CTest runs it under xvfb-run). Wine has
no icu.dll, the one system library the program needs beyond Wine's; ICU_FOLDER holds a stand-in."""

import os
import subprocess
import sys
import unittest

PROGRAM, CONSOLE_PARENT, PREFIX, ICU_FOLDER = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4
TIMEOUT = 120
USAGE_FIRST_LINE = "Uso: ivro-desktop [--help | --version]"
REFUSAL = "ivro-desktop: opción no reconocida: «--nope»"

# The arguments, the exit status, and the lines the answer begins with: on standard output and
# on standard error (None: nothing written there).
CASES = [
    (["--version"], 0, ["IVRO Desktop 4.3.0"], None),
    (["--help"], 0, [USAGE_FIRST_LINE, "Abre tu servidor IVRO en su propia ventana de escritorio."], None),
    (["--nope"], 2, None, [REFUSAL, USAGE_FIRST_LINE]),
]


def wine(*command):
    env = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEPATH=ICU_FOLDER)
    done = subprocess.run(["wine", *command], env=env, capture_output=True, timeout=TIMEOUT)
    return done.returncode, done.stdout.decode("utf-8").splitlines(), done.stderr.decode("utf-8").splitlines()


class CommandLine(unittest.TestCase):
    def test_answers_on_the_inherited_streams(self):
        for arguments, status, out_start, err_start in CASES:
            with self.subTest(arguments=arguments):
                got_status, out, err = wine(PROGRAM, *arguments)
                self.assertEqual(got_status, status)
                self.assertEqual(out[:len(out_start)] if out_start else out, out_start or [])
                self.assertEqual(err[:len(err_start)] if err_start else err, err_start or [])

    def test_answers_on_the_console_of_a_parent_that_hands_down_no_streams(self):
        windows_path = "Z:" + PROGRAM.replace("/", "\\")  # Wine maps Z: to /
        for arguments, status, out_start, err_start in CASES:
            with self.subTest(arguments=arguments):
                parent_status, report, _ = wine(CONSOLE_PARENT, windows_path, *arguments)
                self.assertEqual(parent_status, 0)
                screen, ended = report[:-1], report[-1]
                self.assertEqual(ended, f"status {status}")
                expected = out_start or err_start
                self.assertEqual(screen[:len(expected)], expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
