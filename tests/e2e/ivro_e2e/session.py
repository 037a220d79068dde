"""What the whole suite shares: the program under test, the output folder and one display."""

import atexit
import os
import pathlib

from .display import Display

_display = None


def binary():
    path = os.environ.get("IVRO_E2E_BINARY")
    if not path:
        raise RuntimeError("IVRO_E2E_BINARY must name the ivro-desktop executable under test")
    path = pathlib.Path(path)
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"{path} is not an executable file")
    return path


def output_dir():
    default = pathlib.Path(__file__).resolve().parents[3] / "test-output" / "e2e"
    return pathlib.Path(os.environ.get("IVRO_E2E_OUTPUT", default))


def display():
    """The suite's display, started on first use and stopped when the interpreter ends."""
    global _display
    if _display is None:
        _display = Display().start()
        atexit.register(stop_display)
    return _display


def stop_display():
    global _display
    if _display is not None:
        _display.stop()
        _display = None
