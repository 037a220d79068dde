#!/usr/bin/env python3
"""Start-up time and memory of the real program, measured from outside as a user meets them.

    python3 bench/startup_bench.py --binary build/bench/src/main/ivro-desktop \
        [--reference build/bench/bench/ivro_bare_window] [--runs 5]

Runs on a private X display (Xvfb and openbox) and session bus with a stand-in IVRO server on
127.0.0.1, the same pieces as the end-to-end tests. Three starts are measured:

- first run: no settings file, the onboarding window opens on the built-in page;
- stored server, new profile: the main window opens on the stand-in server, nothing cached;
- stored server, known profile: the everyday start, with the profile of an earlier run;
- and, with --reference, the floor: the toolkit's window with an empty web view and nothing
  of the program's own (bench/bare_window.cpp).

Times count from the moment the process is started. "window visible" is when the X server
first shows a window of the program (polled every few milliseconds, so a few milliseconds
coarse); "server asked" is when the stand-in server receives the page request; "page loaded"
is when the server receives the report the page's own script sends once it runs. Memory is
the proportional set size (PSS) of the program and every process it started (the web view's
web and network processes), summed, read once the page has loaded."""

import argparse
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))

from ivro_e2e.accessibility import AccessibilityBus  # noqa: E402
from ivro_e2e.display import Display  # noqa: E402
from ivro_e2e.polling import wait_until  # noqa: E402
from ivro_e2e.program import Program, ProgramHome  # noqa: E402
from ivro_e2e.stand_in_server import StandInServer  # noqa: E402

# The built-in page has no server to report to; give it this long to settle before memory is read.
PAGE_SETTLE_SECONDS = 1.0


def process_tree(root_pid):
    """The process and all its descendants, from /proc."""
    children = {}
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        # The command name may hold spaces and parentheses; the fields after it do not.
        fields = text[text.rindex(")") + 2:].split()
        children.setdefault(int(fields[1]), []).append(int(stat.parent.name))
    tree, pending = [], [root_pid]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def pss_kib(pid):
    try:
        for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_memory_mib(root_pid):
    return sum(pss_kib(pid) for pid in process_tree(root_pid)) / 1024


def first_window_visible(display, pid):
    # One search, not the e2e harness's full description of every window, so that a look
    # costs milliseconds; by title, since the toolkit maps nameless helper windows of its own
    # long before the real one.
    result = display.run_result("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^IVRO")
    return result.returncode == 0 and result.stdout.strip() != ""


def first_request(server, since, path):
    """The first request for `path` among those the server received after the first `since`."""
    return next((r for r in server.requests[since:] if r.path == path), None)


def measure_start(display, binary, home, server, log_dir):
    """One start of the program; returns its figures and stops it. With a server, the program
    is expected to open its main window on it."""
    since = len(server.requests) if server else 0
    # A desktop session gives every program a session bus (and the accessibility bus behind
    # it); without one the toolkit spends its start looking for them.
    bus = AccessibilityBus(home, log_dir).start()
    program = Program(binary, home, display, log_dir, bus.program_env())
    started = time.monotonic()
    program.start()
    try:
        wait_until(lambda: first_window_visible(display, program.pid), timeout=60, interval=0.005,
                   what="a window of the program")
        figures = {"window visible (ms)": (time.monotonic() - started) * 1000}
        if server:
            asked = wait_until(lambda: first_request(server, since, "/"), timeout=60,
                               what="the page request")
            loaded = wait_until(lambda: first_request(server, since, "/report"), timeout=60,
                                what="the page's load report")
            figures["server asked (ms)"] = (asked.at - started) * 1000
            figures["page loaded (ms)"] = (loaded.at - started) * 1000
        else:
            time.sleep(PAGE_SETTLE_SECONDS)
        figures["memory, all processes (MiB)"] = tree_memory_mib(program.pid)
        return figures
    finally:
        program.stop()
        bus.stop()


def run_scenario(name, runs, start_once):
    samples = [start_once(run) for run in range(runs)]
    print(f"\n{name} ({runs} runs)")
    print(f"  {'':30} {'median':>9} {'min':>9} {'max':>9}")
    for metric in samples[0]:
        values = [sample[metric] for sample in samples]
        print(f"  {metric:30} {statistics.median(values):9.1f} {min(values):9.1f} {max(values):9.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the ivro-desktop executable to measure")
    parser.add_argument("--reference", help="a bare toolkit window to measure as the floor")
    parser.add_argument("--runs", type=int, default=5, help="starts per case (default 5)")
    args = parser.parse_args()
    binary = pathlib.Path(args.binary).resolve()

    display = Display().start()
    server = StandInServer().start()
    root = pathlib.Path(tempfile.mkdtemp(prefix="ivro-bench-"))
    try:
        def fresh_home(tag):
            return ProgramHome(tempfile.mkdtemp(prefix=f"{tag}-", dir=root))

        def first_run(_):
            return measure_start(display, binary, fresh_home("first"), None, root / "logs")

        def stored_new_profile(_):
            home = fresh_home("new")
            home.write_settings(server.origin + "/")
            return measure_start(display, binary, home, server, root / "logs")

        known = fresh_home("known")
        known.write_settings(server.origin + "/")
        measure_start(display, binary, known, server, root / "logs")  # fills the profile

        def stored_known_profile(_):
            return measure_start(display, binary, known, server, root / "logs")

        print(f"ivro-desktop: {binary} ({binary.stat().st_size:,} bytes on disk)")
        run_scenario("first run: onboarding window", args.runs, first_run)
        run_scenario("stored server, new profile: main window", args.runs, stored_new_profile)
        run_scenario("stored server, known profile: main window", args.runs, stored_known_profile)
        if args.reference:
            reference = pathlib.Path(args.reference).resolve()
            run_scenario("reference: toolkit window with an empty web view", args.runs,
                         lambda _: measure_start(display, reference, fresh_home("bare"), None, root / "logs"))
    finally:
        server.stop()
        display.stop()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
