"""Harness that drives the real ivro-desktop program from outside: a private X display,
a stand-in IVRO server on the loopback interface, and the program's own files."""
