"""A real HTTP server on the loopback interface standing in for a user's IVRO server.

It records every request it receives and serves a few pages whose script reports what the
page saw (its cookies, the program's bridge, the outcome of bridge calls, alerts) back to
the server by fetch, so a test observes the web view's side without any hook in the program."""

import dataclasses
import http.server
import json
import secrets
import sys
import threading
import time
import urllib.parse

from .polling import wait_until

COOKIE_NAME = "ivro_e2e_session"

# Sends one record to the server; every page defines it before doing anything else.
_REPORT_SCRIPT = """
function report(record) {
  return fetch("/report", {method: "POST", headers: {"Content-Type": "application/json"},
                           body: JSON.stringify(Object.assign({page: location.pathname}, record))});
}
// The program shows its version message through alert(): keep the text instead of a dialog.
window.alert = (message) => { report({event: "alert", message: String(message)}); };
"""

_LOAD_SCRIPT = """
const bridge = window.__ivroBridge;
const loadReported = report({event: "load", cookie: document.cookie, href: location.href,
        bridge: typeof bridge, label: bridge ? bridge.label : null,
        viewport: [window.innerWidth, window.innerHeight]});
const field = document.getElementById("field");
field.addEventListener("input", () => report({event: "input", value: field.value}));
// Keys reach the field only once both the window and the field hold the focus; a test waits
// for that report before it types. Checked after each change of focus has settled.
let fieldFocused = null;
const reportFocus = () => setTimeout(() => {
  const now = document.hasFocus() && document.activeElement === field;
  if (now !== fieldFocused) { fieldFocused = now; report({event: "focus", focused: now}); }
});
for (const target of [window, field]) {
  target.addEventListener("focus", reportFocus);
  target.addEventListener("blur", reportFocus);
}
reportFocus();
"""

# A page that cancels every navigation of its window as soon as its load has been reported,
# and would take over the alert box: the user must still be able to leave it.
_OBSTRUCTIVE_SCRIPT = """
loadReported.then(() => setInterval(() => window.stop(), 1));
"""

# Calls every program command and one read-only built-in facility through the bridge and
# reports each outcome; the page comes from a remote origin, so all of them must be refused.
_BRIDGE_CALLS_SCRIPT = """
async function attempt(command, args) {
  try {
    const value = await window.__ivroBridge.invoke(command, args);
    return {command, outcome: "resolved", value};
  } catch (error) {
    return {command, outcome: "rejected", value: error};
  }
}
(async () => {
  const calls = %s;
  const results = [];
  for (const [command, args] of calls) {
    results.push(window.__ivroBridge ? await attempt(command, args)
                                     : {command, outcome: "no bridge", value: null});
  }
  report({event: "bridge-calls", results});
})();
"""


class _QuietServer(http.server.ThreadingHTTPServer):
    """A page that stops its own loads, or goes away, drops its requests half-way; that is the
    page's affair, not a fault of the server worth a trace in the test log."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


@dataclasses.dataclass(frozen=True)
class Request:
    method: str
    path: str
    query: dict
    headers: dict
    body: bytes
    at: float

    def cookie(self, name):
        for part in self.headers.get("cookie", "").split(";"):
            key, _, value = part.strip().partition("=")
            if key == name:
                return value
        return None


class StandInServer:
    def __init__(self, bridge_calls=()):
        self.session_token = secrets.token_hex(8)
        self.bridge_calls = [list(call) for call in bridge_calls]
        self.requests = []
        self.reports = []
        self._changed = threading.Condition()
        self._httpd = _QuietServer(("127.0.0.1", 0), self._handler_class())
        self._httpd.daemon_threads = True
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    @property
    def port(self):
        return self._httpd.server_address[1]

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()
        self._thread.join(timeout=10)

    # -- observation ---------------------------------------------------------------------

    def page_requests(self, path=None):
        """GET requests for documents (not the reports or the icon), optionally of one path."""
        with self._changed:
            return [r for r in self.requests
                    if r.method == "GET" and r.path != "/favicon.ico"
                    and (path is None or r.path == path)]

    def wait_for_page_requests(self, count, path=None, timeout=30):
        return wait_until(lambda: len(self.page_requests(path)) >= count and self.page_requests(path),
                          timeout=timeout, what=f"{count} request(s) for {path or 'any page'}")

    def reports_of(self, event):
        with self._changed:
            return [r for r in self.reports if r.get("event") == event]

    def wait_for_report(self, event, predicate=lambda _: True, after=0, timeout=30):
        """The latest report of `event` that satisfies `predicate`, among those that arrived
        after the first `after` reports of that event."""
        def found():
            matches = [r for r in self.reports_of(event)[after:] if predicate(r)]
            return matches[-1] if matches else None
        return wait_until(found, timeout=timeout, what=f"a '{event}' report from the page")

    def wait_for_field_focus(self, timeout=30):
        """Until the page's last word is that its text field holds the keyboard focus."""
        def focused():
            reports = self.reports_of("focus")
            return bool(reports) and reports[-1]["focused"]
        return wait_until(focused, timeout=timeout, what="the page's field to hold the focus")

    # -- serving -------------------------------------------------------------------------

    def _record(self, request):
        with self._changed:
            self.requests.append(request)
            if request.path == "/report":
                self.reports.append(json.loads(request.body or b"{}"))
            self._changed.notify_all()

    def _page(self, path):
        scripts = _REPORT_SCRIPT + _LOAD_SCRIPT
        if path == "/obstructive":
            scripts += _OBSTRUCTIVE_SCRIPT
        if path == "/bridge-calls":
            scripts += _BRIDGE_CALLS_SCRIPT % json.dumps(self.bridge_calls)
        return (f"<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\">"
                f"<title>Servidor IVRO de prueba</title></head>"
                f"<body style=\"font: 24px sans-serif; background: #1d3557; color: #f1faee\">"
                f"<h1>Servidor IVRO de prueba</h1><p>{path}</p><input id=\"field\" autofocus>"
                f"<script>{scripts}</script></body></html>").encode()

    def _handler_class(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _take(self):
                length = int(self.headers.get("Content-Length") or 0)
                parsed = urllib.parse.urlsplit(self.path)
                request = Request(
                    method=self.command, path=parsed.path,
                    query=urllib.parse.parse_qs(parsed.query),
                    headers={k.lower(): v for k, v in self.headers.items()},
                    body=self.rfile.read(length) if length else b"", at=time.monotonic())
                server._record(request)
                return request

            def _send(self, status, body, content_type, extra_headers=()):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for name, value in extra_headers:
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                request = self._take()
                if request.path == "/favicon.ico":
                    self._send(404, b"", "text/plain")
                    return
                headers = []
                if request.cookie(COOKIE_NAME) is None:
                    # A lasting cookie, like a login session that should survive a restart.
                    headers.append(("Set-Cookie", f"{COOKIE_NAME}={server.session_token}; "
                                                  "Max-Age=31536000; Path=/; SameSite=Lax"))
                self._send(200, server._page(request.path), "text/html; charset=utf-8", headers)

            def do_POST(self):
                self._take()
                self._send(204, b"", "text/plain")

        return Handler
