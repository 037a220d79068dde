"""The end-to-end tests' harness (tests/e2e/ivro_e2e), reused as it is: the private display,
a user's home, the desktop session bus, bounded waits and the description of windows."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "e2e"))

from ivro_e2e.accessibility import AccessibilityBus  # noqa: E402,F401
from ivro_e2e.display import Display  # noqa: E402,F401
from ivro_e2e.polling import WaitTimeout, wait_until  # noqa: E402,F401
from ivro_e2e.program import ProgramHome, base_environment  # noqa: E402,F401
from ivro_e2e.x11_windows import program_windows  # noqa: E402,F401
