#!/usr/bin/env python3
"""Runs the end-to-end suite against one ivro-desktop executable on a private X display.

    python3 tests/e2e/run_e2e.py --binary build/dev/src/main/ivro-desktop [-k pattern]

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
    suite = loader.discover(str(HERE), pattern="test_*.py", top_level_dir=str(HERE))
    try:
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        session.stop_display()
    # A skipped test would hide a missing feature in CI, so it counts as a failure here.
    if result.skipped:
        print(f"{len(result.skipped)} test(s) skipped; the suite requires every test to run",
              file=sys.stderr)
        return 1
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
