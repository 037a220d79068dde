"""The machine's processes as /proc tells them."""

import pathlib


def process_stats():
    """(pid, name, fields) of each live process. `fields` are the stat fields after the command
    name, which is in parentheses and may hold spaces: state, parent's id, process group, ..."""
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        yield int(stat.parent.name), name, text.rsplit(")", 1)[1].split()
