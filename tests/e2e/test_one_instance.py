"""One program per user: a second launch shows the running program and ends; the command line
answers --version and --help and refuses everything else."""

import os
import pathlib
import unittest

from ivro_e2e import session
from ivro_e2e.case import ProgramTestCase
from ivro_e2e.polling import wait_until
from ivro_e2e.program import is_main_window

USAGE_FIRST_LINE = "Uso: ivro-desktop [--help | --version]"


def processes_of(binary, home):
    """Pids of the live processes running `binary` for the user whose HOME is `home`."""
    found = []
    for proc in pathlib.Path("/proc").glob("[0-9]*"):
        try:
            if pathlib.Path(os.readlink(proc / "exe")) != binary:
                continue
            environ = (proc / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if f"HOME={home}".encode() in environ:
            found.append(int(proc.name))
    return found


class OneInstanceTest(ProgramTestCase):
    def active_window(self):
        return int(self.display.run("xdotool", "getactivewindow").strip())

    def test_a_second_launch_raises_the_first_window_and_ends_with_status_0(self):
        self.home.write_settings(self.server.origin)
        bus = self.start_session_bus()
        first = self.launch(bus=bus)
        window = first.wait_for_main_window()
        self.server.wait_for_report("load")
        # The user has put the window away.
        self.display.run("xdotool", "windowminimize", "--sync", str(window.id))
        wait_until(lambda: not any(w.id == window.id for w in first.windows()),
                   what="the main window to be minimised")

        second = self.launch(bus=bus)
        self.assertEqual(second.wait_exit(), 0, second.stderr_text())
        self.assertEqual(second.stderr_text(), "")
        wait_until(lambda: any(w.id == window.id for w in first.windows()),
                   what="the main window to be shown again")
        wait_until(lambda: self.active_window() == window.id, what="the main window to take the focus")
        self.screenshot("second-launch-raises-the-main-window")

        self.assertEqual(processes_of(session.binary(), self.home.home), [first.pid])
        self.assertEqual([w.id for w in first.windows() if is_main_window(w)], [window.id])
        self.assertEqual(len(self.server.page_requests(path="/")), 1, "the server was loaded once")


class CommandLineTest(ProgramTestCase):
    def run_with(self, *args):
        program = self.launch(args=args)
        status = program.wait_exit()
        return status, program.stdout_text(), program.stderr_text()

    def test_version_and_help_answer_and_end_without_starting_the_program(self):
        status, out, err = self.run_with("--version")
        self.assertEqual((status, out, err), (0, "IVRO Desktop 4.3.0\n", ""))

        status, out, err = self.run_with("--help")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines()[0], USAGE_FIRST_LINE)
        self.assertIn("--help", out.splitlines()[3])
        self.assertIn("--version", out.splitlines()[4])

        self.assertFalse(self.home.config_dir.exists(), "the program itself never started")

    def test_any_other_argument_is_refused_with_the_usage(self):
        # The toolkit's own options are refused too: --display would otherwise move the program
        # to a display that does not exist.
        for argument in ("--display=:65000", "--gtk-debug=all", "-v", "servidor.example"):
            with self.subTest(argument):
                status, out, err = self.run_with(argument)
                self.assertEqual(status, 2)
                self.assertEqual(out, "")
                lines = err.splitlines()
                self.assertEqual(lines[0], f"ivro-desktop: opción no reconocida: «{argument}»")
                self.assertEqual(lines[1], USAGE_FIRST_LINE)
        self.assertFalse(self.home.config_dir.exists(), "the program itself never started")


if __name__ == "__main__":
    unittest.main()
