"""A measured client as a group of processes: started in a session of its own, its memory
summed over every process it started, and ended as a whole."""

import os
import pathlib
import signal
import subprocess
import time


def _stats():
    """(pid, state, parent, session) of every process, from /proc."""
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        # The command name may hold spaces and parentheses; the fields after it do not.
        fields = text[text.rindex(")") + 2:].split()
        yield int(stat.parent.name), fields[0], int(fields[1]), int(fields[3])


def members(root_pid):
    """The live processes of a client: its first process, every descendant, and whatever
    else stayed in its session after its parent let go of it (a helper that forks twice to
    detach, as a crash reporter does, is still the client's own)."""
    children, found = {}, set()
    for pid, state, parent, session in _stats():
        if state == "Z":
            continue
        children.setdefault(parent, []).append(pid)
        if session == root_pid or pid == root_pid:
            found.add(pid)
    pending = list(found)
    while pending:
        pid = pending.pop()
        found.add(pid)
        pending.extend(child for child in children.get(pid, []) if child not in found)
    return found


def _rollup_kib(pid):
    """Of one process, in KiB: the proportional set size, and the part of it in pages backed
    by no file (anonymous and shared memory); zeros once the process has gone."""
    fields = {}
    try:
        for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()[1:]:
            name, _, value = line.partition(":")
            fields[name] = int(value.split()[0])
    except OSError:
        return 0, 0
    return fields.get("Pss", 0), fields.get("Pss_Anon", 0) + fields.get("Pss_Shmem", 0)


def memory(root_pid):
    """The memory of all the client's processes in MiB, and how many there are.

    "memory" is the proportional set size (PSS): each page counts in part, split evenly among
    all the processes that map it on the whole machine. The pages of the libraries are mapped
    by whatever else runs, so another program using the same web engine, running meanwhile,
    lowers it by tens of MiB. "unfiled" is the part of it in pages backed by no file: heaps,
    the script engine, pictures, buffers shared between the client's own processes. Only the
    client fills those, and nothing else running changes them."""
    pids = members(root_pid)
    sizes = [_rollup_kib(pid) for pid in pids]
    return {"memory": sum(pss for pss, _ in sizes) / 1024,
            "unfiled": sum(unfiled for _, unfiled in sizes) / 1024,
            "processes": len(pids)}


class ClientProcess:
    def __init__(self, argv, env, cwd, log_dir):
        self.argv = [str(arg) for arg in argv]
        self.env = env
        self.cwd = cwd
        self.log_dir = pathlib.Path(log_dir)
        self.process = None
        self.started = None

    @property
    def pid(self):
        return self.process.pid

    def start(self):
        self.log_dir.mkdir(parents=True, exist_ok=True)
        run = len(list(self.log_dir.glob("stderr-*.txt")))
        with open(self.log_dir / f"stdout-{run}.txt", "wb") as out, \
                open(self.log_dir / f"stderr-{run}.txt", "wb") as err:
            self.started = time.monotonic()
            self.process = subprocess.Popen(self.argv, env=self.env, cwd=self.cwd,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            start_new_session=True)
        return self

    def running(self):
        return self.process.poll() is None

    def stop(self):
        """Ends the client's processes, gently first, and waits until none is left."""
        if self.process is None:
            return
        for signum, grace in ((signal.SIGTERM, 10.0), (signal.SIGKILL, 10.0)):
            for pid in members(self.pid):
                try:
                    os.kill(pid, signum)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + grace
            while time.monotonic() < deadline:
                if self.process.poll() is not None and not members(self.pid):
                    return
                time.sleep(0.05)
