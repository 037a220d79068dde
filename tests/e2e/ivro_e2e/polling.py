"""Bounded waiting: every wait in the suite polls a condition until a deadline."""

import time

# A deadline only tells "never" from "slow": a wait ends as soon as its state arrives. On a
# machine loaded many times over its cores, a cold start of the web engine has taken over 30 s.
DEFAULT_TIMEOUT = 90.0

# Called with `what` when a wait runs out, just before it raises: the running test case keeps a
# picture of the screen as it was then, which a screenshot taken after clean-up cannot show.
on_timeout = None


class WaitTimeout(AssertionError):
    pass


class WaitAborted(AssertionError):
    """Raised by a condition when what it waits for can no longer happen."""


def wait_until(condition, timeout=DEFAULT_TIMEOUT, interval=0.1, what="the condition"):
    """Calls `condition` until it returns something truthy and returns that value.

    Raises WaitTimeout naming `what` when the deadline passes; an exception raised by the
    condition counts as "not yet" so that half-written files or windows still mapping do
    not end the wait early, and the last one is reported."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except WaitAborted:
            raise
        except Exception as error:  # noqa: BLE001 - reported below when time runs out
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            if on_timeout is not None:
                on_timeout(what)
            raise WaitTimeout(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def stays_true(condition, duration, interval=0.1):
    """True when `condition` holds at every poll for `duration` seconds; used only where the
    thing checked is the absence of an effect that would otherwise show within that time."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return bool(condition())
