"""Reading what a starting helper program reports on a pipe, within a deadline."""

import os
import select


def read_line(fd, timeout, program):
    """The first line `program` writes to `fd`, without its line end."""
    data = b""
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            raise RuntimeError(f"{program} reported nothing within {timeout} s")
        chunk = os.read(fd, 64)
        if not chunk:
            raise RuntimeError(f"{program} ended before reporting")
        data += chunk
    return data.decode().strip()
