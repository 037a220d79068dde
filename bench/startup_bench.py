#!/usr/bin/env python3
"""Start-up time and memory of the real program beside the clients users pick instead of it,
measured from outside as a user meets them.

    python3 bench/startup_bench.py --binary build/bench/src/main/ivro-desktop \\
        [--reference build/bench/bench/ivro_bare_window] [--runs 7] [--long]

Everything runs on a private X display (Xvfb and openbox) with a server page on 127.0.0.1
(bench/page_server.py: one style sheet, one script). Each start gets a desktop session bus of
its own, the same environment and, unless said otherwise, a new private HOME and XDG folders.
Each is started as its desktop entry starts it (Chromium through Debian's launcher script).
The clients take turns (A B C A B C ...), so a change in the machine's load falls on all alike.

- Server page: MiniBrowser (shipped with the web engine), Chromium's app mode (when
  /usr/bin/chromium is installed) and ivro-desktop with a settings file naming the page; once
  with a new profile at every start, once with the profile of an earlier start (the everyday
  start).
- No server: ivro-desktop's first run, the onboarding window on its built-in page, taking
  turns with (given --reference) the floor: the toolkit's window with an empty web view and
  nothing of the program's own (bench/bare_window.cpp).

What is measured, counting from the moment the client's process is started:

- "page loaded": the server receives the report that the page's script sends on the window's
  `load` event (the server's clock, no polling).
- "page ready" (built-in page, which has no server to report to): the window's picture has
  stopped changing. The window is looked at again 20 ms after each look; the time is that of
  the first look of the picture that then holds for a second (a blinking caret aside) with the
  page drawn.
- "window shown": the first window of the client's processes that the window manager manages
  and the X server shows (mapped and viewable), polled every 5 ms through a direct X connection.
  It says the window is on the screen, not that anything is drawn in it yet.
- "memory": the proportional set size (PSS) of the client's processes (its process, every
  descendant, anything left in its session), summed, one second after the page loaded or the
  picture came to rest (for the floor, one second after its window showed). A page shared
  with other processes counts in part, split among all that map it on the whole machine, so
  other programs using the same libraries (the same web engine, running meanwhile) lower it.
  "unfiled" is the part of it in pages backed by no file (heaps, the script engine, pictures,
  buffers shared between the client's processes), which nothing else running changes.

With --long, a long session of ivro-desktop follows (bench/long_session.py)."""

import argparse
import os
import pathlib
import statistics
import sys
import time

import clients
import long_session
import observe
import processes
from launcher import Desk

SETTLE_SECONDS = 1.0


def wait_until_clock(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def server_page_start(desk, client, home, url):
    path = url[len(desk.server.origin):]
    since = desk.server.load_count()
    with desk.running(client, home, url) as process:
        window, shown = observe.first_shown_window(desk.probe, process)
        loaded = desk.server.wait_for_load(since, path)
        wait_until_clock(loaded.at + SETTLE_SECONDS)
        return {"page": loaded.at - process.started, "window": shown - process.started,
                "size": (window.width, window.height), **processes.memory(process.pid)}


def built_in_page_start(desk, client, home):
    with desk.running(client, home, None) as process:
        window, shown = observe.first_shown_window(desk.probe, process)
        _, ready = observe.settled_picture(desk.probe, window.id, hold=SETTLE_SECONDS,
                                           client=process)
        return {"page": ready - process.started, "window": shown - process.started,
                "size": (window.width, window.height), **processes.memory(process.pid)}


def floor_start(desk, client, home):
    with desk.running(client, home, None) as process:
        window, shown = observe.first_shown_window(desk.probe, process)
        wait_until_clock(shown + SETTLE_SECONDS)
        return {"window": shown - process.started, "size": (window.width, window.height),
                **processes.memory(process.pid)}


def take_turns(rounds, contestants):
    """Runs each contestant's start once per round, in turn. A start that fails is a missing
    figure, told with the table, never the end of the run."""
    samples = {name: [] for name, _ in contestants}
    failures = {name: [] for name, _ in contestants}
    for _ in range(rounds):
        for name, start_once in contestants:
            try:
                samples[name].append(start_once())
            except observe.MISSED as error:
                failures[name].append(str(error))
    return samples, failures


METRICS = (("page", "page {} (s)", "{:.3f}"), ("window", "window shown (s)", "{:.3f}"),
           ("memory", "memory, PSS (MiB)", "{:.1f}"), ("unfiled", "of it unfiled (MiB)", "{:.1f}"))


def medians(samples):
    return {key: statistics.median(s[key] for s in samples)
            for key, _, _ in METRICS if samples and key in samples[0]}


def print_table(title, samples, failures, baseline, against, page_word="loaded"):
    """Median and minimum of each figure per client, and the ratio of its median to the
    `baseline` median of that figure (those of `against`)."""
    metrics = [m for m in METRICS if any(s and m[0] in s[0] for s in samples.values())]
    print(f"\n{title}\n  ratio: the median divided by that of {against}")
    print(f"  {'':24}" + "".join(f"{label.format(page_word):>22}" for _, label, _ in metrics)
          + f"{'':>7}  window")
    print(f"  {'client':24}" + f"{'median':>8}{'min':>8}{'ratio':>6}" * len(metrics)
          + f"{'procs':>7}")
    for name, runs in samples.items():
        if not runs:
            print(f"  {name:24} no figure: {'; '.join(failures[name][:2])}")
            continue
        line = f"  {name:24}"
        for key, _, form in metrics:
            if key not in runs[0]:
                line += f"{'-':>8}{'-':>8}{'-':>6}"
                continue
            values = [run[key] for run in runs]
            median = statistics.median(values)
            ratio = f"{median / baseline[key]:.2f}" if baseline.get(key) else "-"
            line += f"{form.format(median):>8}{form.format(min(values)):>8}{ratio:>6}"
        line += f"{statistics.median(run['processes'] for run in runs):>7.0f}"
        width, height = runs[0]["size"]
        print(f"{line}  {width}×{height}")
        if failures[name]:
            print(f"  {'':24} {len(failures[name])} of {len(runs) + len(failures[name])} starts "
                  f"failed: {failures[name][0]}")


def load_average():
    return f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores"


def compare_on_server_page(desk, rivals, ours, rounds, known_profile):
    url = desk.page("/pagina")
    if known_profile:
        homes = {client.name: desk.new_home() for client in [*rivals, ours]}
        # One start each beforehand fills the profile the measured starts find.
        take_turns(1, [(c.name, lambda c=c: server_page_start(desk, c, homes[c.name], url))
                       for c in [*rivals, ours]])

    def home_of(client):
        return homes[client.name] if known_profile else desk.new_home()
    started = load_average()
    samples, failures = take_turns(rounds, [
        (c.name, lambda c=c: server_page_start(desk, c, home_of(c), url)) for c in [*rivals, ours]])
    baseline_name = rivals[0].name
    kind = "the profile of an earlier start" if known_profile else "a new profile every start"
    print_table(f"Server page, {kind}: {rounds} rounds in turn ({started} before, "
                f"{load_average()} after)", samples, failures,
                medians(samples[baseline_name]), baseline_name)
    return samples[baseline_name]


def first_run(desk, ours, reference, rounds, rival_name, rival_samples):
    contestants = [(ours.name + " onboarding", lambda: built_in_page_start(desk, ours, desk.new_home()))]
    if reference:
        contestants.append((reference.name, lambda: floor_start(desk, reference, desk.new_home())))
    started = load_average()
    samples, failures = take_turns(rounds, contestants)
    print_table(f"No server, first run: {rounds} rounds in turn ({started} before, "
                f"{load_average()} after)", samples, failures, medians(rival_samples),
                f"{rival_name} in the first table (for the page: its server page loaded)",
                page_word="ready")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the ivro-desktop executable to measure")
    parser.add_argument("--reference", help="a bare toolkit window to measure as the floor")
    parser.add_argument("--runs", type=int, default=7, help="rounds of starts (default 7)")
    parser.add_argument("--long", action="store_true",
                        help="also measure memory over a long session (10 to 15 minutes)")
    args = parser.parse_args()
    binary = pathlib.Path(args.binary).resolve()
    ours = clients.ivro_desktop(binary)
    reference = clients.bare_window(pathlib.Path(args.reference).resolve()) if args.reference else None
    rivals = clients.rivals()

    print(f"ivro-desktop: {binary} ({binary.stat().st_size:,} bytes on disk); beside it: "
          f"{', '.join(c.name for c in rivals)}")
    with Desk() as desk:
        baseline = compare_on_server_page(desk, rivals, ours, args.runs, known_profile=False)
        compare_on_server_page(desk, rivals, ours, args.runs, known_profile=True)
        first_run(desk, ours, reference, args.runs, rivals[0].name, baseline)
        if args.long:
            long_session.run(desk, ours)
    return 0


if __name__ == "__main__":
    sys.exit(main())
