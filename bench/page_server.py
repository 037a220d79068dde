"""A small server on 127.0.0.1 standing in for a user's server: every path is a page with one
style sheet and one script, and the script reports the window's `load` event back by POST to
/loaded, so the time a page has loaded is read off the server's clock, not the client's.

Its own rather than the end-to-end tests' stand-in server, whose pages change with the tests
and report when their script runs rather than the `load` event."""

import dataclasses
import http.server
import threading
import time

_STYLE = b"""body { font: 20px sans-serif; margin: 48px; background: #f4f1ea; color: #1d3557; }
h1 { font-size: 40px; } main { max-width: 880px; } li { margin: 8px 0; }
"""

_SCRIPT = b"""window.addEventListener("load", () => {
  fetch("/loaded", {method: "POST", body: location.pathname, keepalive: true});
});
"""


def _page(path):
    items = "".join(f"<li>Elemento {n} de la lista</li>" for n in range(1, 13))
    return (f"<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\">"
            f"<title>Servidor de prueba</title><link rel=\"stylesheet\" href=\"/style.css\">"
            f"<script src=\"/page.js\"></script></head><body><main><h1>Servidor de prueba</h1>"
            f"<p>P\u00e1gina {path}</p><ul>{items}</ul></main></body></html>").encode()


@dataclasses.dataclass(frozen=True)
class Load:
    path: str
    at: float


class PageServer:
    def __init__(self):
        self._loads = []
        self._changed = threading.Condition()
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self._handler_class())
        self._httpd.daemon_threads = True
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    @property
    def origin(self):
        return f"http://127.0.0.1:{self._httpd.server_address[1]}"

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()
        self._thread.join(timeout=10)

    def load_count(self):
        with self._changed:
            return len(self._loads)

    def wait_for_load(self, after, path=None, timeout=60):
        """The first load report (of `path`, if given) among those after the first `after`."""
        def found():
            return next((load for load in self._loads[after:]
                         if path is None or load.path == path), None)
        with self._changed:
            if not self._changed.wait_for(found, timeout=timeout):
                raise TimeoutError(f"no page reported its load within {timeout} s")
            return found()

    def _record_load(self, path, at):
        with self._changed:
            self._loads.append(Load(path, at))
            self._changed.notify_all()

    def _handler_class(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _send(self, status, body, content_type):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                if path == "/style.css":
                    self._send(200, _STYLE, "text/css")
                elif path == "/page.js":
                    self._send(200, _SCRIPT, "text/javascript")
                elif path == "/favicon.ico":
                    self._send(404, b"", "text/plain")
                else:
                    self._send(200, _page(path), "text/html; charset=utf-8")

            def do_POST(self):
                at = time.monotonic()
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                if self.path == "/loaded":
                    server._record_load(body.decode(errors="replace"), at)
                self._send(204, b"", "text/plain")

        return Handler
