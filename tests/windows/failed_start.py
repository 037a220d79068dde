"""The Windows program's start without a web view, as the tests under Wine watch it."""

import subprocess
from dataclasses import dataclass


@dataclass
class FailedStart:
    # What the message box titled IVRO said, a line each; None when no such box appeared.
    box_lines: list
    status: int
    stderr_lines: list


def start_without_web_view(program, reader, env, timeout):
    """Starts `program` under Wine and lets `reader` (the message box reader) wait for its box,
    answer it and print what it said; then waits for the program's end."""
    started = subprocess.Popen(["wine", str(program)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        box = subprocess.run(["wine", str(reader), "IVRO"], env=env, capture_output=True, timeout=timeout)
        _, stderr = started.communicate(timeout=timeout)
    finally:
        if started.poll() is None:
            started.kill()
            started.wait()
    return FailedStart(box_lines=box.stdout.decode("utf-8").splitlines() if box.returncode == 0 else None,
                       status=started.returncode, stderr_lines=stderr.decode("utf-8").splitlines())
