#!/usr/bin/env python3
"""Runs the end-to-end suite, or one module of it, against ivro-desktop on a private X display.

    python3 tests/e2e/run_e2e.py --binary build/dev/src/main/ivro-desktop [--module test_keys] [-k pattern]

Each run starts a display of its own, so runs of different modules can go side by side (CTest
runs each module as a test of its own).

Screenshots and the program's standard streams go to test-output/e2e/ at the repository root
unless --output names another folder."""

import argparse
import os
import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the ivro-desktop executable under test")
    parser.add_argument("--output", help="folder for screenshots and program logs")
    parser.add_argument("--module", help="only the tests of this module (test_*.py, named without .py)")
    parser.add_argument("-k", dest="patterns", action="append",
                        help="only tests whose name contains this text (repeatable)")
    args = parser.parse_args()

    os.environ["IVRO_E2E_BINARY"] = str(pathlib.Path(args.binary).resolve())
    if args.output:
        os.environ["IVRO_E2E_OUTPUT"] = str(pathlib.Path(args.output).resolve())
    sys.path.insert(0, str(HERE))

    from ivro_e2e import session
    session.binary()  # fail at once, not per test, when the executable is missing

    loader = unittest.TestLoader()
    if args.patterns:
        loader.testNamePatterns = [f"*{p}*" for p in args.patterns]
    pattern = f"{args.module}.py" if args.module else "test_*.py"
    if args.module and not (HERE / pattern).is_file():
        parser.error(f"no test module {pattern} in {HERE}")
    suite = loader.discover(str(HERE), pattern=pattern, top_level_dir=str(HERE))
    try:
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        session.stop_display()
    if result.testsRun == 0:
        print("no test ran; a pattern that matches nothing is a mistake", file=sys.stderr)
        return 1
    # A skipped test would hide a missing feature in CI, so it counts as a failure here.
    if result.skipped:
        print(f"{len(result.skipped)} test(s) skipped; the suite requires every test to run",
              file=sys.stderr)
        return 1
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
